// Small JPEG files made in memory for tests that need real pictures on disk.
// Baseline, 4:4:4, one colour: any decoder reads them back to that colour.
#pragma once

#include <cstdint>
#include <string>

// The bytes of a width x height JPEG filled with (r, g, b); empty when encoding fails.
std::string makeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b);
