// DrawContext: what the renderer lends the 2-D canvas: the Cairo state of the drawing under way,
// with the helpers that begin and end drawings and keep the canvas's view and clips on that state.
#pragma once

#include <cairo.h>

#include "panel_records/colour.h"

// A rectangle in whole device pixels, columns x0..x1-1 and rows y0..y1-1.
struct PixelBox
{
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Between a begin and an end of a drawing `cairo` draws into that surface (premultiplied ARGB32);
// otherwise it is null. The renderer may set `cairo` itself or use beginDraw and endDraw. The
// view's usability and the clip count are kept on the Cairo state itself, so every new drawing
// starts with no clips and the transform it was made with. Main thread only.
struct DrawContext
{
    cairo_t* cairo = nullptr; // owned by the drawing under way

    DrawContext() = default;
    ~DrawContext() { endDraw(); }
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Begins drawing into an ARGB32 image surface, which is borrowed and must outlive endDraw. False
    // for a missing or failed surface, another pixel format, or while a drawing is already under way.
    bool beginDraw(cairo_surface_t* target);
    // Ends the drawing: the Cairo state goes, with its clips, and the pixels are in the surface.
    void endDraw();
    bool drawing() const { return cairo != nullptr; }

    // Fills the whole target with the colour (premultiplied on the way), ignoring clips and transform.
    void clear(const Colour& colour);

    // Where later drawing of this drawing lands: pixel = point x scale + offset. A zero scale or any
    // non-finite value makes drawing operations draw nothing until the next usable transform.
    void setTransform(double scale, double offsetX, double offsetY);

    // The Cairo state to draw with; null outside a drawing, after a Cairo failure, or while the
    // transform draws nothing.
    cairo_t* drawingState() const;

    // The rectangle, given in the current units, as the device pixels whose centres lie inside it:
    // aliased, so clip edges are hard. Empty while the transform draws nothing.
    PixelBox pixelsInside(double x0, double y0, double x1, double y1) const;

    // Clips nest: each push narrows the clip, a pop restores the one before it (keeping a transform
    // set in between), and a pop with nothing pushed in this drawing does nothing.
    void pushClip(double x0, double y0, double x1, double y1);
    void popClip();
    int clipDepth() const;
};

// Narrows the clip of the Cairo state to whole device pixels, leaving its transform as it was.
void clipToPixels(cairo_t* cr, const PixelBox& box);
