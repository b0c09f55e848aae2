// The panel drawn by the real Cairo and Pango canvas: the panel's fill and border, and the gold
// border of a chosen chip, read back from the pixels.
#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstdlib>

#include "graphics/d2d_canvas.h"
#include "graphics/draw_context.h"
#include "panel/panel_draw_fixture.h"

namespace {

class PanelPixels : public PanelDrawTest
{
  protected:
    static constexpr int width = 400;
    static constexpr int height = 500;

    void SetUp() override
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        fontMap = pango_cairo_font_map_new();
        ASSERT_TRUE(real.init(&context, fontMap));
    }

    void TearDown() override
    {
        context.endDraw();
        real.releaseAll();
        g_object_unref(fontMap);
        cairo_surface_destroy(surface);
    }

    // The window panel drawn on the real canvas, twice so it has measured its content.
    void drawReal()
    {
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(context.beginDraw(surface));
            context.clear(Colour{0, 0, 0, 0});
            PanelActions ignored;
            drawPanel(state, &real, width, height, 1, scene, model, ignored);
            context.endDraw();
        }
        cairo_surface_flush(surface);
    }

    // Premultiplied ARGB of one pixel as {a, r, g, b}.
    std::array<int, 4> pixel(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const uint32_t value =
            *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4);
        return {static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 255),
                static_cast<int>((value >> 8) & 255), static_cast<int>(value & 255)};
    }

    static void expectNear(const std::array<int, 4>& actual, const std::array<int, 4>& expected, int tolerance)
    {
        for (size_t i = 0; i < 4; ++i)
            EXPECT_LE(std::abs(actual[i] - expected[i]), tolerance)
                << "channel " << i << ": " << actual[i] << " for " << expected[i];
    }

    cairo_surface_t* surface = nullptr;
    PangoFontMap* fontMap = nullptr;
    DrawContext context;
    D2DCanvas real;
};

} // namespace

TEST_F(PanelPixels, ThePanelIsFilledAndBordered)
{
    drawReal();
    // Inside, right of every row and left of the scroll bar: the fill (13, 19, 26) at 0.80.
    expectNear(pixel(290, 150), {204, 10, 15, 21}, 2);
    // The left border column: the line colour at 0.14 over the fill.
    const std::array<int, 4> border = pixel(20, 150);
    EXPECT_GT(border[0], 204);
    EXPECT_GT(border[1], 30);
    // Outside the panel nothing is drawn.
    EXPECT_EQ(pixel(10, 150)[0], 0);
}

TEST_F(PanelPixels, AChosenChipHasAGoldBorder)
{
    // "All" is chosen while no collection is open; find its place from a recorded draw.
    draw(width, height);
    const Rect all = textBox("All");
    drawReal();
    const int x = static_cast<int>(all.x0);
    const int y = static_cast<int>(all.y0 + 6);
    expectNear(pixel(x, y), {255, 201, 161, 91}, 3);
}
