// Tests of the shared text operations: conversions, folding, trimming, grouped counts, opening pages.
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
