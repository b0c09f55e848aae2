// Encoders and byte surgery for the decoding tests.
#include "picture_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <iterator>
#include <libheif/heif.h>
#include <map>
#include <png.h>
#include <stdlib.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <webp/encode.h>

Image flatPicture(int32_t width, int32_t height, Rgba colour)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        std::memcpy(&image.pixels[i], colour.data(), 4);
    return image;
}

Image quadrantPicture(int32_t width, int32_t height)
{
    Image image = flatPicture(width, height, quadrantWhite);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            bool top = y < height / 2, left = x < width / 2;
            const Rgba& c =
                top ? (left ? quadrantRed : quadrantGreen) : (left ? quadrantBlue : quadrantWhite);
            std::memcpy(&image.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4], c.data(),
                        4);
        }
    return image;
}

Rgba pixelAt(const Image& image, int32_t x, int32_t y)
{
    Rgba p;
    std::memcpy(p.data(), &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4], 4);
    return p;
}

bool nearColour(Rgba actual, Rgba expected, int tolerance)
{
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(actual[std::size_t(c)]) - int(expected[std::size_t(c)])) > tolerance) return false;
    return true;
}

Bytes encodeJpeg(const Image& image, int quality)
{
    tjhandle compressor = tjInitCompress();
    unsigned char* data = nullptr;
    unsigned long size = 0;
    Bytes bytes;
    if (tjCompress2(compressor, image.pixels.data(), image.width, image.width * 4, image.height, TJPF_RGBA,
                    &data, &size, TJSAMP_444, quality, 0) == 0)
        bytes.assign(data, data + size);
    tjFree(data);
    tjDestroy(compressor);
    return bytes;
}

Bytes greyJpegOfAnySize(uint16_t width, uint16_t height)
{
    Bytes b = {0xFF, 0xD8};
    auto segment = [&b](uint8_t marker, const Bytes& body) {
        const std::size_t length = body.size() + 2;
        b.insert(b.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length & 0xFF)});
        b.insert(b.end(), body.begin(), body.end());
    };
    Bytes quantisation(65, 1);
    quantisation[0] = 0; // 8-bit table 0
    segment(0xDB, quantisation);
    segment(0xC0, {8, uint8_t(height >> 8), uint8_t(height & 0xFF), uint8_t(width >> 8), uint8_t(width & 0xFF),
                   1, 1, 0x11, 0});
    // One code of length 1 ("0") in each table: DC difference category 0, and end of block.
    Bytes oneCode(18, 0);
    oneCode[1] = 1;
    segment(0xC4, oneCode); // oneCode[0] = 0x00: DC table 0
    oneCode[0] = 0x10;
    segment(0xC4, oneCode); // AC table 0
    segment(0xDA, {1, 1, 0x00, 0, 63, 0});
    const std::size_t blocks = std::size_t((width + 7) / 8) * std::size_t((height + 7) / 8);
    const std::size_t bits = blocks * 2;
    b.insert(b.end(), bits / 8, 0x00);
    if (bits % 8 != 0) b.push_back(uint8_t(0xFF >> (bits % 8))); // padded with one-bits
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

Bytes encodePng(const Image& image)
{
    return encodePngAs(image, PNG_FORMAT_RGBA);
}

Bytes encodePngAs(const Image& image, uint32_t format)
{
    png_image info;
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    info.width = png_uint_32(image.width);
    info.height = png_uint_32(image.height);
    info.format = format;
    // The RGBA bytes rewritten in the stored format: RGB drops alpha; linear widens each channel.
    std::vector<uint8_t> rgb;
    std::vector<uint16_t> wide;
    const void* pixels = image.pixels.data();
    if (format == PNG_FORMAT_RGB) {
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            if (i % 4 != 3) rgb.push_back(image.pixels[i]);
        pixels = rgb.data();
    } else if (format == PNG_FORMAT_LINEAR_RGB_ALPHA) {
        for (uint8_t byte : image.pixels)
            wide.push_back(uint16_t(byte * 257));
        pixels = wide.data();
    }
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&info, nullptr, &size, 0, pixels, 0, nullptr);
    Bytes bytes(size);
    if (png_image_write_to_memory(&info, bytes.data(), &size, 0, pixels, 0, nullptr) == 0) return {};
    bytes.resize(size);
    return bytes;
}

Bytes encodeWebp(const Image& image, bool lossless)
{
    uint8_t* data = nullptr;
    std::size_t size =
        lossless
            ? WebPEncodeLosslessRGBA(image.pixels.data(), image.width, image.height, image.width * 4, &data)
            : WebPEncodeRGBA(image.pixels.data(), image.width, image.height, image.width * 4, 90.0f, &data);
    Bytes bytes(data, data + size);
    WebPFree(data);
    return bytes;
}

namespace {

void put24(Bytes& b, uint32_t v)
{
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
}

void putChunk(Bytes& b, const char* type, const Bytes& payload)
{
    b.insert(b.end(), type, type + 4);
    uint32_t size = uint32_t(payload.size());
    b.insert(b.end(), {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)});
    b.insert(b.end(), payload.begin(), payload.end());
    if (size & 1) b.push_back(0);
}

