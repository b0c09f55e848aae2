// Beginning and ending drawings over Cairo image surfaces, and the canvas's transform and clip
// stack, kept on the Cairo state so whoever made the state, each drawing starts clean.
#include "graphics/draw_context.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Keys of the per-drawing values stored on the Cairo state. A fresh state has neither, even when
// Cairo hands out the address of an earlier one again.
cairo_user_data_key_t clipDepthKey;
cairo_user_data_key_t unusableViewKey;

// Device coordinates are held within this many pixels: far outside any surface, and still within
// what Cairo's fixed-point coordinates can hold.
constexpr double maxDevicePixel = 1 << 22;

bool healthy(cairo_t* cr)
{
    return cr != nullptr && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

bool viewUsable(cairo_t* cr)
{
    return cairo_get_user_data(cr, &unusableViewKey) == nullptr;
}

// The pixels whose centres lie within [a, b). fmax and fmin drop a NaN in favour of the bound,
// and a NaN end gives an empty span.
void pixelSpan(double a, double b, double& first, double& end)
{
    double low = std::fmin(a, b), high = std::fmax(a, b);
    first = std::fmin(std::fmax(std::ceil(low - 0.5), 0.0), maxDevicePixel);
    end = std::fmin(std::fmax(std::ceil(high - 0.5), 0.0), maxDevicePixel);
    if (std::isnan(a) || std::isnan(b)) end = first;
}

} // namespace

bool DrawContext::beginDraw(cairo_surface_t* target)
{
    if (cairo != nullptr || target == nullptr) return false;
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) return false;
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    if (cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) return false;
    cairo_t* state = cairo_create(target);
    if (cairo_status(state) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(state);
        return false;
    }
    cairo = state;
    return true;
}

void DrawContext::endDraw()
{
    if (cairo == nullptr) return;
    cairo_surface_t* target = cairo_get_target(cairo);
    cairo_surface_reference(target);
    cairo_destroy(cairo);
    cairo = nullptr;
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
}

void DrawContext::clear(const Colour& colour)
{
    if (!healthy(cairo)) return;
    auto unit = [](float v) { return std::fmin(std::fmax(static_cast<double>(v), 0.0), 1.0); };
    cairo_save(cairo);
    cairo_reset_clip(cairo);
    cairo_identity_matrix(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cairo, unit(colour.r), unit(colour.g), unit(colour.b), unit(colour.a));
    cairo_paint(cairo);
    cairo_restore(cairo);
}

void DrawContext::setTransform(double scale, double offsetX, double offsetY)
{
    if (!healthy(cairo)) return;
    // A singular or non-finite matrix would put the Cairo state into an error for good.
    bool usable = std::isfinite(scale) && scale != 0 && std::isfinite(offsetX) && std::isfinite(offsetY);
    cairo_set_user_data(cairo, &unusableViewKey, usable ? nullptr : &unusableViewKey, nullptr);
    if (!usable) return;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, scale, 0, 0, scale, offsetX, offsetY);
    cairo_set_matrix(cairo, &matrix);
}

cairo_t* DrawContext::drawingState() const
{
    return healthy(cairo) && viewUsable(cairo) ? cairo : nullptr;
}

PixelBox DrawContext::pixelsInside(double x0, double y0, double x1, double y1) const
{
    PixelBox box;
    if (drawingState() == nullptr) return box;
    // The view is a scale and an offset, so two corners are enough.
    cairo_user_to_device(cairo, &x0, &y0);
    cairo_user_to_device(cairo, &x1, &y1);
    pixelSpan(x0, x1, box.x0, box.x1);
    pixelSpan(y0, y1, box.y0, box.y1);
    return box;
}

void DrawContext::pushClip(double x0, double y0, double x1, double y1)
{
    if (!healthy(cairo)) return;
    // Pushed even when nothing can be drawn (the box is then empty), so pushes and pops still pair.
    PixelBox box = pixelsInside(x0, y0, x1, y1);
    cairo_save(cairo);
    clipToPixels(cairo, box);
    int depth = clipDepth() + 1;
    cairo_set_user_data(cairo, &clipDepthKey, reinterpret_cast<void*>(static_cast<intptr_t>(depth)), nullptr);
}

void DrawContext::popClip()
{
    int depth = clipDepth();
    if (depth == 0 || !healthy(cairo)) return;
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    cairo_restore(cairo);
    cairo_set_matrix(cairo, &matrix);
    cairo_set_user_data(cairo, &clipDepthKey, reinterpret_cast<void*>(static_cast<intptr_t>(depth - 1)),
                        nullptr);
}

int DrawContext::clipDepth() const
{
    if (cairo == nullptr) return 0;
    return static_cast<int>(reinterpret_cast<intptr_t>(cairo_get_user_data(cairo, &clipDepthKey)));
}

void clipToPixels(cairo_t* cr, const PixelBox& box)
{
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, box.x0, box.y0, std::max(box.x1 - box.x0, 0.0), std::max(box.y1 - box.y0, 0.0));
    cairo_clip(cr);
    cairo_set_matrix(cr, &matrix);
}
