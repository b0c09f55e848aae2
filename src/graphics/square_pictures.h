// SquarePictures: the canvas's pictures of fillSquares calls, each drawn once into a small surface
// of its own, so a shape preview of a hundred and fifty squares costs one paint per frame.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <span>
#include <vector>

#include "panel_records/canvas2d.h"
#include "panel_records/colour.h"

// Pictures kept before the cache is emptied whole: a few per shape and panel scale, with room for
// the pixel phases a scrolling panel passes through.
inline constexpr std::size_t maxSquarePictures = 64;

// One drawn set of squares: pixel (0, 0) of `surface` lies at device pixel (originX, originY) from
// the whole device pixel the call's centre falls in.
struct SquarePicture
{
    std::vector<SquareOffset> offsets;  // the squares, as the call gave them
    float half = 0;                     // half a square's side, units
    Colour colour;                      // the squares' colour
    double scale = 0;                   // device pixels per unit
    double phaseX = 0, phaseY = 0;      // where in its device pixel the centre falls, 0..1
    cairo_surface_t* surface = nullptr; // owned
    int originX = 0, originY = 0;
};

// Main thread only. A hit neither allocates nor draws.
class SquarePictures
{
  public:
    SquarePictures() = default;
    ~SquarePictures();
    SquarePictures(const SquarePictures&) = delete;
    SquarePictures& operator=(const SquarePictures&) = delete;

    // The picture of exactly these squares at this scale and phase, drawn now when there is none;
    // null when it cannot be made (a surface too large or failing), and the caller then draws the
    // squares itself.
    const SquarePicture* picture(std::span<const SquareOffset> offsets, float half, const Colour& colour,
                                 double scale, double phaseX, double phaseY);
    void clear();
    std::size_t size() const { return pictures.size(); }

  private:
    std::vector<SquarePicture> pictures;
};
