// Tests of the two FNV-1a hashes and the 16-digit names made from the 64-bit one.
#include "foundation/hash.h"

#include <gtest/gtest.h>

TEST(Hash, KnownValues)
{
    EXPECT_EQ(fnv1a64(""), 0x14650FB0739D0383ull);
    EXPECT_EQ(fnv1a64("abc"), 0xe16801510db89efdull);
    EXPECT_EQ(fnv1a32(""), 0x811C9DC5u);
    EXPECT_EQ(fnv1a32("abc"), 440920331u);
    // Colour picks of the title cards: 12 colours for albums, 6 for films.
    EXPECT_EQ(fnv1a32("abc") % 12, 11u);
    EXPECT_EQ(fnv1a32("abc") % 6, 5u);
}

TEST(Hash, BytesAboveAsciiCountAsUnsigned)
{
    // One step by hand: (start XOR 0xFF) times the prime, modulo 2^64.
    EXPECT_EQ(fnv1a64("\xFF"), (fnv1a64Start ^ 0xFFu) * fnv1a64Prime);
    EXPECT_EQ(fnv1a32("\xFF"), static_cast<uint32_t>((fnv1a32Start ^ 0xFFu) * fnv1a32Prime));
    EXPECT_NE(fnv1a64(std::string("a\0", 2)), fnv1a64("a"));
}

TEST(Hash, SixteenDigitNames)
{
    const std::pair<uint64_t, std::string> cases[] = {
        {0, "0000000000000000"},
        {0xABC, "0000000000000abc"},
        {fnv1a64(""), "14650fb0739d0383"},
        {fnv1a64("abc"), "e16801510db89efd"},
        {~0ull, "ffffffffffffffff"},
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(hashHex16(value), name);
}
