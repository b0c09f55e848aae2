// Turning a decoded picture upright: the orientation value's transform (quarter turns clockwise,
// then a mirror) and the pixel shuffle that applies it.
#pragma once

#include "imaging/image.h"

#include <cstdint>

// Transform values, combinable as a turn plus flips; the turns go clockwise.
inline constexpr uint32_t transformNone = 0;
inline constexpr uint32_t transformRotate90 = 1;
inline constexpr uint32_t transformRotate180 = 2;
inline constexpr uint32_t transformRotate270 = 3;
inline constexpr uint32_t transformFlipHorizontal = 8;
inline constexpr uint32_t transformFlipVertical = 16;

// Any thread. The transform that shows a picture with this orientation value upright:
// 2 FlipHorizontal, 3 Rotate180, 4 FlipVertical, 5 Rotate90 + FlipHorizontal, 6 Rotate90,
// 7 Rotate270 + FlipHorizontal, 8 Rotate270; 1 and every other value none.
uint32_t orientationTransform(int32_t orientation);

// Any thread. Orientations 5 to 8 show the picture with its sides swapped.
bool orientationSwapsSides(int32_t orientation);

// Any thread. The picture turned first, then mirrored left to right, then top to bottom, as the
// transform asks.
Image applyTransform(const Image& source, uint32_t transform);
