// The canvas's shapes, view transform and clips, checked on the pixels of a Cairo surface.
// Expected pixels follow from the geometry alone: a fully covered pixel has alpha 255.
#include <cmath>
#include <vector>

#include "graphics/canvas_fixture.h"

TEST_F(CanvasTest, FillRectPremultipliesTheStraightColour)
{
    canvas.fillRect(2, 2, 6, 6, Colour{1, 0.5f, 0, 0.5f});
    flush();
    uint32_t p = pixel(3, 3);
    EXPECT_EQ(p >> 24, 128u);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 64, 1);
    EXPECT_EQ(p & 0xFF, 0u);
    EXPECT_EQ(alpha(6, 6), 0);
    EXPECT_EQ(alpha(1, 1), 0);
}

TEST_F(CanvasTest, StrokeRectStaysInsideItsRectangle)
{
    // Width 2 on (10, 10)-(20, 20): the outline runs through 11 and 19, so its ink covers
    // columns and rows 10, 11 and 18, 19 and nothing outside 10..19.
    canvas.strokeRect(10, 10, 20, 20, opaqueWhite, 2);
    flush();
    for (int x : {10, 11, 18, 19})
        EXPECT_EQ(alpha(x, 15), 255) << "column " << x;
    for (int x : {9, 12, 15, 17, 20})
        EXPECT_EQ(alpha(x, 15), 0) << "column " << x;
    for (int y : {10, 11, 18, 19})
        EXPECT_EQ(alpha(15, y), 255) << "row " << y;
    for (int y : {9, 12, 17, 20})
        EXPECT_EQ(alpha(15, y), 0) << "row " << y;
    EXPECT_EQ(alpha(10, 10), 255); // square corners, not rounded ones
}

TEST_F(CanvasTest, SetViewMapsPanelUnitsToPixels)
{
    // pixel = (unit - origin) x scale: (110, 60) lands on (20, 20), one unit is two pixels.
    canvas.setView(2, 100, 50);
    canvas.fillRect(110, 60, 111, 61, opaqueWhite);
    flush();
    EXPECT_EQ(alpha(20, 20), 255);
    EXPECT_EQ(alpha(21, 21), 255);
    EXPECT_EQ(alpha(19, 20), 0);
    EXPECT_EQ(alpha(22, 20), 0);
    EXPECT_EQ(alpha(20, 22), 0);
}

TEST_F(CanvasTest, AnUnusableViewDrawsNothingUntilTheNextUsableOne)
{
    for (float scale : {0.0f, NAN, INFINITY}) {
        canvas.setView(scale, 0, 0);
        canvas.fillRect(0, 0, 64, 48, opaqueWhite);
        canvas.drawText("x", 7, 0, 0, 64, 48, opaqueWhite, 0);
        canvas.pushClip(0, 0, 64, 48);
        canvas.popClip();
    }
    canvas.setView(1, 0, 1e38f); // the offset overflows
    canvas.fillRect(0, 0, 64, 48, opaqueWhite);
    flush();
    EXPECT_TRUE(inkBox().empty());

    canvas.setView(0, 0, 0);
    canvas.setView(2, 0, 0);
    canvas.fillRect(1, 1, 2, 2, opaqueWhite);
    flush();
    EXPECT_EQ(alpha(2, 2), 255);
    EXPECT_EQ(alpha(1, 1), 0);
}

TEST_F(CanvasTest, ANewDrawingStartsWithTheRenderersTransformAndNoClips)
{
    canvas.setView(0, 0, 0);
    canvas.pushClip(0, 0, 1, 1);
    endDraw();
    // The renderer may hand over a drawing with its own transform already set (the overlay does).
    beginDraw();
    cairo_scale(context.cairo, 2, 2);
    canvas.fillRect(10, 10, 11, 11, opaqueWhite);
    canvas.popClip(); // nothing pushed in this drawing
    canvas.fillRect(20, 20, 21, 21, opaqueWhite);
    flush();
    EXPECT_EQ(alpha(20, 20), 255);
    EXPECT_EQ(alpha(40, 40), 255);
    EXPECT_EQ(alpha(10, 10), 0);
}

TEST_F(CanvasTest, RoundRectAndEllipseFillTheirShapes)
{
    canvas.fillRoundRect(0, 0, 20, 20, 6, opaqueWhite);
    canvas.fillEllipse(40, 20, 10, 5, opaqueWhite);
    flush();
    EXPECT_EQ(alpha(10, 10), 255);
    EXPECT_EQ(alpha(0, 10), 255);  // straight edge
    EXPECT_EQ(alpha(0, 0), 0);     // cut corner
    EXPECT_EQ(alpha(40, 20), 255); // centre
    EXPECT_EQ(alpha(31, 20), 255); // inside along the long axis
    EXPECT_EQ(alpha(40, 14), 0);   // beyond the short radius
    EXPECT_EQ(alpha(31, 16), 0);   // outside the curve, inside the bounding box
}

