// Cutting a text into its lines at LF, in place: the one way the program takes its line-based
// files and replies apart. A CR before the LF stays in the line; what it means is each reader's rule.
#pragma once

#include <cstddef>
#include <string_view>

// Any thread. The line that begins at position: the bytes up to the next LF (or to the text's end)
// without that LF; position moves to where the following line begins. Read lines while position
// is below text.size(): an empty text holds no line, and a final LF ends the last line without
// starting an empty one after it.
std::string_view nextLine(std::string_view text, std::size_t& position);

// Any thread. The line without one CR at its end: a line of a file written with CR LF.
std::string_view withoutFinalCr(std::string_view line);

// Any thread. True when the line holds nothing but blanks, tabs, CR and LF (trim leaves nothing):
// a line that readers of index files skip.
bool isBlankLine(std::string_view line);

// Any thread. Calls visit(line) for each line of the text in order, as nextLine gives them.
template <typename Visit> void forEachLine(std::string_view text, Visit&& visit)
{
    for (std::size_t position = 0; position < text.size();)
        visit(nextLine(text, position));
}
