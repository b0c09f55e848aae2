// Plain float vectors and the row-major 4 x 4 matrix shared by the Scene's records and the renderer.
// Layout types only: the math on them lives with the code that uses it.
#pragma once

struct Float3
{
    float x = 0, y = 0, z = 0;
};

struct Float4
{
    float x = 0, y = 0, z = 0, w = 0;
};

// Stored row by row and applied to column vectors (M x (p, 1)); the translation is the fourth column.
struct Float4x4
{
    float m[4][4] = {};
};

static_assert(sizeof(Float3) == 12 && sizeof(Float4) == 16 && sizeof(Float4x4) == 64);
