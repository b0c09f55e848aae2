// Small pictures for the decoding tests, made in code with the codec libraries wherever they can
// encode, plus the byte surgery the tests need (an EXIF orientation, a claimed size, a cut file).
#pragma once

#include "imaging/image.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_folder.h"

using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;

// Four flat quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
inline constexpr Rgba quadrantRed = {255, 0, 0, 255};
inline constexpr Rgba quadrantGreen = {0, 255, 0, 255};
inline constexpr Rgba quadrantBlue = {0, 0, 255, 255};
inline constexpr Rgba quadrantWhite = {255, 255, 255, 255};
Image quadrantPicture(int32_t width, int32_t height);

// A picture of one colour.
Image flatPicture(int32_t width, int32_t height, Rgba colour);

Rgba pixelAt(const Image& image, int32_t x, int32_t y);
// Each channel within tolerance of the expected one.
bool nearColour(Rgba actual, Rgba expected, int tolerance);

Bytes encodeJpeg(const Image& image, int quality = 92);
// A baseline greyscale JPEG of any size, every 8 x 8 block mid-grey (128), written by hand: each
// block is two one-bit codes, so even 30,000 x 10,000 pixels take about a megabyte and no
// encoder has to hold the full picture.
Bytes greyJpegOfAnySize(uint16_t width, uint16_t height);
Bytes encodePng(const Image& image);
// format is PNG_FORMAT_RGBA, PNG_FORMAT_RGB (alpha dropped) or PNG_FORMAT_LINEAR_RGB_ALPHA (16 bits).
Bytes encodePngAs(const Image& image, uint32_t format);
Bytes encodeWebp(const Image& image, bool lossless);
// An animation of two frames on a canvas: first placed at an even offset, then second over the whole
// canvas, both lossless; put together chunk by chunk.
Bytes encodeAnimatedWebp(int32_t canvasWidth, int32_t canvasHeight, const Image& first, int32_t x, int32_t y,
                         const Image& second);
Bytes encodeGif(const Image& image); // opaque pixels only; alpha 0 becomes the transparent colour
// The orientation is stored in the TIFF's own tag.
Bytes encodeTiff(const Image& image, const std::string& scratchPath, int orientation = 1);
// kind: 0 = 24-bit bottom-up, 1 = 32-bit top-down with an alpha bit field, 2 = 8-bit palette,
// bottom-up, 3 = 8-bit run-length, 4 = 4-bit run-length; the palettes hold the picture's colours
// (at most 256, or 16 for the 4-bit kind) and ignore alpha.
Bytes encodeBmp(const Image& image, int kind);
// Through libheif's AV1 encoder, with the orientation stored as libheif's rotation and mirror boxes;
// an empty result when this machine's libheif has none. (The HEIC fixture is a stored file: the
// HEVC encoder keeps allocations until the process ends.)
Bytes encodeAvif(const Image& image, int orientation = 1);

// A TIFF-structured EXIF block holding one orientation entry of the given type (3 SHORT, 4 LONG).
Bytes exifBlock(bool littleEndian, uint16_t type, uint32_t value);
// The JPEG with an "Exif" APP1 segment right after its start marker.
Bytes withExif(const Bytes& jpeg, const Bytes& exif);

Bytes readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const Bytes& bytes);

// A fresh folder under the system's temporary folder, removed with everything in it when destroyed.
using ScratchFolder = TempFolder;