TEST_F(CanvasTest, DegenerateShapesDrawNothingAndLeaveTheDrawingUsable)
{
    canvas.fillEllipse(10, 10, 0, 5, opaqueWhite);
    canvas.fillEllipse(10, 10, 5, NAN, opaqueWhite);
    canvas.fillRect(NAN, 0, 10, 10, opaqueWhite);
    canvas.strokeRect(0, 0, 10, 10, opaqueWhite, 0);
    canvas.fillRoundRect(0, 0, 10, 10, 100, Colour{NAN, 0, 0, 1}); // radius clamped, NaN component as 0
    canvas.fillRect(30, 30, 31, 31, opaqueWhite);
    flush();
    EXPECT_EQ(alpha(5, 5), 255);
    EXPECT_EQ(pixel(5, 5) & 0x00FF0000u, 0u);
    EXPECT_EQ(alpha(30, 30), 255);
    EXPECT_EQ(alpha(12, 12), 0);
}

TEST_F(CanvasTest, ClipsNestAndPopInOrder)
{
    canvas.pushClip(0, 0, 20, 20);
    canvas.pushClip(10, 10, 30, 30);
    canvas.fillRect(0, 0, 64, 48, Colour{1, 0, 0, 1});
    canvas.popClip();
    canvas.fillRect(0, 0, 64, 48, Colour{0, 1, 0, 1});
    canvas.popClip();
    flush();
    EXPECT_EQ(pixel(15, 15), 0xFF00FF00u); // inner clip, then overdrawn inside the outer one
    EXPECT_EQ(pixel(5, 5), 0xFF00FF00u);
    EXPECT_EQ(alpha(25, 25), 0); // inside the inner rectangle but outside the outer
    EXPECT_EQ(alpha(20, 5), 0);
}

TEST_F(CanvasTest, ClipsHaveHardPixelEdgesAndIgnoreLaterViewChanges)
{
    // Pixel centres inside 2.4..5.4 are those of columns 2 to 4 (2.5, 3.5, 4.5).
    canvas.pushClip(2.4f, 0, 5.4f, 10);
    canvas.setView(4, 0, 0);
    canvas.fillRect(0, 0, 16, 12, opaqueWhite);
    canvas.popClip();
    flush();
    for (int x = 2; x <= 4; ++x)
        EXPECT_EQ(alpha(x, 5), 255) << x;
    EXPECT_EQ(alpha(1, 5), 0);
    EXPECT_EQ(alpha(5, 5), 0);
    EXPECT_EQ(alpha(3, 10), 0);
}

TEST_F(CanvasTest, AnUnbalancedPopDoesNothing)
{
    canvas.popClip();
    canvas.pushClip(0, 0, 10, 10);
    canvas.popClip();
    canvas.popClip();
    canvas.pushClip(0, 0, 4, 4);
    canvas.fillRect(0, 0, 64, 48, opaqueWhite);
    canvas.popClip();
    canvas.popClip(); // one more than pushed: the clip of the drawing is still none
    canvas.fillRect(8, 8, 9, 9, opaqueWhite);
    flush();
    EXPECT_EQ(alpha(3, 3), 255);
    EXPECT_EQ(alpha(8, 8), 255);
    EXPECT_EQ(alpha(4, 4), 0);
    canvas.fillRect(0, 0, 64, 48, opaqueWhite);
    flush();
    EXPECT_EQ(alpha(40, 40), 255);
}

TEST_F(CanvasTest, NothingIsDrawnOutsideADrawing)
{
    endDraw();
    canvas.setView(2, 0, 0);
    canvas.fillRect(0, 0, 64, 48, opaqueWhite);
    canvas.drawText("text", 7, 0, 0, 64, 48, opaqueWhite, 0);
    canvas.pushClip(0, 0, 1, 1);
    canvas.popClip();
    EXPECT_GT(canvas.measureText("text", 7), 0); // measuring needs no target
    beginDraw();
    EXPECT_TRUE(inkBox().empty());
}

TEST(D2DCanvasInitTest, NeedsBothTheContextAndTheFontMap)
{
    DrawContext context;
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    D2DCanvas canvas;
    EXPECT_FALSE(canvas.init(nullptr, fontMap));
    EXPECT_FALSE(canvas.init(&context, nullptr));
    EXPECT_EQ(canvas.measureText("text", 7), 0);
    EXPECT_TRUE(canvas.init(&context, fontMap));
    EXPECT_GT(canvas.measureText("text", 7), 0);
    g_object_unref(fontMap);
}
