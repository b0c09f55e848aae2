// The panel's small text helpers: ASCII upper-casing for headings and the track-length text.
// Both work on bytes and numbers only, without a canvas.
#include "panel_records/panel_text.h"

#include <cstdio>
#include <unordered_map>

#include "foundation/display_text.h"

std::string toUpperAscii(const std::string& text)
{
    std::string upper = text;
    for (char& byte : upper)
        if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    return upper;
}

std::string durationText(int32_t seconds)
{
    // A length read from a damaged tag may be negative; it reads as nothing rather than "-1:-5".
    if (seconds < 0) seconds = 0;
    char buffer[32];
    if (seconds < 3600)
        std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

size_t wholeCharacterLength(const std::string& text, size_t maxBytes)
{
    return cutAtCharacter(text, maxBytes).size();
}

std::string cutToWholeCharacters(const std::string& text, size_t maxBytes)
{
    return std::string(cutAtCharacter(text, maxBytes));
}

const std::string& interned(const char* literal)
{
    static std::unordered_map<const char*, std::string> texts;
    auto found = texts.find(literal);
    if (found == texts.end()) found = texts.emplace(literal, literal).first;
    return found->second;
}
