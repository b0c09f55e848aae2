// The two FNV-1a hashes and the 16-digit hexadecimal form of the 64-bit one.
// Byte-wise over the text as unsigned values; no locale, no allocation but the name.
#include "foundation/hash.h"

uint64_t fnv1a64(std::string_view bytes)
{
    uint64_t h = fnv1a64Start;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= fnv1a64Prime;
    }
    return h;
}

uint32_t fnv1a32(std::string_view bytes)
{
    uint32_t h = fnv1a32Start;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= fnv1a32Prime;
    }
    return h;
}

std::string hashHex16(uint64_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
    return text;
}
