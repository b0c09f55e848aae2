// Editing the prompt's line on whole UTF-8 characters: a lead byte and its continuation bytes
// always move, go in and go out together.
#include "app/prompt_editor.h"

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
    allSelected = false;
    insert(initial);
    allSelected = true;
}

void PromptEditor::insert(const std::string& typed)
{
    if (allSelected) {
        text.clear();
        cursor = 0;
        allSelected = false;
    }
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t length = characterLength(typed, at);
        if (text.size() + length > maxPromptTextBytes) break;
        text.insert(cursor, typed, at, length);
        cursor += length;
        at += length;
    }
}

void PromptEditor::backspace()
{
    if (allSelected) {
        text.clear();
        cursor = 0;
        allSelected = false;
        return;
    }
    const std::size_t start = previousCharacter(text, cursor);
    text.erase(start, cursor - start);
    cursor = start;
}

void PromptEditor::deleteForward()
{
    if (allSelected) {
        backspace();
        return;
    }
    if (cursor < text.size()) text.erase(cursor, characterLength(text, cursor));
}

void PromptEditor::left()
{
    if (allSelected) {
        allSelected = false;
        cursor = 0;
        return;
    }
    cursor = previousCharacter(text, cursor);
}

void PromptEditor::right()
{
    if (allSelected) {
        allSelected = false;
        cursor = text.size();
        return;
    }
    if (cursor < text.size()) cursor += characterLength(text, cursor);
}

void PromptEditor::home()
{
    allSelected = false;
    cursor = 0;
}

void PromptEditor::end()
{
    allSelected = false;
    cursor = text.size();
}

void PromptEditor::selectAll()
{
    allSelected = !text.empty();
    cursor = text.size();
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
