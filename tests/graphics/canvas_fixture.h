// A small Cairo surface with a drawing context and a canvas over it, and pixel read-back helpers,
// shared by the canvas tests.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>

#include "graphics/d2d_canvas.h"
#include "graphics/draw_context.h"

inline constexpr Colour opaqueWhite{1, 1, 1, 1};

class CanvasTest : public ::testing::Test
{
  protected:
    static constexpr int width = 160;
    static constexpr int height = 64;

    void SetUp() override
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        fontMap = pango_cairo_font_map_new();
        ASSERT_TRUE(canvas.init(&context, fontMap));
        beginDraw();
    }

    void TearDown() override
    {
        endDraw();
        canvas.releaseAll();
        g_object_unref(fontMap);
        cairo_surface_destroy(surface);
    }

    // What the renderer does around each drawing of a target.
    void beginDraw() { context.cairo = cairo_create(surface); }
    void endDraw()
    {
        if (context.cairo != nullptr) cairo_destroy(context.cairo);
        context.cairo = nullptr;
        cairo_surface_flush(surface);
    }

    // Ends the drawing so the pixels are in the surface, then starts a new one on it.
    void flush()
    {
        endDraw();
        beginDraw();
    }

    // Every pixel transparent again, whatever the drawing's clip and view.
    void clear()
    {
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
    }

    uint32_t pixel(int x, int y)
    {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    }

    int alpha(int x, int y) { return static_cast<int>(pixel(x, y) >> 24); }

    // The smallest box holding every pixel with any ink; empty (x1 <= x0) when there is none.
    struct InkBox
    {
        int x0 = width, y0 = height, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0; }
    };
    InkBox inkBox()
    {
        InkBox box;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alpha(x, y) != 0) {
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x + 1);
                    box.y1 = std::max(box.y1, y + 1);
                }
        return box;
    }

    cairo_surface_t* surface = nullptr;
    PangoFontMap* fontMap = nullptr;
    DrawContext context;
    D2DCanvas canvas;
};
