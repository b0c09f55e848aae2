// WebP through libwebp; its decoder scales while decoding, which gives the reduced decoding. Of an
// animation only the first frame is shown, placed on the animation's canvas.
#include "imaging/exif_orientation.h"
#include "imaging/picture_codecs.h"

#include <cstring>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

namespace {

bool isAnimated(ByteView bytes)
{
    WebPBitstreamFeatures features;
    return WebPGetFeatures(bytes.data(), bytes.size(), &features) == VP8_STATUS_OK && features.has_animation;
}

// The first frame of an animation on a transparent canvas of the animation's size.
bool decodeFirstFrame(ByteView bytes, Image& out)
{
    WebPData data = {bytes.data(), bytes.size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (demux == nullptr) return false;
    bool ok = false;
    int32_t width = int32_t(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
    int32_t height = int32_t(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
    WebPIterator frame;
    if (allocatePicture(out, width, height) && WebPDemuxGetFrame(demux, 1, &frame)) {
        if (frame.x_offset >= 0 && frame.y_offset >= 0 && frame.width > 0 && frame.height > 0 &&
            frame.x_offset + frame.width <= width && frame.y_offset + frame.height <= height) {
            std::vector<uint8_t> pixels(std::size_t(frame.width) * std::size_t(frame.height) * 4);
            ok = WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, pixels.data(), pixels.size(),
                                    frame.width * 4) != nullptr;
            for (int32_t y = 0; ok && y < frame.height; ++y)
                std::memcpy(&out.pixels[(std::size_t(frame.y_offset + y) * std::size_t(width) +
                                         std::size_t(frame.x_offset)) *
                                        4],
                            &pixels[std::size_t(y) * std::size_t(frame.width) * 4],
                            std::size_t(frame.width) * 4);
        }
        WebPDemuxReleaseIterator(&frame);
    }
    WebPDemuxDelete(demux);
    return ok;
}

} // namespace

bool readWebpInfo(ByteView bytes, PictureInfo& info)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return false;
    info.width = features.width;
    info.height = features.height;
    info.orientation = webpOrientation(bytes);
    return true;
}

bool closestWebpSize(ByteView bytes, int32_t& width, int32_t& height)
{
    // A still picture scales to any size while it decodes; an animation only at its own size.
    return !isAnimated(bytes) && width >= 1 && height >= 1;
}

bool decodeWebp(ByteView bytes, int32_t width, int32_t height, Image& out)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) return false;
    // The area limit applies to the output: allocatePicture checks it on the size decoded.
    if (!pictureSidesAllowed(config.input.width, config.input.height)) return false;
    if (config.input.has_animation)
        return width == config.input.width && height == config.input.height && decodeFirstFrame(bytes, out);
    if (!allocatePicture(out, width, height)) return false;
    if (width != config.input.width || height != config.input.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    // Decode straight into our buffer; libwebp then owns nothing that needs freeing.
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.pixels.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = out.pixels.size();
    bool ok = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    return ok;
}
