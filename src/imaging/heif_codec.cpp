// HEIF and AVIF through libheif, which applies the stored rotation and mirroring itself; so the
// orientation of these pictures counts as 1 and the size reported is the size as displayed.
#include "imaging/picture_codecs.h"

#include <cstring>
#include <libheif/heif.h>

namespace {

struct HeifReader
{
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;

    explicit HeifReader(ByteView bytes)
    {
        context = heif_context_alloc();
        if (context == nullptr || bytes.empty()) return;
        heif_context_set_maximum_image_size_limit(context, maxPictureSide);
        if (heif_context_read_from_memory_without_copy(context, bytes.data(), bytes.size(), nullptr).code !=
            heif_error_Ok)
            return;
        if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok) handle = nullptr;
    }
    ~HeifReader()
    {
        if (handle != nullptr) heif_image_handle_release(handle);
        if (context != nullptr) heif_context_free(context);
    }
    HeifReader(const HeifReader&) = delete;
    HeifReader& operator=(const HeifReader&) = delete;
};

struct HeifImage
{
    heif_image* image = nullptr;
    HeifImage() = default;
    ~HeifImage()
    {
        if (image != nullptr) heif_image_release(image);
    }
    HeifImage(const HeifImage&) = delete;
    HeifImage& operator=(const HeifImage&) = delete;
};

} // namespace

bool readHeifInfo(ByteView bytes, PictureInfo& info)
{
    HeifReader reader(bytes);
    if (reader.handle == nullptr) return false;
    info.width = heif_image_handle_get_width(reader.handle);
    info.height = heif_image_handle_get_height(reader.handle);
    return true;
}

bool decodeHeif(ByteView bytes, Image& out)
{
    HeifReader reader(bytes);
    if (reader.handle == nullptr) return false;
    if (!pictureSizeAllowed(heif_image_handle_get_width(reader.handle),
                            heif_image_handle_get_height(reader.handle)))
        return false;
    HeifImage decoded;
    if (heif_decode_image(reader.handle, &decoded.image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
            .code != heif_error_Ok)
        return false;
    int width = heif_image_get_width(decoded.image, heif_channel_interleaved);
    int height = heif_image_get_height(decoded.image, heif_channel_interleaved);
    if (heif_image_get_bits_per_pixel(decoded.image, heif_channel_interleaved) != 32) return false;
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(decoded.image, heif_channel_interleaved, &stride);
    if (plane == nullptr || stride < width * 4 || !allocatePicture(out, width, height)) return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * std::size_t(width) * 4,
                    plane + std::size_t(y) * stride, std::size_t(width) * 4);
    if (heif_image_is_premultiplied_alpha(decoded.image)) unpremultiplyPixels(out);
    return true;
}
