// PromptEditor: the one-line text the name prompt edits, with its caret and selection, worked on
// whole UTF-8 characters and kept to at most 255 bytes. It draws nothing and holds no clipboard.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The prompt's text never grows past this many bytes.
inline constexpr std::size_t maxPromptTextBytes = 255;
// Only this beginning of a pasted text is looked at: every byte of it but half a CR LF gives at
// least one byte of the line, so it always yields more than the line can hold.
inline constexpr std::size_t maxPastedBytes = 2 * maxPromptTextBytes + 8;

// Any thread (one owner). cursor and anchor are byte offsets that always stand between whole
// characters; the selection is the text between them.
struct PromptEditor
{
    std::string text;
    std::size_t cursor = 0; // the caret: where typing goes, the moving end of the selection
    std::size_t anchor = 0; // the selection's fixed end; equal to cursor when nothing is selected

    // The initial text (cut at a whole character to fit), wholly selected.
    void reset(const std::string& initial);
    bool hasSelection() const { return cursor != anchor; }
    std::size_t selectionStart() const { return cursor < anchor ? cursor : anchor; }
    std::size_t selectionEnd() const { return cursor < anchor ? anchor : cursor; }
    std::string selectedText() const;

    // Types the text in at the caret in place of the selection, character by character while
    // each whole character still fits.
    void insert(const std::string& typed);
    // Clipboard text put in as typing is: each line break (CR LF, CR or LF) becomes a blank, so
    // the line stays one line, and bytes that are no UTF-8 become U+FFFD. Only the first
    // maxPastedBytes are read.
    void paste(const std::string& pasted);
    // Takes the selected text out of the line and gives it back; without a selection nothing
    // changes and the answer is empty.
    std::string cut();
    // Removes the selection, else the character before (backspace) or after the caret.
    void backspace();
    void deleteForward();
    // Caret moves. With extend the selection grows or shrinks from its fixed end; without it a
    // selection collapses: left to its start, right to its end, home and end as they say.
    void left(bool extend = false);
    void right(bool extend = false);
    void home(bool extend = false);
    void end(bool extend = false);
    void selectAll();
    // A click (extend: a shift-click or a drag) at the byte offset at, moved back onto the start
    // of the character it falls in.
    void placeCaret(std::size_t at, bool extend);

  private:
    void eraseSelection();
};

// Any thread. The character boundary of text nearest to x, where width gives the drawn width of
// a beginning of text (widths grow with the length); a click past a character's middle lands
// after it. Asks width about a dozen times, not once per character.
std::size_t boundaryNearest(const std::string& text, float x,
                            const std::function<float(const std::string&)>& width);

// Any thread. The prompt's answer: leading blanks and tabs dropped, trailing blanks, tabs and dots
// dropped; "  Holiday.. " gives "Holiday", a text of only dots and blanks gives "".
std::string promptAnswer(const std::string& text);
