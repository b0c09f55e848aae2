// The picture readers behind decodePhoto, one per format, each over a Linux codec library or a small
// reader of our own. All read from bytes in memory, refuse a claimed size over the limits before
// allocating, and report a bad or truncated file as false; none of them can end the program.
#pragma once

#include "imaging/image.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CubicScaler;

// Pictures are refused when they would be decoded to more than this many pixels (1 GiB of RGBA) or
// their header claims a side longer than maxPictureSide, before anything is allocated for them. A
// format that shrinks while decoding (JPEG, WebP) is held to the area of what it decodes, so a huge
// panorama read at 1/8 of its size is not refused.
inline constexpr int64_t maxPicturePixels = int64_t(1) << 28;
inline constexpr int32_t maxPictureSide = 65535;
// A local file or fetched body larger than this is not read at all.
inline constexpr int64_t maxPictureFileBytes = int64_t(1) << 30;

using ByteView = std::span<const uint8_t>;

// The format, found from the first bytes of the content, never from a file name.
enum class PictureKind
{
    unknown,
    jpeg,
    png,
    gif,
    bmp,
    tiff,
    webp,
    heif, // HEIF and AVIF
    jxr,
};

// What a picture's header says: its stored size (before orientation) and its orientation value
// (1 when it has none, when the codec applies it by itself, or when it is not stored as a SHORT).
struct PictureInfo
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t orientation = 1;
};

// Any thread.
PictureKind pictureKindOf(ByteView bytes);

// Any thread. Both sides at least 1, neither above maxPictureSide, the area at most maxPicturePixels.
bool pictureSizeAllowed(int64_t width, int64_t height);
// Any thread. Both sides at least 1 and neither above maxPictureSide, whatever the area.
bool pictureSidesAllowed(int64_t width, int64_t height);

// Any thread. Reads the header: size and orientation. False for an unknown kind, a header the codec
// rejects, a size of 0 or a size over the limits (for JPEG and WebP, which decode reduced, the
// sides only; their area is checked on the size actually decoded).
bool readPictureInfo(PictureKind kind, ByteView bytes, PictureInfo& info);

// Any thread. Adjusts a wanted size (width, height) to the nearest size at least as large that the
// codec can decode straight to; false when the codec has no reduced decoding.
bool closestReducedSize(PictureKind kind, ByteView bytes, const PictureInfo& info, int32_t& width,
                        int32_t& height);

// Any thread. Decodes the first frame into straight (not premultiplied) RGBA of width x height:
// the stored size, or a size closestReducedSize gave. False on any error, truncation included.
bool decodePicture(PictureKind kind, ByteView bytes, int32_t width, int32_t height, Image& out);

// The format readers; each has the meaning of the general call above for its own kind.
bool readJpegInfo(ByteView bytes, PictureInfo& info);
bool closestJpegSize(ByteView bytes, const PictureInfo& info, int32_t& width, int32_t& height);
bool decodeJpeg(ByteView bytes, int32_t width, int32_t height, Image& out);

bool readPngInfo(ByteView bytes, PictureInfo& info);
bool decodePng(ByteView bytes, Image& out);
// Any thread. A plain PNG (8-bit RGB or RGBA, not interlaced, no transparent colour, sRGB or no
// gamma) decoded row by row through scaler into out at width x height, equal to decodePng then
// scaleCubic. row is the caller's row buffer, kept for the next call. False for any other PNG and
// on any error: the caller then decodes the whole frame, which gives the verdict on a damaged file.
bool decodePngScaled(ByteView bytes, int32_t width, int32_t height, CubicScaler& scaler, Image& out,
                     std::vector<uint8_t>& row);

bool readGifInfo(ByteView bytes, PictureInfo& info);
bool decodeGif(ByteView bytes, Image& out);

bool readBmpInfo(ByteView bytes, PictureInfo& info);
bool decodeBmp(ByteView bytes, Image& out);

bool readTiffInfo(ByteView bytes, PictureInfo& info);
bool decodeTiff(ByteView bytes, Image& out);

bool readWebpInfo(ByteView bytes, PictureInfo& info);
bool closestWebpSize(ByteView bytes, int32_t& width, int32_t& height);
bool decodeWebp(ByteView bytes, int32_t width, int32_t height, Image& out);

bool readHeifInfo(ByteView bytes, PictureInfo& info);
bool decodeHeif(ByteView bytes, Image& out);

bool readJxrInfo(ByteView bytes, PictureInfo& info);
bool decodeJxr(ByteView bytes, int32_t width, int32_t height, Image& out);

// Any thread. Sizes the image to width x height RGBA; false (image left empty) when the size is
// outside the limits. The codecs allocate their output only through this.
bool allocatePicture(Image& image, int32_t width, int32_t height);

// Any thread. Turns premultiplied RGBA into straight RGBA in place (codecs that hand out associated alpha).
void unpremultiplyPixels(Image& image);
void unpremultiplyBytes(uint8_t* pixels, std::size_t byteCount);
