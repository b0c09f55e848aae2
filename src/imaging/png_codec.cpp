// PNG through libpng's simplified reading interface, which keeps its error jumps inside libpng.
#include "imaging/exif_orientation.h"
#include "imaging/picture_codecs.h"

#include <cstring>
#include <png.h>

namespace {

// A png_image that is always released, also on the early returns.
struct PngReader
{
    png_image image;
    PngReader()
    {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngReader() { png_image_free(&image); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool begin(ByteView bytes)
    {
        return !bytes.empty() && png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0;
    }
};

// libpng stops reading once the image data is complete, so a file cut after that point would pass.
// Every chunk must lie inside the file, up to the closing IEND.
bool chunksAreWhole(ByteView bytes)
{
    std::size_t at = 8;
    while (bytes.size() >= at + 12) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t length =
            (uint32_t(chunk[0]) << 24) | (uint32_t(chunk[1]) << 16) | (uint32_t(chunk[2]) << 8) | chunk[3];
        if (length > bytes.size() - at - 12) return false;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t(length);
    }
    return false;
}

} // namespace

bool readPngInfo(ByteView bytes, PictureInfo& info)
{
    PngReader reader;
    if (!reader.begin(bytes)) return false;
    info.width = int32_t(reader.image.width > 0x7FFFFFFFu ? 0 : reader.image.width);
    info.height = int32_t(reader.image.height > 0x7FFFFFFFu ? 0 : reader.image.height);
    info.orientation = pngOrientation(bytes);
    return true;
}

bool decodePng(ByteView bytes, Image& out)
{
    PngReader reader;
    if (!chunksAreWhole(bytes) || !reader.begin(bytes)) return false;
    if (!pictureSizeAllowed(reader.image.width, reader.image.height)) return false;
    reader.image.format = PNG_FORMAT_RGBA;
    if (!allocatePicture(out, int32_t(reader.image.width), int32_t(reader.image.height))) return false;
    return png_image_finish_read(&reader.image, nullptr, out.pixels.data(), png_int_32(out.width) * 4,
                                 nullptr) != 0;
}
