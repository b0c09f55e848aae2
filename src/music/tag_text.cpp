// ID3 text decoding, UTF-16 conversion, unsynchronisation, ID3v1 genre names and tag text cleaning.
#include "music/tag_text.h"

#include "foundation/text.h"
#include "music/album_classification.h"

#include <array>

namespace {

constexpr uint32_t replacementCharacter = 0xFFFD;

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

// The length of the well-formed UTF-8 character at the start of the text, 0 when it is not one.
std::size_t validCharacterLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    // Overlong forms, UTF-16 surrogates and values above U+10FFFF are not characters.
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) >= 0xA0) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;
    return length;
}

} // namespace

void appendUtf8(std::string& text, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0xFFFF) {
        text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | ((codePoint >> 18) & 0x07)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string text;
    for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
        uint32_t unit = unitAt(i);
        if (unit == 0) break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 4 <= bytes.size()) {
            uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(text, 0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A lone surrogate is no character; encoding it would put invalid UTF-8 into the index.
        appendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? replacementCharacter : unit);
    }
    return text;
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
    std::string latin;
    for (char c : text) appendUtf8(latin, static_cast<unsigned char>(c));
    return latin;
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
    std::string clean;
    clean.reserve(text.size() < maxTagTextBytes ? text.size() : maxTagTextBytes);
    while (!text.empty() && clean.size() < maxTagTextBytes + 4) {
        std::size_t length = validCharacterLength(text);
        if (length == 0) {
            appendUtf8(clean, replacementCharacter);
            text.remove_prefix(1);
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(text[0]);
        if (lead < 0x20 || lead == 0x7F) clean.push_back(' ');
        else clean.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return trim(cutAtCharacter(clean, maxTagTextBytes));
}
