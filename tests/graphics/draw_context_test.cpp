// The drawing context the renderer lends the canvas: which surfaces it begins on, clearing, and
// the transform a renderer sets before the canvas draws.
#include <cmath>

#include "graphics/canvas_fixture.h"
#include "panel_records/rect.h"

TEST(DrawContextTest, BeginsOnlyOnAnArgb32SurfaceAndOnlyOnce)
{
    DrawContext context;
    EXPECT_FALSE(context.beginDraw(nullptr));
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
    EXPECT_FALSE(context.beginDraw(mask));
    cairo_surface_t* broken = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, 8);
    EXPECT_FALSE(context.beginDraw(broken));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    EXPECT_TRUE(context.beginDraw(surface));
    EXPECT_TRUE(context.drawing());
    EXPECT_FALSE(context.beginDraw(surface));
    context.endDraw();
    EXPECT_FALSE(context.drawing());
    context.endDraw();
    EXPECT_TRUE(context.beginDraw(surface)); // ended by the destructor
    cairo_surface_destroy(surface);
    cairo_surface_destroy(broken);
    cairo_surface_destroy(mask);
}

TEST_F(CanvasTest, ClearFillsTheWholeTargetWhateverTheClipAndView)
{
    canvas.setView(3, 5, 5);
    canvas.pushClip(6, 6, 7, 7);
    context.clear(Colour{0, 0, 1, 0.5f});
    canvas.popClip();
    flush();
    EXPECT_EQ(pixel(0, 0), 0x80000080u); // premultiplied half blue
    EXPECT_EQ(pixel(width - 1, height - 1), 0x80000080u);
}

TEST_F(CanvasTest, TheRenderersTransformHoldsUntilTheCanvasSetsItsView)
{
    // As the screenshot overlay: the renderer scales by 2 and offsets by (10, 4) ...
    context.setTransform(2, 10, 4);
    canvas.fillRect(0, 0, 1, 1, opaqueWhite);
    // ... and the panel's own view replaces that transform.
    canvas.setView(1, 0, 0);
    canvas.fillRect(30, 30, 31, 31, opaqueWhite);
    flush();
    EXPECT_EQ(alpha(10, 4), 255);
    EXPECT_EQ(alpha(11, 5), 255);
    EXPECT_EQ(alpha(12, 6), 0);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(30, 30), 255);
    EXPECT_EQ(alpha(31, 31), 0);
}

TEST(RectTest, ContainsIsHalfOpen)
{
    const Rect rect{20, 72, 300, 592};
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {20, 72, true},      {299.9f, 591.9f, true}, {300, 100, false}, {100, 592, false},
        {19.9f, 100, false}, {100, 71.9f, false},    {NAN, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect.contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_FALSE(Rect{}.contains(0, 0)); // the all-zero rectangle of a hidden panel holds nothing
}
