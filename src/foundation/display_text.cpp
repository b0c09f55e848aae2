// UTF-8 validation with replacement and control-character blanking, and cutting at a character.
// Replacement follows the "maximal subpart" rule, so each bad part gives exactly one U+FFFD.
#include "foundation/display_text.h"

#include <cstdint>

#include "foundation/text.h"

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed sequence starting at text[i], or 0 when it is ill-formed; in that
// case bad receives the length of its maximal ill-formed part (at least 1).
std::size_t sequenceLength(std::string_view text, std::size_t i, std::size_t& bad)
{
    auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t lead = byte(i);
    std::size_t need = 0;
    uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 1;
    else if (lead == 0xE0)
        need = 2, low = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC)
        need = 2;
    else if (lead == 0xED)
        need = 2, high = 0x9F; // no surrogates
    else if (lead >= 0xEE && lead <= 0xEF)
        need = 2;
    else if (lead == 0xF0)
        need = 3, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        need = 3;
    else if (lead == 0xF4)
        need = 3, high = 0x8F; // nothing above U+10FFFF
    else {
        bad = 1;
        return 0;
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= text.size()) break;
        uint8_t next = byte(i + k);
        uint8_t min = k == 1 ? low : 0x80, max = k == 1 ? high : 0xBF;
        if (next < min || next > max) break;
    }
    if (k > need) return need + 1;
    bad = k;
    return 0;
}

} // namespace

std::string displayText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        uint8_t lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead < 0x20 || lead == 0x7F ? ' ' : static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t bad = 0;
        std::size_t length = sequenceLength(text, i, bad);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append(replacementCharacter);
            i += bad;
        }
    }
    return out;
}

std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character the limit falls into.
    std::size_t back = 0;
    while (end > 0 && back < 3 && isUtf8Continuation(text[end])) {
        --end;
        ++back;
    }
    return text.substr(0, end);
}
