// TIFF through libtiff's RGBA reader, from memory, with libtiff's messages kept off the terminal.
// The reader is asked for the stored row order, so the orientation is applied once, by decodePhoto.
#include "imaging/exif_orientation.h"
#include "imaging/picture_codecs.h"

#include <cstdarg>
#include <cstring>
#include <tiffio.h>

namespace {

struct MemoryFile
{
    ByteView bytes;
    toff_t at = 0;
};

tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->at >= file->bytes.size()) return 0;
    toff_t left = file->bytes.size() - file->at;
    toff_t count = toff_t(size) < left ? toff_t(size) : left;
    std::memcpy(buffer, file->bytes.data() + file->at, std::size_t(count));
    file->at += count;
    return tmsize_t(count);
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? toff_t(file->bytes.size()) : 0;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return toff_t(-1);
    file->at = base + offset;
    return file->at;
}

int closeNothing(thandle_t)
{
    return 0;
}
toff_t memorySize(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

int quietHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffReader
{
    MemoryFile memory;
    TIFF* tiff = nullptr;
    explicit TiffReader(ByteView bytes)
    {
        memory.bytes = bytes;
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr) return;
        TIFFOpenOptionsSetErrorHandlerExtR(options, quietHandler, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, quietHandler, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(maxPicturePixels) * 4);
        tiff = TIFFClientOpenExt("picture", "rm", &memory, readMemory, writeNothing, seekMemory, closeNothing,
                                 memorySize, nullptr, nullptr, options);
        TIFFOpenOptionsFree(options);
    }
    ~TiffReader()
    {
        if (tiff != nullptr) TIFFClose(tiff);
    }
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    bool size(uint32_t& width, uint32_t& height)
    {
        return tiff != nullptr && TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 &&
               TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1;
    }
};

} // namespace

bool readTiffInfo(ByteView bytes, PictureInfo& info)
{
    TiffReader reader(bytes);
    uint32_t width = 0, height = 0;
    if (!reader.size(width, height) || !pictureSizeAllowed(width, height)) return false;
    info.width = int32_t(width);
    info.height = int32_t(height);
    info.orientation = tiffBlockOrientation(bytes);
    return true;
}

bool decodeTiff(ByteView bytes, Image& out)
{
    TiffReader reader(bytes);
    uint32_t width = 0, height = 0;
    if (!reader.size(width, height) || !pictureSizeAllowed(width, height)) return false;
    char message[1024] = {};
    if (TIFFRGBAImageOK(reader.tiff, message) != 1) return false;
    TIFFRGBAImage image;
    if (TIFFRGBAImageBegin(&image, reader.tiff, 1, message) != 1) return false;
    // Asking for the stored orientation makes the reader flip nothing.
    image.req_orientation = image.orientation;
    bool ok = allocatePicture(out, int32_t(width), int32_t(height));
    if (ok) {
        static_assert(sizeof(uint32_t) == 4);
        auto* raster = reinterpret_cast<uint32_t*>(out.pixels.data());
        ok = TIFFRGBAImageGet(&image, raster, width, height) == 1;
        if (ok) {
            // The reader packs each pixel as one number; spell it out as R, G, B, A bytes.
            for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
                uint8_t* p = out.pixels.data() + i * 4;
                uint32_t packed;
                std::memcpy(&packed, p, 4);
                p[0] = uint8_t(TIFFGetR(packed));
                p[1] = uint8_t(TIFFGetG(packed));
                p[2] = uint8_t(TIFFGetB(packed));
                p[3] = uint8_t(TIFFGetA(packed));
            }
            // The RGBA reader hands out associated (premultiplied) alpha.
            unpremultiplyPixels(out);
        }
    }
    TIFFRGBAImageEnd(&image);
    return ok;
}
