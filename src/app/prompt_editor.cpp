// Editing the prompt's line on whole UTF-8 characters: a lead byte and its continuation bytes
// always move, go in and go out together, and the caret never stands inside a character.
#include "app/prompt_editor.h"

#include <array>

#include "foundation/text.h"

namespace {

// The length of the character that starts at `at`: its lead byte and the continuation bytes after it.
std::size_t characterLength(const std::string& text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size() && isUtf8Continuation(text[end]))
        ++end;
    return end - at;
}

std::size_t previousCharacter(const std::string& text, std::size_t at)
{
    if (at == 0) return 0;
    std::size_t start = at - 1;
    while (start > 0 && isUtf8Continuation(text[start]))
        --start;
    return start;
}

} // namespace

void PromptEditor::reset(const std::string& initial)
{
    text.clear();
    cursor = 0;
    anchor = 0;
    insert(initial);
    selectAll();
}

std::string PromptEditor::selectedText() const
{
    return text.substr(selectionStart(), selectionEnd() - selectionStart());
}

void PromptEditor::eraseSelection()
{
    const std::size_t start = selectionStart();
    text.erase(start, selectionEnd() - start);
    cursor = start;
    anchor = start;
}

void PromptEditor::insert(const std::string& typed)
{
    eraseSelection();
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t length = characterLength(typed, at);
        if (text.size() + length > maxPromptTextBytes) break;
        text.insert(cursor, typed, at, length);
        cursor += length;
        at += length;
    }
    anchor = cursor;
}

void PromptEditor::paste(const std::string& pasted)
{
    std::string line = toUtf8(toWide(std::string_view(pasted).substr(0, maxPastedBytes)));
    std::size_t kept = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '\r' && at + 1 < line.size() && line[at + 1] == '\n') continue; // CR LF is one break
        line[kept++] = c == '\r' || c == '\n' ? ' ' : c;
    }
    line.resize(kept);
    insert(line);
}

std::string PromptEditor::cut()
{
    std::string taken = selectedText();
    eraseSelection();
    return taken;
}

void PromptEditor::backspace()
{
    if (hasSelection()) {
        eraseSelection();
        return;
    }
    const std::size_t start = previousCharacter(text, cursor);
    text.erase(start, cursor - start);
    cursor = start;
    anchor = start;
}

void PromptEditor::deleteForward()
{
    if (hasSelection()) {
        eraseSelection();
        return;
    }
    if (cursor < text.size()) text.erase(cursor, characterLength(text, cursor));
}

void PromptEditor::left(bool extend)
{
    if (hasSelection() && !extend)
        cursor = selectionStart();
    else
        cursor = previousCharacter(text, cursor);
    if (!extend) anchor = cursor;
}

void PromptEditor::right(bool extend)
{
    if (hasSelection() && !extend)
        cursor = selectionEnd();
    else if (cursor < text.size())
        cursor += characterLength(text, cursor);
    if (!extend) anchor = cursor;
}

void PromptEditor::home(bool extend)
{
    placeCaret(0, extend);
}

void PromptEditor::end(bool extend)
{
    placeCaret(text.size(), extend);
}

void PromptEditor::selectAll()
{
    anchor = 0;
    cursor = text.size();
}

void PromptEditor::placeCaret(std::size_t at, bool extend)
{
    if (at > text.size()) at = text.size();
    while (at > 0 && at < text.size() && isUtf8Continuation(text[at]))
        --at;
    cursor = at;
    if (!extend) anchor = at;
}

std::size_t boundaryNearest(const std::string& text, float x,
                            const std::function<float(const std::string&)>& width)
{
    // The offsets between characters, 0 and the end included; the text holds at most 255 bytes.
    std::array<std::size_t, maxPromptTextBytes + 1> boundaries{};
    std::size_t count = 0;
    for (std::size_t at = 0; count < boundaries.size();) {
        boundaries[count++] = at;
        if (at >= text.size()) break;
        at += characterLength(text, at);
    }
    // The first boundary drawn at or right of x; widths grow with the length, so halve the range.
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (width(text.substr(0, boundaries[middle])) < x)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0) return 0;
    if (low == count) return boundaries[count - 1];
    const float before = width(text.substr(0, boundaries[low - 1]));
    const float after = width(text.substr(0, boundaries[low]));
    return x - before < after - x ? boundaries[low - 1] : boundaries[low];
}

std::string promptAnswer(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::size_t end = text.size();
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '.'))
        --end;
    return text.substr(start, end - start);
}
