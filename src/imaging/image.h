// A decoded picture held by value: width, height and RGBA bytes, rows from top to bottom.
// Moved, never copied, between the loader's workers and the main thread.
#pragma once

#include <cstdint>
#include <vector>

// Thumbnail tiles and detail tiles are squares of these sides; the pictures inside them are framed
// by a border of tileBackground (6 and 24 pixels).
inline constexpr int32_t thumbTileSize = 256;
inline constexpr int32_t detailTileSize = 1024;

// R, G, B, A of the tiles' frame, the colour transparent pixels are flattened onto and the clear colour.
inline constexpr uint8_t tileBackground[4] = {10, 15, 20, 255};

// A picture of 0 x 0 with no bytes is empty.
struct Image
{
    int32_t width = 0;           // pixels
    int32_t height = 0;          // pixels
    std::vector<uint8_t> pixels; // width * height * 4 bytes: R, G, B, A per pixel, top row first
};
