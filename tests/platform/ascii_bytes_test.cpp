// The single-byte digit test and case fold, at the edges of their ranges and on UTF-8 bytes.
#include "platform/ascii_bytes.h"

#include <gtest/gtest.h>

TEST(AsciiBytes, DigitsAndCapitalsEndWhereASCIISaysTheyDo)
{
    struct Case
    {
        char byte;
        bool digit;
        char lower;
    };
    // The last is a UTF-8 lead byte (of U+00C0 to U+00FF): no ASCII letter.
    const Case cases[] = {
        {'/', false, '/'}, {'0', true, '0'},    {'9', true, '9'},        {':', false, ':'},
        {'@', false, '@'}, {'A', false, 'a'},   {'Z', false, 'z'},       {'[', false, '['},
        {'a', false, 'a'}, {'\0', false, '\0'}, {'\xC3', false, '\xC3'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte)));
        EXPECT_EQ(isAsciiDigit(c.byte), c.digit);
        EXPECT_EQ(lowerAsciiByte(c.byte), c.lower);
    }
}
