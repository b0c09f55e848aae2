// Cleaning album titles and turning track file names into titles, with ECMAScript patterns compiled
// once per process.
#include "music/album_titles.h"

#include <regex>

#include "foundation/display_text.h"
#include "foundation/text.h"

std::string capForRegex(std::string_view text)
{
    return std::string(cutAtCharacter(text, maxRegexInputBytes));
}

std::string cleanAlbumTitle(std::string_view album)
{
    static const std::regex brackets(R"(\[[^\]]*\])", std::regex::ECMAScript);
    static const std::regex notes(
        R"(\((?:[^)]*(?:\d|remaster|deluxe|edition|disc|cd\b|flac|mp3|bonus|expanded|anniversary))[^)]*\))",
        std::regex::ECMAScript | std::regex::icase);
    const std::string capped = capForRegex(album);
    std::string cleaned = std::regex_replace(capped, brackets, "");
    cleaned = trim(std::regex_replace(cleaned, notes, ""));
    return cleaned.empty() ? trim(capped) : cleaned;
}

std::string trackTitleFromFileName(std::string_view path)
{
    static const std::regex leadingNumber(R"(^\s*(?:\d+[-.])?\d+\s*[-._)]*\s*)", std::regex::ECMAScript);
    const std::size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    name = capForRegex(name);
    const std::string title = trim(std::regex_replace(name, leadingNumber, "", std::regex_constants::format_first_only));
    return title.empty() ? name : title;
}
