// Splitting a text into its "\n"-ended lines, for the small line-based texts the music code reads
// (album-info cache files, a PC's track listings). Nothing else is removed: a CR stays in its line.
#pragma once

#include <string_view>
#include <vector>

// Any thread. The lines without their "\n"; the last line needs none, and an empty text has none.
inline std::vector<std::string_view> splitAtLineFeeds(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}
