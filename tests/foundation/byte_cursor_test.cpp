// The byte cursor: numbers of every width in both byte orders, and reads, skips and seeks that stop
// at the end of the bytes without moving.
#include "foundation/byte_cursor.h"

#include <gtest/gtest.h>

#include <string>

TEST(ByteCursor, ReadsNumbersOfEachWidthInBothByteOrders)
{
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9);
    struct Case
    {
        unsigned width;
        uint64_t bigEndian, littleEndian;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 0x01, 0x01},
        {3, 0x010203, 0x030201},
        {8, 0x0102030405060708, 0x0807060504030201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ByteCursor big(bytes), little(bytes);
        uint64_t value = 99;
        ASSERT_TRUE(big.readBigEndian(c.width, value));
        EXPECT_EQ(value, c.bigEndian);
        ASSERT_TRUE(little.readLittleEndian(c.width, value));
        EXPECT_EQ(value, c.littleEndian);
        EXPECT_EQ(big.position(), c.width);
    }
    // Nine bytes are there, but no number is wider than eight.
    ByteCursor cursor(bytes);
    uint64_t value = 0;
    EXPECT_FALSE(cursor.readBigEndian(9, value));
    EXPECT_EQ(cursor.position(), 0u);
}

TEST(ByteCursor, NothingMovesPastTheEnd)
{
    ByteCursor cursor(std::string_view("abcdef"));
    std::string_view taken;
    ASSERT_TRUE(cursor.take(2, taken));
    EXPECT_EQ(taken, "ab");

    // Each failed step leaves the position where it was.
    uint64_t value = 0;
    EXPECT_FALSE(cursor.take(5, taken));
    EXPECT_FALSE(cursor.skip(5));
    EXPECT_FALSE(cursor.seek(7));
    EXPECT_FALSE(cursor.readLittleEndian(5, value));
    EXPECT_FALSE(cursor.skip(UINT64_MAX)); // no sum wraps round to a small offset
    EXPECT_EQ(cursor.position(), 2u);
    EXPECT_EQ(cursor.rest(), "cdef");

    ASSERT_TRUE(cursor.skip(4));
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_EQ(cursor.remaining(), 0u);
    EXPECT_TRUE(cursor.take(0, taken));
    ASSERT_TRUE(cursor.seek(1));
    EXPECT_EQ(cursor.rest(), "bcdef");
}
