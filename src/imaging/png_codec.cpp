// PNG through libpng's simplified reading interface, which keeps its error jumps inside libpng;
// plain 8-bit pictures also row by row straight into the scaler, never whole in memory.
#include "imaging/cubic_scaler.h"
#include "imaging/exif_orientation.h"
#include "imaging/picture_codecs.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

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

// The length field of the chunk at chunk; its twelve bytes of length, type and check follow it.
uint32_t chunkLength(const uint8_t* chunk)
{
    return (uint32_t(chunk[0]) << 24) | (uint32_t(chunk[1]) << 16) | (uint32_t(chunk[2]) << 8) | chunk[3];
}

// Where the first chunk of the type starts, every chunk before it lying inside the file; 0 when the
// file ends or a chunk runs past it first.
std::size_t wholeChunksBefore(ByteView bytes, const char* type)
{
    std::size_t at = 8;
    while (bytes.size() >= at + 12) {
        const uint8_t* chunk = bytes.data() + at;
        if (std::memcmp(chunk + 4, type, 4) == 0) return at;
        const uint32_t length = chunkLength(chunk);
        if (length > bytes.size() - at - 12) return 0;
        at += 12 + std::size_t(length);
    }
    return 0;
}

// libpng stops reading once the image data is complete, so a file cut after that point would pass.
// Every chunk must lie inside the file, up to the closing IEND.
bool chunksAreWhole(ByteView bytes)
{
    const std::size_t end = wholeChunksBefore(bytes, "IEND");
    return end != 0 && chunkLength(bytes.data() + end) <= bytes.size() - end - 12;
}

// libpng reads every chunk before the image data to describe a picture, allocating what each one
// claims first (an eXIf chunk of 2 GB in a 41-byte file): each must lie inside the file, up to the
// first IDAT. A file that ends before its image data could not be described anyway.
bool chunksBeforeImageDataAreWhole(ByteView bytes)
{
    return wholeChunksBefore(bytes, "IDAT") != 0;
}

// The row reader's input: the file's bytes and how far libpng has read.
struct MemoryInput
{
    ByteView bytes;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep data, png_size_t length)
{
    MemoryInput* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > input->bytes.size() - input->at) png_error(png, "read past the end");
    std::memcpy(data, input->bytes.data() + input->at, length);
    input->at += length;
}

void jumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// The pictures whose rows come out of libpng exactly as the simplified interface would give them
// as RGBA: 8 bits, RGB or RGBA, not interlaced, no transparent colour, and sRGB or no gamma (any
// other gamma the simplified interface corrects).
bool rowsAreFinal(png_structp png, png_infop info)
{
    int colour = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
        (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        return false;
    png_fixed_point gamma = 0;
    if (png_get_valid(png, info, PNG_INFO_sRGB) != 0 || png_get_gAMA_fixed(png, info, &gamma) == 0)
        return true;
    return gamma >= 45000 && gamma <= 46000;
}

// Reads every row into the begun scaler. Only plain data lives here: libpng's error jump skips
// destructors (row and out belong to the caller).
bool readRowsInto(png_structp png, png_infop info, CubicScaler& scaler, int32_t width, int32_t height,
                  Image& out, std::vector<uint8_t>& row)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_info(png, info);
    png_uint_32 sourceWidth = png_get_image_width(png, info), sourceHeight = png_get_image_height(png, info);
    if (!rowsAreFinal(png, info) || !pictureSizeAllowed(sourceWidth, sourceHeight)) return false;
    if (row.size() < std::size_t(sourceWidth) * 4) row.resize(std::size_t(sourceWidth) * 4);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(sourceWidth) * 4) return false;
    if (!scaler.begin(int32_t(sourceWidth), int32_t(sourceHeight), width, height, out)) return false;
    for (png_uint_32 y = 0; y < sourceHeight; ++y) {
        png_read_row(png, row.data(), nullptr);
        scaler.addRow(row.data());
    }
    png_read_end(png, nullptr);
    return scaler.finished();
}

} // namespace

bool decodePngScaled(ByteView bytes, int32_t width, int32_t height, CubicScaler& scaler, Image& out,
                     std::vector<uint8_t>& row)
{
    out = Image{};
    // The header is read and its size checked once, by the row reader itself.
    if (!chunksAreWhole(bytes)) return false;
    // Released also when the scaler's or the row's allocation throws.
    struct RowReader
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
        png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
        ~RowReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    } reader;
    if (reader.info == nullptr) return false;
    MemoryInput input{bytes, 0};
    png_set_read_fn(reader.png, &input, readFromMemory);
    bool ok = readRowsInto(reader.png, reader.info, scaler, width, height, out, row);
    if (!ok) out = Image{};
    return ok;
}

bool readPngInfo(ByteView bytes, PictureInfo& info)
{
    PngReader reader;
    if (!chunksBeforeImageDataAreWhole(bytes) || !reader.begin(bytes)) return false;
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
    // A 16-bit file without gamma chunks holds sRGB values, as every other reader takes them; left
    // to itself libpng would take them as linear and lighten the picture.
    reader.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!allocatePicture(out, int32_t(reader.image.width), int32_t(reader.image.height))) return false;
    return png_image_finish_read(&reader.image, nullptr, out.pixels.data(), png_int_32(out.width) * 4,
                                 nullptr) != 0;
}
