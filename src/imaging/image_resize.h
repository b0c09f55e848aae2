// The plain resizer of sample landscapes and detail pictures: box averages when shrinking,
// bilinear interpolation when enlarging.
#pragma once

#include "imaging/image.h"

#include <cstdint>

// Any thread. An image of width x height (empty when either is below 1). Every byte starts at 255,
// so an empty source gives an opaque white picture. Shrinking along either axis averages source
// boxes on both axes; otherwise the four neighbours are interpolated.
Image resizeImage(const Image& src, int32_t width, int32_t height);
