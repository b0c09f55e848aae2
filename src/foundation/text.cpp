// UTF-8/UTF-16 conversion, byte tests, ASCII folding, trimming, digits, grouped counts, web pages.
// The converters replace every ill-formed sequence with U+FFFD instead of failing.
#include "foundation/text.h"

#include "platform/launch.h"

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Well-formed sequences are those Unicode defines.
bool decodeUtf8(std::string_view text, std::size_t& i, char32_t& cp)
{
    unsigned char lead = static_cast<unsigned char>(text[i]);
    ++i;
    if (lead < 0x80) {
        cp = lead;
        return true;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F; // no encoded surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        cp = replacementCharacter;
        return false;
    }
    for (int k = 1; k < length; ++k) {
        if (i >= text.size()) {
            cp = replacementCharacter;
            return false;
        }
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < low || b > high) {
            cp = replacementCharacter;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
        low = 0x80;
        high = 0xBF;
        ++i;
    }
    return true;
}

std::u16string toWide(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        decodeUtf8(text, i, cp);
        appendUtf16(out, cp);
    }
    return out;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < text.size()) {
        if (!decodeUtf8(text, i, cp)) return false;
    }
    return true;
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, replacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool isUnsafeNameByte(unsigned char byte)
{
    constexpr std::string_view unsafe = "<>:\"/\\|?*";
    return byte < 0x20 || unsafe.find(static_cast<char>(byte)) != std::string_view::npos;
}

uint64_t readCappedDigits(std::string_view text, std::size_t& position, uint64_t cap)
{
    uint64_t value = 0;
    for (; position < text.size() && isAsciiDigit(text[position]); ++position) {
        const auto digit = static_cast<uint64_t>(text[position] - '0');
        value = digit > cap || value > (cap - digit) / 10 ? cap : value * 10 + digit;
    }
    return value;
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lowerAsciiByte(c);
    return out;
}

std::string trim(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && isBlankByte(text[first])) ++first;
    if (first == text.size()) return {};
    std::size_t last = text.size() - 1;
    while (isBlankByte(text[last])) --last;
    return std::string(text.substr(first, last - first + 1));
}

std::string formatCount(int64_t value)
{
    // The magnitude as unsigned, so the most negative value has digits to give too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char buffer[32];
    std::size_t pos = sizeof buffer;
    int written = 0;
    do {
        if (written > 0 && written % 3 == 0) buffer[--pos] = ',';
        buffer[--pos] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++written;
    } while (magnitude != 0);
    if (value < 0) buffer[--pos] = '-';
    return std::string(buffer + pos, sizeof buffer - pos);
}

void openUrl(const std::string& url)
{
    // Only secure web addresses reach the browser; file addresses and plain HTTP never do.
    if (url.size() < 8 || url.compare(0, 8, "https://") != 0) return;
    launchProgram({"xdg-open", url});
}
