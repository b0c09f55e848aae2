// Tests of the shared text operations: conversions, byte tests, folding, trimming, digits, grouped
// counts, opening pages.
#include "foundation/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "platform/launch.h"

TEST(TextConversion, Utf8ToUtf16AndBack)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toWide(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(toUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(TextConversion, InvalidInputBecomesReplacementCharacter)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},              // a byte that never starts a sequence
        {"\xC3", u"\uFFFD"},                     // cut short at the end
        {"\xE2\x82" "x", u"\uFFFDx"},            // cut short, then reading resumes
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong form
        {"\xED\xA0\xBD", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(toWide(c.utf8), c.utf16);
    EXPECT_FALSE(isValidUtf8("a\xFF"));
    EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD plain"));

    // Unpaired surrogates on the way back give EF BF BD.
    EXPECT_EQ(toUtf8(std::u16string{char16_t(0xD83D), u'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(toUtf8(std::u16string{char16_t(0xDE00)}), "\xEF\xBF\xBD");
    EXPECT_EQ(toUtf8(std::u16string{u'a', char16_t(0xD83D)}), "a\xEF\xBF\xBD");
}

TEST(TextFolding, OnlyAsciiLettersChange)
{
    EXPECT_EQ(toLowerAscii("\xC3\x80" "B"), "\xC3\x80" "b");
    EXPECT_EQ(toLowerAscii("AZaz@[09 \xC3\x89"), "azaz@[09 \xC3\x89");
}

TEST(TextTrim, RemovesBlanksTabsAndLineEndsOnly)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\r\n \n", ""},
        {"  a b  ", "a b"},
        {"\ta\r\n", "a"},
        {"\v a\f", "\v a\f"},
        {"\xC2\xA0" "x" "\xC2\xA0", "\xC2\xA0" "x" "\xC2\xA0"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(trim(in), out) << in;
}

TEST(TextBytes, ContinuationAndUnsafeNameBytes)
{
    for (unsigned byte = 0; byte < 256; ++byte)
        EXPECT_EQ(isUtf8Continuation(static_cast<char>(byte)), byte >= 0x80 && byte <= 0xBF) << byte;

    const struct { unsigned char byte; bool unsafe; } cases[] = {
        {0x00, true}, {'\t', true}, {0x1F, true}, {'<', true},  {'>', true},  {':', true},
        {'"', true},  {'/', true},   {'\\', true}, {'|', true},  {'?', true},  {'*', true},
        {' ', false}, {'.', false},  {'a', false}, {'-', false}, {0x7F, false}, {0xC3, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isUnsafeNameByte(c.byte), c.unsafe) << int(c.byte);
}

TEST(TextDigits, ReadCappedDigitsStopsAtTheFirstNonDigitAndAtTheCap)
{
    constexpr uint64_t int64Max = std::numeric_limits<int64_t>::max();
    constexpr uint64_t uint64Max = std::numeric_limits<uint64_t>::max();
    const struct {
        std::string_view text;
        std::size_t from; // where reading starts
        uint64_t cap;
        uint64_t value;
        std::size_t end; // where reading stops
    } cases[] = {
        {"", 0, int64Max, 0, 0},
        {"x12", 0, int64Max, 0, 0},
        {"bytes=512-", 6, int64Max, 512, 9},
        {"007 ", 0, int64Max, 7, 3},
        {"9223372036854775807", 0, int64Max, int64Max, 19},
        {"9223372036854775808", 0, int64Max, int64Max, 19},
        {"99999999999999999999999", 0, int64Max, int64Max, 23},
        {"18446744073709551615", 0, uint64Max, uint64Max, 20},
        {"18446744073709551616", 0, uint64Max, uint64Max, 20},
        {"123", 0, 100, 100, 3},
        {"7", 0, 5, 5, 1},
    };
    for (const auto& c : cases) {
        std::size_t position = c.from;
        EXPECT_EQ(readCappedDigits(c.text, position, c.cap), c.value) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
}

TEST(TextFormatCount, GroupsDigitsInThrees)
{
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0"},
        {999, "999"},
        {100, "100"},
        {1000, "1,000"},
        {8192, "8,192"},
        {100000, "100,000"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {-123, "-123"},
        {-1234, "-1,234"},
        {-100000, "-100,000"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatCount(value), text) << value;
}

TEST(TextOpenUrl, OnlySecureAddressesReachTheBrowser)
{
    // A stand-in browser opener on PATH that records each address it is given.
    TempFolder folder;
    std::string record = folder / "opened.txt";
    folder.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$NUVRA_OPENED\"\n");
    std::filesystem::permissions(folder / "bin/xdg-open", std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    environment.set("PATH", folder / "bin");
    environment.set("NUVRA_OPENED", record);

    for (const char* url : {"", "https:/", "http://example.org/", "HTTPS://example.org/", "file:///etc/passwd",
                            " https://example.org/"}) {
        openUrl(url);
    }
    openUrl("https://example.org/a b;$(x)");
    waitForLaunchedPrograms();
    EXPECT_EQ(readWholeFile(record), "https://example.org/a b;$(x)\n");
}
