// JPEG XR through libjxr's glue layer, from memory. Pictures of 8 bits per channel (grey, RGB and
// BGR with or without alpha) are read; wider and floating-point formats are refused.
#include "imaging/exif_orientation.h"
#include "imaging/picture_codecs.h"

#include <cstring>
#include <vector>

#include <JXRGlue.h>

namespace {

// The stored pixel layouts we turn into RGBA, with their byte order.
struct JxrLayout
{
    const PKPixelFormatGUID* format;
    int bytesPerPixel;
    int red, green, blue; // byte offsets
    int alpha;            // byte offset, or -1 when opaque
    bool premultiplied;
};

const JxrLayout jxrLayouts[] = {
    {&GUID_PKPixelFormat24bppRGB, 3, 0, 1, 2, -1, false},  {&GUID_PKPixelFormat24bppBGR, 3, 2, 1, 0, -1, false},
    {&GUID_PKPixelFormat32bppRGB, 4, 0, 1, 2, -1, false},  {&GUID_PKPixelFormat32bppBGR, 4, 2, 1, 0, -1, false},
    {&GUID_PKPixelFormat32bppRGBA, 4, 0, 1, 2, 3, false},  {&GUID_PKPixelFormat32bppBGRA, 4, 2, 1, 0, 3, false},
    {&GUID_PKPixelFormat32bppPRGBA, 4, 0, 1, 2, 3, true},  {&GUID_PKPixelFormat32bppPBGRA, 4, 2, 1, 0, 3, true},
    {&GUID_PKPixelFormat8bppGray, 1, 0, 0, 0, -1, false},
};

struct JxrReader
{
    std::vector<uint8_t> copy; // the library's stream wants writable memory
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
    bool ready = false;

    explicit JxrReader(ByteView bytes) : copy(bytes.begin(), bytes.end())
    {
        if (copy.empty() || CreateWS_Memory(&stream, copy.data(), copy.size()) < 0) return;
        if (PKImageDecode_Create_WMP(&decoder) < 0 || decoder == nullptr) return;
        ready = decoder->Initialize(decoder, stream) >= 0;
    }
    ~JxrReader()
    {
        if (decoder != nullptr) decoder->Release(&decoder);
        if (stream != nullptr) CloseWS_Memory(&stream);
    }
    JxrReader(const JxrReader&) = delete;
    JxrReader& operator=(const JxrReader&) = delete;

    bool size(int32_t& width, int32_t& height)
    {
        I32 w = 0, h = 0;
        if (!ready || decoder->GetSize(decoder, &w, &h) < 0) return false;
        width = w;
        height = h;
        return true;
    }
};

} // namespace

bool readJxrInfo(ByteView bytes, PictureInfo& info)
{
    JxrReader reader(bytes);
    if (!reader.size(info.width, info.height)) return false;
    info.orientation = tiffBlockOrientation(bytes);
    return true;
}

bool decodeJxr(ByteView bytes, Image& out)
{
    JxrReader reader(bytes);
    int32_t width = 0, height = 0;
    if (!reader.size(width, height) || !pictureSizeAllowed(width, height)) return false;
    PKPixelFormatGUID format;
    if (reader.decoder->GetPixelFormat(reader.decoder, &format) < 0) return false;
    const JxrLayout* layout = nullptr;
    for (const JxrLayout& candidate : jxrLayouts)
        if (IsEqualGUID(format, *candidate.format)) layout = &candidate;
    if (layout == nullptr) return false;
    // The decoder works in macroblocks of 16 x 16; give it whole ones to write into.
    std::size_t paddedWidth = (std::size_t(width) + 15) / 16 * 16;
    std::size_t paddedHeight = (std::size_t(height) + 15) / 16 * 16;
    std::size_t stride = paddedWidth * std::size_t(layout->bytesPerPixel);
    std::vector<uint8_t> stored(stride * paddedHeight);
    PKRect rect = {0, 0, width, height};
    if (reader.decoder->Copy(reader.decoder, &rect, stored.data(), U32(stride)) < 0) return false;
    if (!allocatePicture(out, width, height)) return false;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = stored.data() + std::size_t(y) * stride;
        uint8_t* target = out.pixels.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x, source += layout->bytesPerPixel, target += 4) {
            target[0] = source[layout->red];
            target[1] = source[layout->green];
            target[2] = source[layout->blue];
            target[3] = layout->alpha >= 0 ? source[layout->alpha] : 255;
        }
    }
    if (layout->premultiplied) unpremultiplyPixels(out);
    return true;
}
