// Canvas2D: the small drawing interface the control panel and the desktop HUD draw through.
// Coordinates are panel units; setView maps them to pixels by one scale and origin.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "panel_records/colour.h"

// Text alignment inside a box: any value other than centre and trailing draws leading-aligned.
inline constexpr int32_t alignLeading = 0;
inline constexpr int32_t alignCentre = 1;
inline constexpr int32_t alignTrailing = 2;

// Where one square of a fillSquares call lies, in units from the call's centre.
struct SquareOffset
{
    float x = 0, y = 0;
};

// Rectangles are given by their top-left (x0, y0) and bottom-right (x1, y1) corners. Fonts are
// indexes into fontTable. The operations keep this order: recording test doubles depend on it.
class Canvas2D
{
  public:
    virtual ~Canvas2D() = default;

    // Later coordinates are panel units: pixel = (unit - origin) x scale.
    virtual void setView(float scale, float originX, float originY) = 0;
    virtual void fillRect(float x0, float y0, float x1, float y1, const Colour& colour) = 0;
    // An outline of the given width that stays inside the rectangle.
    virtual void strokeRect(float x0, float y0, float x1, float y1, const Colour& colour, float width) = 0;
    virtual void fillRoundRect(float x0, float y0, float x1, float y1, float radius,
                               const Colour& colour) = 0;
    virtual void fillEllipse(float centreX, float centreY, float radiusX, float radiusY,
                             const Colour& colour) = 0;
    // One line of UTF-8 text at the top of the box, never wrapped, clipped to the box.
    virtual void drawText(const std::string& text, int32_t font, float x0, float y0, float x1, float y1,
                          const Colour& colour, int32_t align) = 0;
    // The width the text takes in panel units, trailing blanks included.
    virtual float measureText(const std::string& text, int32_t font) = 0;
    // Nested rectangular clips with hard pixel edges; each push is undone by one pop.
    virtual void pushClip(float x0, float y0, float x1, float y1) = 0;
    virtual void popClip() = 0;
    // Squares of side 2 x half centred on (centreX + o.x, centreY + o.y) for every offset o, all in
    // one colour, each drawn as fillRect draws it. A canvas may keep what it drew for offsets it
    // sees again; this one simply calls fillRect for each.
    virtual void fillSquares(float centreX, float centreY, std::span<const SquareOffset> offsets, float half,
                             const Colour& colour)
    {
        for (const SquareOffset& o : offsets)
            fillRect(centreX + o.x - half, centreY + o.y - half, centreX + o.x + half, centreY + o.y + half,
                     colour);
    }
};
