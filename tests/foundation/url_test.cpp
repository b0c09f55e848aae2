// Tests of percent-encoding and -decoding, the plain-HTTP address test, the private-IPv4 rule and
// the check that keeps unsafe addresses away from the sockets.
#include "foundation/url.h"

#include <gtest/gtest.h>

#include <string>

TEST(UrlEncode, KeepsUnreservedBytesAndEncodesTheRestInUpperCase)
{
    struct Case
    {
        std::string text;
        bool keepSlash;
        std::string expected;
    };
    const Case cases[] = {
        {"a b/c+d", true, "a%20b/c%2Bd"},
        {"a b/c+d", false, "a%20b%2Fc%2Bd"},
        {"\xC3\xA9", false, "%C3%A9"},
        {"AZaz09-._~", false, "AZaz09-._~"},
        {"%?&=#", true, "%25%3F%26%3D%23"},
        {std::string("\0\x7F\xFF", 3), false, "%00%7F%FF"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlEncode(c.text, c.keepSlash), c.expected) << c.text;
    EXPECT_EQ(urlEncode("x/y"), "x%2Fy"); // keepSlash is false when not given
}

TEST(UrlDecode, DecodesPairsAsStrtolReadsThemAndPlusOnlyWhenAsked)
{
    struct Case
    {
        std::string text;
        bool plusAsBlank;
        std::string expected;
    };
    const Case cases[] = {
        {"a+b%20c", false, "a+b c"},
        {"a+b%20c", true, "a b c"},
        {"100%", false, "100%"},
        {"%4", false, "%4"},
        {"%zz", false, std::string(1, '\0')},
        {"%4z", false, "\x04"},
        {"%c3%A9", false, "\xC3\xA9"},
        {"%2B+", true, "+ "},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlDecode(c.text, c.plusAsBlank), c.expected) << c.text;
}

TEST(UrlDecode, UndoesEncodingForEveryByte)
{
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    EXPECT_EQ(urlDecode(urlEncode(every, false), false), every);
    EXPECT_EQ(urlDecode(urlEncode(every, true), true), every);
}

TEST(IsHttpUrl, NeedsExactlyLowerCaseHttpColonSlashSlash)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://192.168.1.20:8770/nuvra", true},
        {"http://", true},
        {"http:/", false},
        {"HTTP://host/", false},
        {"Http://host/", false},
        {"https://host/", false},
        {" http://host/", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(isHttpUrl(text), expected) << text;
}

TEST(IsPrivateIPv4, AcceptsOnlyTheLocalRanges)
{
    struct Case
    {
        int first;
        int second;
        bool expected;
    };
    const Case cases[] = {
        {10, 0, true},     {10, 255, true},   {127, 0, true},    {127, 200, true},  {169, 254, true},
        {169, 253, false}, {169, 255, false}, {172, 15, false},  {172, 16, true},   {172, 31, true},
        {172, 32, false},  {192, 168, true},  {192, 169, false}, {192, 167, false}, {11, 0, false},
        {8, 8, false},     {0, 0, false},     {255, 255, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPrivateIPv4(c.first, c.second), c.expected) << c.first << "." << c.second;
}

TEST(IsSendableUrl, RefusesControlBytesAnywhereAndBlanksBeforeThePath)
{
    const std::pair<std::string, bool> cases[] = {
        {"http://192.168.1.20:8770/nuvra/c/My Photos/list", true},
        {"https://example.test/a?q=x y", true},
        {"http://host/a\r\nX-Extra: 1", false},
        {"http://host/a?q=1\n", false},
        {"http://host/\x7F", false},
        {std::string("http://host/\0", 13), false},
        {"http://ho st/", false},
        {"http://host:80 /", false},
        {"https://host ?q", false},
        {"http://\thost/", false},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(isSendableUrl(url), expected) << url;
}
