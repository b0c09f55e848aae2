// JPEG XR through libjxr's glue layer. libjxr reads damaged bit streams out of bounds, so the
// container is checked here first and libjxr itself only ever runs in a helper process.
// Pictures of 8 bits per channel (grey, RGB and BGR with or without alpha) are read; wider and
// floating-point formats are refused.
#include "imaging/exif_orientation.h"
#include "imaging/isolated_call.h"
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
    {&GUID_PKPixelFormat24bppRGB, 3, 0, 1, 2, -1, false},
    {&GUID_PKPixelFormat24bppBGR, 3, 2, 1, 0, -1, false},
    {&GUID_PKPixelFormat32bppRGB, 4, 0, 1, 2, -1, false},
    {&GUID_PKPixelFormat32bppBGR, 4, 2, 1, 0, -1, false},
    {&GUID_PKPixelFormat32bppRGBA, 4, 0, 1, 2, 3, false},
    {&GUID_PKPixelFormat32bppBGRA, 4, 2, 1, 0, 3, false},
    {&GUID_PKPixelFormat32bppPRGBA, 4, 0, 1, 2, 3, true},
    {&GUID_PKPixelFormat32bppPBGRA, 4, 2, 1, 0, 3, true},
    {&GUID_PKPixelFormat8bppGray, 1, 0, 0, 0, -1, false},
};

constexpr uint16_t imageOffsetTag = 0xBCC0, imageByteCountTag = 0xBCC1;
constexpr uint16_t alphaOffsetTag = 0xBCC2, alphaByteCountTag = 0xBCC3;

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// The container's first IFD must point at image data (and alpha data, when it has any) that lies
// wholly inside the file; a cut or damaged container never reaches libjxr.
bool containerIsWhole(ByteView bytes)
{
    if (bytes.size() < 8) return false;
    uint32_t ifd = le32(bytes.data() + 4);
    if (ifd > bytes.size() || bytes.size() - ifd < 2) return false;
    uint16_t count = le16(bytes.data() + ifd);
    if ((bytes.size() - ifd - 2) / 12 < count) return false;
    uint64_t values[4] = {0, 0, 0, 0};
    bool seen[4] = {false, false, false, false};
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes.data() + ifd + 2 + std::size_t(i) * 12;
        uint16_t tag = le16(entry), type = le16(entry + 2);
        if (tag < imageOffsetTag || tag > alphaByteCountTag) continue;
        uint64_t value = type == 3 ? le16(entry + 8) : type == 4 ? le32(entry + 8) : UINT64_MAX;
        values[tag - imageOffsetTag] = value;
        seen[tag - imageOffsetTag] = true;
    }
    if (!seen[0] || !seen[1] || values[1] == 0) return false;
    if (values[0] > bytes.size() || bytes.size() - values[0] < values[1]) return false;
    if (seen[2] || seen[3])
        if (!seen[2] || !seen[3] || values[2] > bytes.size() || bytes.size() - values[2] < values[3])
            return false;
    return true;
}

// libjxr's decoder over a writable copy of the bytes; used only inside the child process.
struct JxrReader
{
    std::vector<uint8_t> copy;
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

// In the helper: decode into straight RGBA of exactly width x height at target.
bool decodeInHelper(ByteView bytes, int32_t width, int32_t height, uint8_t* target)
{
    JxrReader reader(bytes);
    int32_t actualWidth = 0, actualHeight = 0;
    if (!reader.size(actualWidth, actualHeight) || actualWidth != width || actualHeight != height)
        return false;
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
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = stored.data() + std::size_t(y) * stride;
        uint8_t* row = target + std::size_t(y) * std::size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x, source += layout->bytesPerPixel, row += 4) {
            row[0] = source[layout->red];
            row[1] = source[layout->green];
            row[2] = source[layout->blue];
            row[3] = layout->alpha >= 0 ? source[layout->alpha] : 255;
        }
    }
    if (layout->premultiplied) unpremultiplyBytes(target, std::size_t(width) * std::size_t(height) * 4);
    return true;
}

// The helper's requests: a mode byte ('s' for the size, 'd' to decode), the width and height to
// decode at (4 bytes each, this machine's order), then the file's bytes.
constexpr const char* jxrHelperMarker = "--nuvra-jpeg-xr-helper";
constexpr std::size_t requestHeaderBytes = 9;

bool serveJxrRequest(ByteView request, std::vector<uint8_t>& answer)
{
    if (request.size() < requestHeaderBytes) return false;
    int32_t width = 0, height = 0;
    std::memcpy(&width, request.data() + 1, 4);
    std::memcpy(&height, request.data() + 5, 4);
    ByteView bytes = request.subspan(requestHeaderBytes);
    if (request[0] == 's') {
        JxrReader reader(bytes);
        if (!reader.size(width, height)) return false;
        answer.resize(8);
        std::memcpy(answer.data(), &width, 4);
        std::memcpy(answer.data() + 4, &height, 4);
        return true;
    }
    if (request[0] != 'd' || !pictureSizeAllowed(width, height)) return false;
    answer.resize(std::size_t(width) * std::size_t(height) * 4);
    return decodeInHelper(bytes, width, height, answer.data());
}

std::vector<uint8_t> helperRequest(char mode, int32_t width, int32_t height, ByteView bytes)
{
    std::vector<uint8_t> request(requestHeaderBytes + bytes.size());
    request[0] = uint8_t(mode);
    std::memcpy(request.data() + 1, &width, 4);
    std::memcpy(request.data() + 5, &height, 4);
    std::memcpy(request.data() + requestHeaderBytes, bytes.data(), bytes.size());
    return request;
}

// Before main: a process started as the JPEG XR helper serves its one request and ends here.
__attribute__((constructor)) void startAsJxrHelper()
{
    serveAsHelperProcess(jxrHelperMarker, serveJxrRequest);
}

} // namespace

bool readJxrInfo(ByteView bytes, PictureInfo& info)
{
    if (!containerIsWhole(bytes)) return false;
    uint8_t size[8] = {};
    std::vector<uint8_t> request = helperRequest('s', 0, 0, bytes);
    if (!runInHelperProcess(jxrHelperMarker, ByteView(request.data(), request.size()), size, sizeof size))
        return false;
    std::memcpy(&info.width, size, 4);
    std::memcpy(&info.height, size + 4, 4);
    info.orientation = tiffBlockOrientation(bytes);
    return true;
}

bool decodeJxr(ByteView bytes, int32_t width, int32_t height, Image& out)
{
    if (!containerIsWhole(bytes) || !allocatePicture(out, width, height)) return false;
    std::vector<uint8_t> request = helperRequest('d', width, height, bytes);
    return runInHelperProcess(jxrHelperMarker, ByteView(request.data(), request.size()), out.pixels.data(),
                              out.pixels.size());
}
