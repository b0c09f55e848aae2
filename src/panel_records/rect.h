// Rect: an axis-aligned rectangle by its corners, the panel's unit of layout and hit-testing.
// Half-open: a point on the right or bottom edge lies outside.
#pragma once

struct Rect
{
    float x0 = 0; // left
    float y0 = 0; // top
    float x1 = 0; // right, excluded
    float y1 = 0; // bottom, excluded

    // Any thread.
    bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
