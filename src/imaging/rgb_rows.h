// Widening rows of R, G, B pixels to opaque R, G, B, A: how a thumbnail cell's picture becomes
// tile pixels, whether the cell reader or the upload of a cell's picture does it.
#pragma once

#include <cstddef>
#include <cstdint>

// Any thread. Writes `pixels` RGBA pixels (alpha 255) to rgba from as many RGB pixels at rgb. The
// two ranges must not overlap.
void widenRgbRow(const uint8_t* rgb, uint8_t* rgba, std::size_t pixels);
