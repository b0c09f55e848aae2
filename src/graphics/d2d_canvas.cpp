// The Cairo and Pango implementation of Canvas2D: shapes, one-line text, measuring and clips.
// Colours go in straight; Cairo premultiplies them into the ARGB32 target.
#include "graphics/d2d_canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/display_text.h"
#include "imaging/font_families.h"

namespace {

bool allFinite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Components limited to 0..1 here, because a NaN must never reach Cairo's colour conversion.
Colour usableColour(const Colour& colour)
{
    auto unit = [](float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); };
    return Colour{unit(colour.r), unit(colour.g), unit(colour.b), unit(colour.a)};
}

void setColour(cairo_t* cr, const Colour& colour)
{
    const Colour usable = usableColour(colour);
    cairo_set_source_rgba(cr, usable.r, usable.g, usable.b, usable.a);
}

PangoContext* makeTextContext(PangoFontMap* fontMap)
{
    PangoContext* text = pango_font_map_create_context(fontMap);
    if (text == nullptr) return nullptr;
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics and unrounded positions: a layout made once measures the same at every scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(text, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(text, 96);
    pango_context_set_round_glyph_positions(text, FALSE);
    pango_context_set_language(text, pango_language_from_string("en-us"));
    return text;
}

PangoFontDescription* makeFormat(const TextStyle& style)
{
    PangoFontDescription* format = pango_font_description_new();
    if (format == nullptr) return nullptr;
    pango_font_description_set_family(format, installedFamily(styleFamilyName(style)).c_str());
    pango_font_description_set_absolute_size(format, style.size * PANGO_SCALE);
    pango_font_description_set_weight(format, static_cast<PangoWeight>(style.weight));
    pango_font_description_set_style(format, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(format, PANGO_STRETCH_NORMAL);
    return format;
}

} // namespace

D2DCanvas::~D2DCanvas()
{
    releaseAll();
}

bool D2DCanvas::init(DrawContext* drawContext, PangoFontMap* fontMap)
{
    releaseAll();
    context = drawContext;
    writeFactory = fontMap;
    if (context == nullptr || writeFactory == nullptr) return false;
    textContext = makeTextContext(writeFactory);
    for (std::size_t id = 0; id < formats.size(); ++id)
        formats[id] = makeFormat(fontTable[id]);
    return textContext != nullptr;
}

void D2DCanvas::releaseAll()
{
    layouts.clear();
    squarePictures.clear();
    for (PangoFontDescription*& format : formats) {
        if (format != nullptr) pango_font_description_free(format);
        format = nullptr;
    }
    if (textContext != nullptr) g_object_unref(textContext);
    textContext = nullptr;
}

const PangoFontDescription* D2DCanvas::format(int32_t font) const
{
    if (font < 0 || font >= fontCount) return nullptr;
    return formats[static_cast<std::size_t>(font)];
}

cairo_t* D2DCanvas::drawingState() const
{
    return context != nullptr ? context->drawingState() : nullptr;
}

void D2DCanvas::setView(float scale, float originX, float originY)
{
    if (context == nullptr) return;
    context->setTransform(scale, -static_cast<double>(originX) * scale,
                          -static_cast<double>(originY) * scale);
}

void D2DCanvas::fillRect(float x0, float y0, float x1, float y1, const Colour& colour)
{
    cairo_t* cr = drawingState();
    if (cr == nullptr || !allFinite({x0, y0, x1, y1})) return;
    setColour(cr, colour);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
}

void D2DCanvas::strokeRect(float x0, float y0, float x1, float y1, const Colour& colour, float width)
{
    cairo_t* cr = drawingState();
    if (cr == nullptr || !allFinite({x0, y0, x1, y1, width}) || width <= 0) return;
    // The outline runs width / 2 inside the edges, so the stroke stays within the rectangle.
    double half = width / 2.0;
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_rectangle(cr, x0 + half, y0 + half, (x1 - half) - (x0 + half), (y1 - half) - (y0 + half));
    cairo_stroke(cr);
}

void D2DCanvas::fillRoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& colour)
{
    cairo_t* cr = drawingState();
    if (cr == nullptr || !allFinite({x0, y0, x1, y1, radius})) return;
    double left = std::min(x0, x1), right = std::max(x0, x1);
    double top = std::min(y0, y1), bottom = std::max(y0, y1);
    // Corners cannot be rounder than half the shorter side.
    double r = std::clamp(static_cast<double>(radius), 0.0, std::min(right - left, bottom - top) / 2);
    constexpr double quarter = std::numbers::pi / 2;
    setColour(cr, colour);
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - r, top + r, r, -quarter, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, quarter);
    cairo_arc(cr, left + r, bottom - r, r, quarter, 2 * quarter);
    cairo_arc(cr, left + r, top + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void D2DCanvas::fillEllipse(float centreX, float centreY, float radiusX, float radiusY, const Colour& colour)
{
    cairo_t* cr = drawingState();
    // A zero radius would make Cairo's scaled path singular, which breaks the whole drawing.
    if (cr == nullptr || !allFinite({centreX, centreY, radiusX, radiusY})) return;
    if (radiusX == 0 || radiusY == 0) return;
    setColour(cr, colour);
    cairo_save(cr);
    cairo_translate(cr, centreX, centreY);
    cairo_scale(cr, std::fabs(radiusX), std::fabs(radiusY));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    cairo_fill(cr);
}

void D2DCanvas::drawText(const std::string& text, int32_t font, float x0, float y0, float x1, float y1,
                         const Colour& colour, int32_t align)
{
    cairo_t* cr = drawingState();
    if (cr == nullptr || text.empty() || !allFinite({x0, y0, x1, y1})) return;
    PixelBox box = context->pixelsInside(x0, y0, x1, y1);
    if (box.empty()) return;
    const CachedText* laidOut = layoutFor(text, font);
    if (laidOut == nullptr) return;
    // Text wider than its box spills past the leading edge when trailing, both edges when
    // centred, and the clip cuts it; it is never wrapped.
    double x = x0;
    if (align == alignCentre)
        x += (static_cast<double>(x1) - x0 - laidOut->width) / 2;
    else if (align == alignTrailing)
        x += static_cast<double>(x1) - x0 - laidOut->width;
    cairo_save(cr);
    clipToPixels(cr, box);
    setColour(cr, colour);
    cairo_move_to(cr, x, y0);
    pango_cairo_show_layout(cr, laidOut->layout);
    cairo_restore(cr);
}

float D2DCanvas::measureText(const std::string& text, int32_t font)
{
    if (text.empty()) return 0;
    const CachedText* laidOut = layoutFor(text, font);
    return laidOut ? laidOut->width : 0;
}

void D2DCanvas::pushClip(float x0, float y0, float x1, float y1)
{
    if (context == nullptr) return;
    // Bad corners still push (an empty clip), so pushes and pops keep pairing.
    if (allFinite({x0, y0, x1, y1}))
        context->pushClip(x0, y0, x1, y1);
    else
        context->pushClip(0, 0, 0, 0);
}

void D2DCanvas::popClip()
{
    if (context != nullptr) context->popClip();
}

void D2DCanvas::fillSquares(float centreX, float centreY, std::span<const SquareOffset> offsets, float half,
                            const Colour& colour)
{
    cairo_t* cr = drawingState();
    if (cr == nullptr || offsets.empty() || !allFinite({centreX, centreY, half})) return;
    cairo_matrix_t view;
    cairo_get_matrix(cr, &view);
    // Pictures are kept for the plain scale-and-shift views setView makes.
    const SquarePicture* picture = nullptr;
    double pixelX = 0, pixelY = 0;
    if (view.xy == 0 && view.yx == 0 && view.xx == view.yy && view.xx > 0) {
        const double x = centreX * view.xx + view.x0, y = centreY * view.yy + view.y0;
        pixelX = std::floor(x);
        pixelY = std::floor(y);
        picture =
            squarePictures.picture(offsets, half, usableColour(colour), view.xx, x - pixelX, y - pixelY);
    }
    if (picture == nullptr) {
        Canvas2D::fillSquares(centreX, centreY, offsets, half, colour);
        return;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, picture->surface, pixelX + picture->originX, pixelY + picture->originY);
    cairo_paint(cr);
    cairo_restore(cr);
}

const CachedText* D2DCanvas::layoutFor(const std::string& text, int32_t font)
{
    if (textContext == nullptr || format(font) == nullptr) return nullptr;
    // Texts that agree in their first maxCanvasTextBytes show alike, so they share a layout.
    std::string_view key = cutAtCharacter(text, maxCanvasTextBytes);
    if (const CachedText* cached = layouts.find(font, key)) return cached;
    PangoLayout* layout = pango_layout_new(textContext);
    if (layout == nullptr) return nullptr;
    std::string shown = displayText(key);
    pango_layout_set_font_description(layout, formats[static_cast<std::size_t>(font)]);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_width(layout, -1);
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    float width = static_cast<float>(logical.width) / PANGO_SCALE;
    return layouts.insert(font, key, layout, width);
}
