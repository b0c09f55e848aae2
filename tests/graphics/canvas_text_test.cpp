// The canvas's one-line text: measuring, alignment, clipping to the box, fonts out of range and
// text that is not valid UTF-8.
#include <string>
#include <vector>

#include "graphics/canvas_fixture.h"
#include "graphics/font_table.h"

TEST_F(CanvasTest, TrailingBlanksWidenTheMeasuredText)
{
    for (int32_t font : {0, 1, 7, 16}) {
        float two = canvas.measureText("ab", font);
        float one = canvas.measureText("ab ", font);
        float both = canvas.measureText("ab  ", font);
        EXPECT_GT(two, 0) << font;
        EXPECT_GT(one, two) << font;
        EXPECT_GT(both, one) << font;
    }
    EXPECT_EQ(canvas.measureText("", 7), 0);
}

TEST_F(CanvasTest, LargerStylesMeasureWider)
{
    // Font 4 is 30 pixels, font 11 10 pixels, both monospaced: three times as wide, give or take.
    float large = canvas.measureText("0000", 4);
    float small = canvas.measureText("0000", 11);
    EXPECT_NEAR(large / small, 3.0f, 0.15f);
}

TEST_F(CanvasTest, FontsOutOfRangeDrawAndMeasureNothing)
{
    for (int32_t font : {-1, fontCount, 1000}) {
        EXPECT_EQ(canvas.measureText("text", font), 0) << font;
        canvas.drawText("text", font, 0, 0, 64, 48, opaqueWhite, 0);
    }
    canvas.drawText("", 7, 0, 0, 64, 48, opaqueWhite, 0);
    flush();
    EXPECT_TRUE(inkBox().empty());
}

TEST_F(CanvasTest, TextNeverInksOutsideItsBox)
{
    // Font 4 is 30 pixels high and the text far wider than the box: cut on every side, never wrapped.
    for (int32_t align : {0, 1, 2, 5}) {
        clear();
        canvas.drawText("Wide glyphs jg|", 4, 10.5f, 8, 50, 22, opaqueWhite, align);
        flush();
        InkBox box = inkBox();
        ASSERT_FALSE(box.empty()) << align;
        EXPECT_GE(box.x0, 10) << align; // pixel centres from 10.5 on
        EXPECT_LE(box.x1, 50) << align;
        EXPECT_GE(box.y0, 8) << align;
        EXPECT_LE(box.y1, 22) << align;
    }
}

TEST_F(CanvasTest, AlignmentPlacesTheLineWithinItsBox)
{
    // "MM" in 12-pixel interface type is far narrower than the box; its ink sits near the named edge.
    const std::string text = "MM";
    float width = canvas.measureText(text, 10);
    ASSERT_GT(width, 4);
    ASSERT_LT(width, 30);
    struct Case
    {
        int32_t align;
        float expectedLeft; // where the line begins, before side bearings
    };
    const std::vector<Case> cases = {
        {0, 4},
        {1, 4 + (60 - 4 - width) / 2},
        {2, 60 - width},
        {7, 4},
    };
    for (const Case& c : cases) {
        clear();
        canvas.drawText(text, 10, 4, 4, 60, 40, opaqueWhite, c.align);
        flush();
        InkBox box = inkBox();
        ASSERT_FALSE(box.empty()) << c.align;
        EXPECT_NEAR(box.x0, c.expectedLeft, 3) << c.align;
        EXPECT_NEAR(box.x1, c.expectedLeft + width, 3) << c.align;
        EXPECT_LT(box.y0, 4 + 12) << c.align; // the line sits at the top of the box
    }
}

TEST_F(CanvasTest, MeasuredWidthAgreesWithDrawingAtEveryScale)
{
    const std::string text = "Hmm";
    float width = canvas.measureText(text, 15);
    int rightAtOne = 0;
    for (float scale : {1.0f, 2.5f, 4.0f}) {
        clear();
        canvas.setView(scale, 0, 0);
        canvas.drawText(text, 15, 0, 0, 1000, 20, opaqueWhite, 0);
        flush();
        InkBox box = inkBox();
        ASSERT_FALSE(box.empty()) << scale;
        float right = box.x1 / scale;
        EXPECT_NEAR(right, width, 1.5f) << scale;
        if (scale == 1.0f) rightAtOne = box.x1;
        EXPECT_NEAR(right, static_cast<float>(rightAtOne), 1.5f) << scale;
    }
}

TEST_F(CanvasTest, LineBreaksAndControlsStayOnOneLine)
{
    EXPECT_EQ(canvas.measureText("a\nb", 7), canvas.measureText("a b", 7));
    EXPECT_EQ(canvas.measureText("a\r\n\tb", 7), canvas.measureText("a   b", 7));
    canvas.drawText("top\nsecond line", 7, 0, 0, 64, 48, opaqueWhite, 0);
    flush();
    EXPECT_LT(inkBox().y1, 20); // 13-pixel type: one line only
}

TEST_F(CanvasTest, InvalidUtf8IsDrawnAndMeasuredSafely)
{
    const std::vector<std::string> texts = {
        "\xFF\xFE",
        "ab\xC3",
        "\xED\xA0\x80 surrogate",
        "over\xC0\xAFlong",
        std::string("nul\0inside", 10),
        "\xF4\x90\x80\x80",
        "\x80\x80\x80",
    };
    for (const std::string& text : texts) {
        clear();
        EXPECT_GT(canvas.measureText(text, 7), 0);
        canvas.drawText(text, 7, 0, 0, 64, 48, opaqueWhite, 1);
        flush();
        EXPECT_FALSE(inkBox().empty());
    }
}

TEST_F(CanvasTest, EveryFontIdDrawsSomething)
{
    for (int32_t font = 0; font < fontCount; ++font) {
        ASSERT_NE(canvas.format(font), nullptr) << font;
        clear();
        canvas.drawText("Ag", font, 0, 0, 64, 48, opaqueWhite, 0);
        flush();
        EXPECT_FALSE(inkBox().empty()) << font;
    }
}
