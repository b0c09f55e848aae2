// The painter's raster: a float RGB canvas with anti-aliased rectangles and two-circle radial
// gradients, the colour ramps they sample, and "#RRGGBB" colour texts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

using FloatColour = std::array<float, 3>; // red, green, blue, nominally 0 .. 1

// Any thread. Characters 1-2, 3-4 and 5-6 of "#RRGGBB" as hexadecimal pairs (either case), each
// divided by 255. The text is not validated: a character that is not a hex digit counts as 0, and
// a short text as if padded with zeros.
FloatColour parseHexColour(std::string_view text);

struct ColourStop
{
    float t = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct ColourRamp
{
    std::vector<ColourStop> stops; // in increasing t

    // Any thread. The colour and alpha at t: the end stops' values outside them, linear in between.
    // A ramp without stops gives black with alpha 0.
    void sample(float t, FloatColour& colour, float& alpha) const;
};

struct FloatCanvas
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> pixels; // 3 floats per pixel, row-major, top row first; starts black

    FloatCanvas(int32_t width, int32_t height);

    float* at(int32_t x, int32_t y)
    {
        return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
    }

    // An anti-aliased rectangle from (x, y) to (x + w, y + h): each pixel moves towards colour by its
    // covered area times opacity.
    void fillRect(float x, float y, float w, float h, const FloatColour& colour, float opacity);

    // The two-circle (conical) radial gradient from circle 0 to circle 1, at every pixel centre;
    // blended normally, or by screen when screen is set.
    void fillRadialGradient(float x0, float y0, float r0, float x1, float y1, float r1,
                            const ColourRamp& ramp, bool screen);
};
