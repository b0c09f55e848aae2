// Choosing a picture's codec from its first bytes, and the size limits and helpers every codec shares.
// The readers themselves live in one file per format (jpeg_codec.cpp, png_codec.cpp, ...).
#include "imaging/picture_codecs.h"

#include <cstring>

namespace {

bool startsWith(ByteView bytes, const char* magic, std::size_t length, std::size_t offset = 0)
{
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, magic, length) == 0;
}

// An ISO base-media file whose "ftyp" box names a HEIF or AVIF brand, as major or compatible brand.
bool isHeifFamily(ByteView bytes)
{
    if (!startsWith(bytes, "ftyp", 4, 4)) return false;
    uint32_t boxSize =
        (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    if (boxSize < 16) return false;
    std::size_t end = boxSize < bytes.size() ? boxSize : bytes.size();
    static const char* const brands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis",
                                         "mif1", "msf1", "avif", "avis", "mif2"};
    // The major brand at 8, the minor version at 12, then compatible brands every 4 bytes.
    for (std::size_t at = 8; at + 4 <= end; at += 4) {
        if (at == 12) continue;
        for (const char* brand : brands)
            if (std::memcmp(bytes.data() + at, brand, 4) == 0) return true;
    }
    return false;
}

} // namespace

PictureKind pictureKindOf(ByteView bytes)
{
    if (startsWith(bytes, "\xFF\xD8\xFF", 3)) return PictureKind::jpeg;
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) return PictureKind::png;
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6)) return PictureKind::gif;
    if (startsWith(bytes, "BM", 2) && bytes.size() >= 26) return PictureKind::bmp;
    if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4) || startsWith(bytes, "II+\0", 4) ||
        startsWith(bytes, "MM\0+", 4))
        return PictureKind::tiff;
    if (startsWith(bytes, "II\xBC\x01", 4) || startsWith(bytes, "II\xBC\x00", 4)) return PictureKind::jxr;
    if (startsWith(bytes, "RIFF", 4) && startsWith(bytes, "WEBP", 4, 8)) return PictureKind::webp;
    if (isHeifFamily(bytes)) return PictureKind::heif;
    return PictureKind::unknown;
}

bool pictureSidesAllowed(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= maxPictureSide && height <= maxPictureSide;
}

bool pictureSizeAllowed(int64_t width, int64_t height)
{
    return pictureSidesAllowed(width, height) && width * height <= maxPicturePixels;
}

bool allocatePicture(Image& image, int32_t width, int32_t height)
{
    image = Image{};
    if (!pictureSizeAllowed(width, height)) return false;
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    image.width = width;
    image.height = height;
    return true;
}

void unpremultiplyPixels(Image& image)
{
    unpremultiplyBytes(image.pixels.data(), image.pixels.size());
}

void unpremultiplyBytes(uint8_t* pixels, std::size_t byteCount)
{
    for (std::size_t i = 0; i + 3 < byteCount; i += 4) {
        uint8_t* p = pixels + i;
        unsigned a = p[3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            unsigned value = a == 0 ? 0 : (p[c] * 255u + a / 2) / a;
            p[c] = uint8_t(value > 255 ? 255 : value);
        }
    }
}

bool readPictureInfo(PictureKind kind, ByteView bytes, PictureInfo& info)
{
    info = PictureInfo{};
    bool ok = false;
    switch (kind) {
    case PictureKind::jpeg:
        ok = readJpegInfo(bytes, info);
        break;
    case PictureKind::png:
        ok = readPngInfo(bytes, info);
        break;
    case PictureKind::gif:
        ok = readGifInfo(bytes, info);
        break;
    case PictureKind::bmp:
        ok = readBmpInfo(bytes, info);
        break;
    case PictureKind::tiff:
        ok = readTiffInfo(bytes, info);
        break;
    case PictureKind::webp:
        ok = readWebpInfo(bytes, info);
        break;
    case PictureKind::heif:
        ok = readHeifInfo(bytes, info);
        break;
    case PictureKind::jxr:
        ok = readJxrInfo(bytes, info);
        break;
    case PictureKind::unknown:
        break;
    }
    const bool decodesReduced = kind == PictureKind::jpeg || kind == PictureKind::webp;
    return ok && (decodesReduced ? pictureSidesAllowed(info.width, info.height)
                                 : pictureSizeAllowed(info.width, info.height));
}

bool closestReducedSize(PictureKind kind, ByteView bytes, const PictureInfo& info, int32_t& width,
                        int32_t& height)
{
    switch (kind) {
    case PictureKind::jpeg:
        return closestJpegSize(bytes, info, width, height);
    case PictureKind::webp: return closestWebpSize(bytes, width, height);
    default:
        return false;
    }
}

bool decodePicture(PictureKind kind, ByteView bytes, int32_t width, int32_t height, Image& out)
{
    out = Image{};
    if (!pictureSizeAllowed(width, height)) return false;
    bool ok = false;
    switch (kind) {
    case PictureKind::jpeg:
        ok = decodeJpeg(bytes, width, height, out);
        break;
    case PictureKind::png:
        ok = decodePng(bytes, out);
        break;
    case PictureKind::gif:
        ok = decodeGif(bytes, out);
        break;
    case PictureKind::bmp:
        ok = decodeBmp(bytes, out);
        break;
    case PictureKind::tiff:
        ok = decodeTiff(bytes, out);
        break;
    case PictureKind::webp:
        ok = decodeWebp(bytes, width, height, out);
        break;
    case PictureKind::heif:
        ok = decodeHeif(bytes, out);
        break;
    case PictureKind::jxr:
        ok = decodeJxr(bytes, width, height, out);
        break;
    case PictureKind::unknown:
        break;
    }
    return ok && out.width >= 1 && out.height >= 1 &&
           out.pixels.size() == std::size_t(out.width) * std::size_t(out.height) * 4;
}
