// JPEG through TurboJPEG: header, reduced decoding by its scaling factors, and CMYK pictures turned
// into RGB (Adobe-marked ones store inverted ink values).
#include "imaging/decoder_thread_state.h"
#include "imaging/exif_orientation.h"
#include "imaging/picture_codecs.h"

#include <cstring>
#include <turbojpeg.h>

namespace {

struct JpegHeader
{
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
};

// libjpeg reports damaged or missing image data as warnings and fills the rest with grey: such a
// picture is a failure. Its other warnings (stray bytes between segments, which many cameras write,
// a bad ICC segment, an odd progression order) leave the pixels sound.
bool harmlessWarning(tjhandle decoder)
{
    const char* text = tjGetErrorStr2(decoder);
    if (tjGetErrorCode(decoder) != TJERR_WARNING || text == nullptr) return false;
    static const char* const damage[] = {"remature end", "bad Huffman code", "bad arithmetic code",
                                         "found marker", "too many scanlines"};
    for (const char* phrase : damage)
        if (std::strstr(text, phrase) != nullptr) return false;
    return true;
}

// After a failed call the decompressor can keep state from the damaged file (its tables, its error
// flag) that makes the next, sound file fail too; the thread gets a fresh one instead.
bool judgeFailure(tjhandle decoder)
{
    bool harmless = harmlessWarning(decoder);
    DecoderThreadState& state = decoderThreadState();
    tjDestroy(state.factory);
    state.factory = tjInitDecompress();
    return harmless;
}

bool readHeader(ByteView bytes, JpegHeader& header)
{
    tjhandle decoder = decoderThreadState().factory;
    if (decoder == nullptr || bytes.empty()) return false;
    return tjDecompressHeader3(decoder, bytes.data(), static_cast<unsigned long>(bytes.size()), &header.width,
                               &header.height, &header.subsampling, &header.colourspace) == 0 ||
           judgeFailure(decoder);
}

// Photoshop and most other writers of CMYK JPEGs mark them with an "Adobe" APP14 segment and store
// the ink values inverted.
bool hasAdobeSegment(ByteView bytes)
{
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return false;
        std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > bytes.size()) return false;
        if (marker == 0xEE && length >= 2 + 5 && std::memcmp(bytes.data() + at + 4, "Adobe", 5) == 0)
            return true;
        at += 2 + length;
    }
    return false;
}

void cmykToRgba(Image& image, bool inverted)
{
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        uint8_t* p = &image.pixels[i];
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // With inverted values, c is the amount of red left by the cyan ink, and k the light left.
        p[0] = uint8_t((c * k + 127) / 255);
        p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((y * k + 127) / 255);
        p[3] = 255;
    }
}

} // namespace

bool readJpegInfo(ByteView bytes, PictureInfo& info)
{
    JpegHeader header;
    if (!readHeader(bytes, header)) return false;
    info.width = header.width;
    info.height = header.height;
    info.orientation = jpegOrientation(bytes);
    return true;
}

bool closestJpegSize(ByteView bytes, const PictureInfo& info, int32_t& width, int32_t& height)
{
    (void)bytes;
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    if (factors == nullptr || count <= 0) return false;
    int bestWidth = 0, bestHeight = 0;
    double bestScale = 0.0;
    for (int i = 0; i < count; ++i) {
        int scaledWidth = TJSCALED(info.width, factors[i]);
        int scaledHeight = TJSCALED(info.height, factors[i]);
        if (scaledWidth < width || scaledHeight < height) continue;
        double scale = double(factors[i].num) / double(factors[i].denom);
        if (bestWidth == 0 || scale < bestScale) {
            bestScale = scale;
            bestWidth = scaledWidth;
            bestHeight = scaledHeight;
        }
    }
    if (bestWidth == 0) return false;
    width = bestWidth;
    height = bestHeight;
    return true;
}

bool decodeJpeg(ByteView bytes, int32_t width, int32_t height, Image& out)
{
    JpegHeader header;
    // The area limit applies to the output: allocatePicture checks it on the size decoded.
    if (!readHeader(bytes, header) || !pictureSidesAllowed(header.width, header.height)) return false;
    if (!allocatePicture(out, width, height)) return false;
    bool cmyk = header.colourspace == TJCS_CMYK || header.colourspace == TJCS_YCCK;
    tjhandle decoder = decoderThreadState().factory;
    int result = tjDecompress2(decoder, bytes.data(), static_cast<unsigned long>(bytes.size()),
                               out.pixels.data(), width, width * 4, height, cmyk ? TJPF_CMYK : TJPF_RGBA, 0);
    if (result != 0 && !judgeFailure(decoder)) return false;
    // TurboJPEG picks the largest scale that fits; the caller asked for one of its exact sizes.
    tjscalingfactor* factors = nullptr;
    int count = 0;
    factors = tjGetScalingFactors(&count);
    bool exact = false;
    for (int i = 0; factors != nullptr && i < count; ++i)
        if (TJSCALED(header.width, factors[i]) == width && TJSCALED(header.height, factors[i]) == height)
            exact = true;
    if (!exact) return false;
    if (cmyk) cmykToRgba(out, hasAdobeSegment(bytes));
    return true;
}
