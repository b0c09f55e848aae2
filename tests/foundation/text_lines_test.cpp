// Cutting a text into lines at LF: where lines begin and end, the last line without an LF, empty
// lines, the CR that each reader decides about, and which lines count as blank.
#include "foundation/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextLines, CutAtEveryLineFeedAndKeepACarriageReturn)
{
    using Lines = std::vector<std::string>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb\r", {"a\r", "b\r"}},
        {"\r\n\r\n", {"\r", "\r"}},
        {"x\ty\nlast without a line feed", {"x\ty", "last without a line feed"}},
    };
    for (const auto& [text, expected] : cases) {
        Lines lines;
        forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(lines, expected) << text;
    }
}

TEST(TextLines, NextLineMovesToTheFollowingLinesStart)
{
    const std::string_view text = "ab\r\n\ncd";
    std::size_t position = 0;
    EXPECT_EQ(nextLine(text, position), "ab\r");
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(nextLine(text, position), "");
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(nextLine(text, position), "cd");
    EXPECT_GE(position, text.size()); // no line is left
}

TEST(TextLines, OnlyOneFinalCarriageReturnIsDropped)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a\r", "a"}, {"a\r\r", "a\r"}, {"\r", ""}, {"", ""}, {"a\rb", "a\rb"}, {"plain", "plain"},
    };
    for (const auto& [line, kept] : cases)
        EXPECT_EQ(withoutFinalCr(line), kept) << line;
}

TEST(TextLines, BlankLinesHoldOnlyBlanksTabsAndLineEnds)
{
    const std::pair<std::string_view, bool> cases[] = {
        {"", true}, {" \t\r", true}, {"\n", true}, {" x ", false}, {"\v", false}, {"\xC2\xA0", false},
    };
    for (const auto& [line, blank] : cases)
        EXPECT_EQ(isBlankLine(line), blank) << line;
}