// One frame: its placement and the image chunk of a lossless still encoding (after its RIFF header).
Bytes animationFrame(const Image& image, int32_t x, int32_t y)
{
    Bytes frame;
    put24(frame, uint32_t(x / 2));
    put24(frame, uint32_t(y / 2));
    put24(frame, uint32_t(image.width - 1));
    put24(frame, uint32_t(image.height - 1));
    put24(frame, 100); // milliseconds
    frame.push_back(0);
    Bytes still = encodeWebp(image, true);
    frame.insert(frame.end(), still.begin() + 12, still.end());
    return frame;
}

} // namespace

Bytes encodeAnimatedWebp(int32_t canvasWidth, int32_t canvasHeight, const Image& first, int32_t x, int32_t y,
                         const Image& second)
{
    Bytes header = {0x12, 0, 0, 0}; // animation and alpha flags
    put24(header, uint32_t(canvasWidth - 1));
    put24(header, uint32_t(canvasHeight - 1));
    Bytes body = {'W', 'E', 'B', 'P'};
    putChunk(body, "VP8X", header);
    putChunk(body, "ANIM", Bytes{0, 0, 0, 0, 0, 0});
    putChunk(body, "ANMF", animationFrame(first, x, y));
    putChunk(body, "ANMF", animationFrame(second, 0, 0));
    Bytes riff = {'R', 'I', 'F', 'F'};
    uint32_t size = uint32_t(body.size());
    riff.insert(riff.end(), {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)});
    riff.insert(riff.end(), body.begin(), body.end());
    return riff;
}

