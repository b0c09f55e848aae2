// A decoded picture held by value: width, height and RGBA bytes, rows from top to bottom; and a
// cell's RGB picture as read. Moved, never copied, between the loader's workers and the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Thumbnail tiles and detail tiles are squares of these sides; the pictures inside them are framed
// by a border of tileBackground (6 and 24 pixels).
inline constexpr int32_t thumbTileSize = 256;
inline constexpr int32_t detailTileSize = 1024;
// The frame of a thumbnail tile, which leaves its picture 244 x 244.
inline constexpr int32_t thumbBorder = 6;

// R, G, B, A of the tiles' frame, the colour transparent pixels are flattened onto and the clear colour.
inline constexpr uint8_t tileBackground[4] = {10, 15, 20, 255};

// A picture of 0 x 0 with no bytes is empty.
struct Image
{
    int32_t width = 0;           // pixels
    int32_t height = 0;          // pixels
    std::vector<uint8_t> pixels; // width * height * 4 bytes: R, G, B, A per pixel, top row first
};

// A thumbnail's picture exactly as its cell stores it: width x height pixels of R, G, B, rows top
// to bottom, starting `offset` bytes into `bytes` (the cell's header comes before them). The cell
// reader's buffer travels whole, so a cached thumbnail is neither copied nor widened on a worker;
// it is widened once, into the tile the upload reuses. The bytes are read-only once read, so
// copies share them. Empty when bytes is null.
struct RgbPicture
{
    int32_t width = 0;                      // pixels
    int32_t height = 0;                     // pixels
    std::shared_ptr<const uint8_t[]> bytes; // never zero-filled: every byte past offset is the cell's
    std::size_t offset = 0;                 // where the top row begins in bytes
};
