// WebP through libwebp; its decoder scales while decoding, which gives the reduced decoding.
// Only still pictures: an animated WebP is refused by the simple decoder.
#include "imaging/exif_orientation.h"
#include "imaging/picture_codecs.h"

#include <webp/decode.h>

bool readWebpInfo(ByteView bytes, PictureInfo& info)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return false;
    info.width = features.width;
    info.height = features.height;
    info.orientation = webpOrientation(bytes);
    return true;
}

bool decodeWebp(ByteView bytes, int32_t width, int32_t height, Image& out)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) return false;
    if (!pictureSizeAllowed(config.input.width, config.input.height)) return false;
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