namespace {

int appendGifBytes(GifFileType* file, const GifByteType* data, int length)
{
    auto* bytes = static_cast<Bytes*>(file->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

heif_error appendHeifBytes(heif_context*, const void* data, size_t size, void* user)
{
    auto* bytes = static_cast<Bytes*>(user);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

void put16(Bytes& b, uint16_t v, bool little)
{
    if (little)
        b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    else
        b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
}

void put32(Bytes& b, uint32_t v, bool little)
{
    if (little)
        b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    else
        b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

} // namespace

Bytes encodeGif(const Image& image)
{
    // A palette of the picture's colours; index 0 is kept for transparency.
    std::map<uint32_t, int> indexOf;
    std::vector<GifColorType> colours(1, GifColorType{0, 0, 0});
    std::vector<GifPixelType> indexes(std::size_t(image.width) * std::size_t(image.height));
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const uint8_t* p = &image.pixels[i * 4];
        if (p[3] == 0) continue;
        uint32_t key = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        auto found = indexOf.find(key);
        if (found == indexOf.end() && colours.size() < 256) {
            found = indexOf.emplace(key, int(colours.size())).first;
            colours.push_back(GifColorType{p[0], p[1], p[2]});
        }
        indexes[i] = GifPixelType(found == indexOf.end() ? 0 : found->second);
    }
    colours.resize(256, GifColorType{0, 0, 0});
    Bytes bytes;
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, appendGifBytes, &error);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, image.width, image.height, 8, 0, map);
    GifByteType control[4] = {0x01, 0, 0, 0}; // transparent colour flag, no delay, index 0
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutImageDesc(file, 0, 0, image.width, image.height, false, nullptr);
    for (int32_t y = 0; y < image.height; ++y)
        EGifPutLine(file, &indexes[std::size_t(y) * std::size_t(image.width)], image.width);
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return bytes;
}

Bytes encodeTiff(const Image& image, const std::string& scratchPath, int orientation)
{
    TIFF* tiff = TIFFOpen(scratchPath.c_str(), "w");
    if (tiff == nullptr) return {};
    uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    for (int32_t y = 0; y < image.height; ++y)
        TIFFWriteScanline(tiff,
                          const_cast<uint8_t*>(&image.pixels[std::size_t(y) * std::size_t(image.width) * 4]),
                          uint32_t(y), 0);
    TIFFClose(tiff);
    return readFileBytes(scratchPath);
}

Bytes encodeBmp(const Image& image, int kind)
{
    const bool little = true;
    const bool runLength = kind == 3 || kind == 4;
    int bits = kind == 0 ? 24 : kind == 1 ? 32 : kind == 4 ? 4 : 8;
    uint32_t infoSize = kind == 1 ? 124 : 40;
    std::vector<uint32_t> palette;
    auto indexOf = [&](const uint8_t* p) {
        uint32_t bgr = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        auto found = std::find(palette.begin(), palette.end(), bgr);
        if (found != palette.end()) return uint8_t(found - palette.begin());
        palette.push_back(bgr);
        return uint8_t(palette.size() - 1);
    };
    // The pixel data, rows bottom-up except for the 32-bit kind.
    Bytes data;
    uint32_t stride = (uint32_t(image.width) * uint32_t(bits) + 31) / 32 * 4;
    for (int32_t row = 0; row < image.height; ++row) {
        int32_t y = kind == 1 ? row : image.height - 1 - row;
        const uint8_t* line = &image.pixels[std::size_t(y) * std::size_t(image.width) * 4];
        std::size_t start = data.size();
        if (runLength) {
            // Runs of one index, at most 255 long, then the end-of-line mark.
            for (int32_t x = 0; x < image.width;) {
                uint8_t index = indexOf(line + std::size_t(x) * 4);
                int32_t run = 1;
                while (x + run < image.width && run < 255 &&
                       indexOf(line + std::size_t(x + run) * 4) == index)
                    ++run;
                data.insert(data.end(), {uint8_t(run), uint8_t(kind == 3 ? index : (index << 4) | index)});
                x += run;
            }
            data.insert(data.end(), {0, 0});
            continue;
        }
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = line + std::size_t(x) * 4;
            if (kind == 0) data.insert(data.end(), {p[2], p[1], p[0]});
            if (kind == 1) data.insert(data.end(), {p[2], p[1], p[0], p[3]});
            if (kind == 2) data.push_back(indexOf(p));
        }
        data.resize(start + stride, 0);
    }
    if (runLength) data.insert(data.end(), {0, 1}); // end of picture
    uint32_t offset = 14 + infoSize + uint32_t(palette.size()) * 4;
    Bytes b = {'B', 'M'};
    put32(b, offset + uint32_t(data.size()), little);
    put32(b, 0, little);
    put32(b, offset, little);
    put32(b, infoSize, little);
    put32(b, uint32_t(image.width), little);
    put32(b, kind == 1 ? uint32_t(-image.height) : uint32_t(image.height), little);
    put16(b, 1, little);
    put16(b, uint16_t(bits), little);
    put32(b, kind == 1 ? 3 : kind == 3 ? 1 : kind == 4 ? 2 : 0, little); // the compression
    put32(b, uint32_t(data.size()), little);
    put32(b, 2835, little);
    put32(b, 2835, little);
    put32(b, uint32_t(palette.size()), little);
    put32(b, 0, little);
    if (kind == 1) {
        put32(b, 0x00FF0000, little);
        put32(b, 0x0000FF00, little);
        put32(b, 0x000000FF, little);
        put32(b, 0xFF000000, little);
        b.resize(14 + infoSize, 0);
    }
    for (uint32_t colour : palette)
        put32(b, colour, little);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes encodeAvif(const Image& image, int orientation)
{
    Bytes bytes;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    heif_image_handle* handle = nullptr;
    bool ok =
        heif_context_get_encoder_for_format(context, heif_compression_AV1, &encoder).code == heif_error_Ok;
    ok = ok && heif_image_create(image.width, image.height, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                                 &picture)
                       .code == heif_error_Ok;
    ok = ok && heif_image_add_plane(picture, heif_channel_interleaved, image.width, image.height, 8).code ==
                   heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        for (int32_t y = 0; y < image.height; ++y)
            std::memcpy(plane + std::size_t(y) * std::size_t(stride),
                        &image.pixels[std::size_t(y) * std::size_t(image.width) * 4],
                        std::size_t(image.width) * 4);
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->image_orientation = heif_orientation(orientation);
        ok = heif_context_encode_image(context, picture, encoder, options, &handle).code == heif_error_Ok;
        heif_encoding_options_free(options);
    }
    heif_writer writer{1, appendHeifBytes};
    if (ok) ok = heif_context_write(context, &writer, &bytes).code == heif_error_Ok;
    if (handle != nullptr) heif_image_handle_release(handle);
    if (picture != nullptr) heif_image_release(picture);
    if (encoder != nullptr) heif_encoder_release(encoder);
    heif_context_free(context);
    return ok ? bytes : Bytes{};
}

Bytes exifBlock(bool littleEndian, uint16_t type, uint32_t value)
{
    Bytes b;
    b.insert(b.end(), littleEndian ? std::initializer_list<uint8_t>{'I', 'I'}
                                   : std::initializer_list<uint8_t>{'M', 'M'});
    put16(b, 42, littleEndian);
    put32(b, 8, littleEndian);
    put16(b, 1, littleEndian); // one entry
    put16(b, 0x0112, littleEndian);
    put16(b, type, littleEndian);
    put32(b, 1, littleEndian);
    if (type == 3) {
        put16(b, uint16_t(value), littleEndian);
        put16(b, 0, littleEndian);
    } else {
        put32(b, value, littleEndian);
    }
    put32(b, 0, littleEndian); // no next IFD
    return b;
}

Bytes withExif(const Bytes& jpeg, const Bytes& exif)
{
    Bytes segment = {0xFF, 0xE1};
    std::size_t length = 2 + 6 + exif.size();
    segment.push_back(uint8_t(length >> 8));
    segment.push_back(uint8_t(length));
    const char prefix[6] = {'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), prefix, prefix + 6);
    segment.insert(segment.end(), exif.begin(), exif.end());
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
