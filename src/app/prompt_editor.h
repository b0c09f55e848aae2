// PromptEditor: the one-line text the name prompt edits, worked on whole UTF-8 characters and kept
// to at most 255 bytes, with the whole-text selection the prompt opens with.
#pragma once

#include <cstddef>
#include <string>

// The prompt's text never grows past this many bytes.
inline constexpr std::size_t maxPromptTextBytes = 255;

// Any thread (one owner). cursor is a byte offset that always stands between whole characters.
struct PromptEditor
{
    std::string text;
    std::size_t cursor = 0;   // where typing goes
    bool allSelected = false; // the whole text is selected: the next edit replaces it

    // The initial text (cut at a whole character to fit), wholly selected.
    void reset(const std::string& initial);
    // Types the text in at the cursor (replacing a selection), character by character while each
    // whole character still fits.
    void insert(const std::string& typed);
    void backspace();
    void deleteForward();
    void left();
    void right();
    void home();
    void end();
    void selectAll();
};

// Any thread. The prompt's answer: leading blanks and tabs dropped, trailing blanks, tabs and dots
// dropped; "  Holiday.. " gives "Holiday", a text of only dots and blanks gives "".
std::string promptAnswer(const std::string& text);
