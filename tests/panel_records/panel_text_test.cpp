// Text fitting against a canvas that measures 6 units per character: ellipsizing never splits a
// UTF-8 character, word wrap and its cache, upper-casing, the duration text and the colour bytes.
#include "panel_records/panel_colours.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"

#include <gtest/gtest.h>

#include "panel_records/recording_canvas.h"

namespace {

const std::string ellipsis = "\xE2\x80\xA6";

// Whether text is whole UTF-8 sequences: no lead byte without its continuations, no stray continuation.
bool isWholeUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80             ? 1
                        : (lead & 0xE0) == 0xC0 ? 2
                        : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xF8) == 0xF0 ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

struct TextFixture
{
    TextFixture() { state.canvas = &canvas; }
    RecordingCanvas canvas;
    PanelState state;
};

} // namespace

TEST(PanelEllipsize, KeepsTheLongestWholeCharacterPrefixThatFits)
{
    struct Case
    {
        std::string text;
        float maxWidth;
        std::string expected;
    };
    // Each character, the ellipsis included, is 6 units wide: k characters and "…" need 6k + 6.
    const Case cases[] = {
        {"abc", 18, "abc"},                    // fits exactly: unchanged
        {"", 0, ""},                           // nothing to fit
        {"abcdefghij", 30, "abcd" + ellipsis}, // 4 x 6 + 6 = 30
        {"abcdefghij", 36, "abcde" + ellipsis},
        {"abcdefghij", 35.9f, "abcd" + ellipsis},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20, "\xC3\xA9\xC3\xA9" + ellipsis}, // two-byte
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD", 25,
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" + ellipsis},                                     // three-byte
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 13, "\xF0\x9F\x98\x80" + ellipsis}, // four-byte
        {"a\xF0\x9F\x98\x80"
         "bcdef",
         18, "a\xF0\x9F\x98\x80" + ellipsis},
        {"abcdef", 11.9f, ellipsis}, // not even one character fits beside the ellipsis
        {"abcdef", 0, ellipsis},
    };
    for (const Case& test : cases) {
        TextFixture fixture;
        EXPECT_EQ(fixture.state.ellipsize(test.text, 8, test.maxWidth), test.expected) << test.text;
        // No candidate the bisection measured cut a character in two.
        for (const CanvasCall& call : fixture.canvas.calls) {
            EXPECT_TRUE(isWholeUtf8(call.text)) << test.text;
            EXPECT_EQ(call.font, 8);
        }
    }
}

TEST(PanelWrapText, BreaksAtBlanksAndLineFeeds)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    // The width is 60 units: ten characters a line.
    const Case cases[] = {
        {"", {}},
        {"\n\n", {}},
        {"   ", {}},
        {"abcde fghi", {"abcde fghi"}},
        {"the quick brown fox jumps", {"the quick", "brown fox", "jumps"}},
        {"a  b", {"a b"}}, // two blanks make no empty word
        {"one\ntwo", {"one", "two"}},
        {"one\n\ntwo\n", {"one", "two"}}, // empty paragraphs emit nothing
        {"supercalifragilistic", {"supercali" + ellipsis}},
        {"hi supercalifragilistic yo", {"hi", "supercali" + ellipsis, "yo"}},
    };
    for (const Case& test : cases) {
        TextFixture fixture;
        EXPECT_EQ(fixture.state.wrapText(test.text, 8, 60), test.lines) << test.text;
    }
}

TEST(PanelWrapText, CachesByFontWholeWidthAndText)
{
    TextFixture fixture;
    const std::vector<std::string> first = fixture.state.wrapText("the quick brown fox", 8, 60.7f);
    const int32_t measured = fixture.canvas.measureCount();
    EXPECT_GT(measured, 0);
    EXPECT_EQ(fixture.state.wrapText("the quick brown fox", 8, 60.2f), first); // same whole width
    EXPECT_EQ(fixture.canvas.measureCount(), measured);
    ASSERT_EQ(fixture.state.wrapCache.size(), 1u);
    EXPECT_EQ(fixture.state.wrapCache.begin()->first, "8|60|the quick brown fox");

    fixture.state.wrapText("the quick brown fox", 9, 60.2f); // another font measures afresh
    EXPECT_GT(fixture.canvas.measureCount(), measured);
    EXPECT_EQ(fixture.state.wrapCache.size(), 2u);
}

TEST(PanelWrapText, CacheEmptiesWholeOncePastFortyEightEntries)
{
    TextFixture fixture;
    for (int i = 0; i < 49; ++i)
        fixture.state.wrapText("line " + std::to_string(i), 8, 60);
    EXPECT_EQ(fixture.state.wrapCache.size(), 49u);
    fixture.state.wrapText("line 0", 8, 60); // a hit changes nothing
    EXPECT_EQ(fixture.state.wrapCache.size(), 49u);
    const std::vector<std::string>& lines = fixture.state.wrapText("one more", 8, 60);
    EXPECT_EQ(fixture.state.wrapCache.size(), 1u);
    EXPECT_EQ(lines, std::vector<std::string>{"one more"});
}

TEST(PanelText, DurationReadsMinutesOrHours)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0:00"},         {59, "0:59"},      {61, "1:01"},
        {3599, "59:59"},     {3600, "1:00:00"}, {3661, "1:01:01"},
        {36000, "10:00:00"}, {-5, "0:00"},      {2147483647, "596523:14:07"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(durationText(seconds), text) << seconds;
}

TEST(PanelText, UpperCasesOnlyAsciiLetters)
{
    EXPECT_EQ(toUpperAscii("Group by"), "GROUP BY");
    EXPECT_EQ(toUpperAscii("caf\xC3\xA9 z9-a"), "CAF\xC3\xA9 Z9-A");
    EXPECT_EQ(toUpperAscii(""), "");
}

TEST(PanelText, ColourFromBytesScalesToOne)
{
    const Colour colour = colourFromBytes(255, 0, 51, 0.5f);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_FLOAT_EQ(colour.g, 0.0f);
    EXPECT_FLOAT_EQ(colour.b, 0.2f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    EXPECT_FLOAT_EQ(panelLine.a, 0.14f);
    EXPECT_FLOAT_EQ(panelGold.r, 201.0f / 255.0f);
}
