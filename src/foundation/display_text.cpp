// UTF-8 validation with replacement and control-character blanking, and cutting at a character.
// Replacement follows the "maximal subpart" rule, so each bad part gives exactly one U+FFFD.
#include "foundation/display_text.h"

#include <cstdint>

#include "foundation/text.h"

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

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
        const std::size_t start = i;
        char32_t character = 0;
        if (decodeUtf8(text, i, character))
            out.append(text.substr(start, i - start));
        else
            out.append(replacementCharacter);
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
