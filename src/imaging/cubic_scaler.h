// The high-quality picture scaler: a separable cubic filter (Keys, a = -0.5) whose support widens
// with the reduction, so large reductions average every source pixel instead of skipping some.
#pragma once

#include "imaging/image.h"

#include <cstdint>

// Any thread. Straight RGBA in, straight RGBA of exactly width x height out. The filtering runs on
// premultiplied values, so transparent pixels lend no colour to their neighbours. An empty source
// or a size below 1 gives an empty image.
Image scaleCubic(const Image& source, int32_t width, int32_t height);
