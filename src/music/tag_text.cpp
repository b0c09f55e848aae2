// ID3 text decoding, UTF-16 conversion, unsynchronisation, ID3v1 genre names and tag text cleaning.
#include "music/tag_text.h"

#include "foundation/display_text.h"
#include "foundation/text.h"

#include <array>

namespace {

constexpr std::array<const char*, 80> id3GenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychedelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock"};

bool isAllDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

std::string genreOfNumber(std::string_view digits)
{
    int number = 0;
    for (char c : digits) number = number * 10 + (c - '0');
    return number < static_cast<int>(id3GenreNames.size()) ? id3GenreNames[static_cast<std::size_t>(number)] : "";
}

} // namespace

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const auto unit = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
        if (unit == 0) break;
        units.push_back(unit);
    }
    // toUtf8 makes a lone surrogate U+FFFD: encoding it would put invalid UTF-8 into the index.
    return toUtf8(units);
}

std::string decodeId3Text(std::string_view frame)
{
    if (frame.empty()) return {};
    const unsigned char encoding = static_cast<unsigned char>(frame[0]);
    std::string_view text = frame.substr(1);
    if (encoding == 1) {
        if (text.size() >= 2 && text[0] == '\xFE' && text[1] == '\xFF') return utf16ToUtf8(text.substr(2), true);
        if (text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE') return utf16ToUtf8(text.substr(2), false);
        return utf16ToUtf8(text, false);
    }
    if (encoding == 2) return utf16ToUtf8(text, true);
    text = text.substr(0, text.find('\0'));
    if (encoding != 0) return std::string(text);
    std::u16string latin;
    for (char c : text) latin.push_back(static_cast<unsigned char>(c));
    return toUtf8(latin);
}

std::string removeUnsynchronisation(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0' && i > 0 && bytes[i - 1] == '\xFF') continue;
        out.push_back(bytes[i]);
    }
    return out;
}

std::string id3GenreName(std::string_view text)
{
    std::string t = trim(text);
    if (t.empty()) return {};
    if (t[0] == '(') {
        std::size_t close = t.find(')');
        if (close == std::string::npos) return t;
        std::string rest = trim(std::string_view(t).substr(close + 1));
        if (!rest.empty()) return rest;
        std::string_view inner = std::string_view(t).substr(1, close - 1);
        if (inner.size() <= 3 && isAllDigits(inner)) return genreOfNumber(inner);
        return t;
    }
    if (t.size() >= 4 || !isAllDigits(t)) return t;
    return genreOfNumber(t);
}

std::string cleanTagText(std::string_view text)
{
    // Leading blanks first, so a long run of them cannot push the real text past the cut.
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n'))
        text.remove_prefix(1);
    // Replacement characters can make the text longer, so it is cut before and after cleaning.
    const std::string clean = displayText(cutAtCharacter(text, maxTagTextBytes));
    return trim(cutAtCharacter(clean, maxTagTextBytes));
}
