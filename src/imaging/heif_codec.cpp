// HEIF and AVIF through libheif, which applies the stored rotation and mirroring itself; so the
// orientation of these pictures counts as 1 and the size reported is the size as displayed.
#include "imaging/picture_codecs.h"

#include "imaging/heif_grid_size.h"

#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <vector>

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

// A grid or overlay is drawn onto a canvas of the size its descriptor states, which libheif 1.15
// allocates and fills without holding it to its image size limit or to the size it reports (the
// "ispe" box). A descriptor a few bytes long could thus ask for gigabytes: an image libheif will
// draw (the primary and its alpha) must have a readable descriptor naming its reported size, and
// no grid or overlay in the file may claim a canvas over the picture limits.
bool derivedCanvasesAllowed(ByteView bytes, const HeifReader& reader)
{
    std::vector<HeifDerivedImage> derived;
    if (!readHeifDerivedImages(bytes, derived)) return false;
    if (derived.empty()) return true;
    for (const HeifDerivedImage& item : derived)
        if (item.readable && !pictureSizeAllowed(item.width, item.height)) return false;

    auto matchesReportedSize = [&](heif_item_id id, const heif_image_handle* handle) {
        for (const HeifDerivedImage& item : derived)
            if (item.itemId == id)
                return item.readable && int64_t(item.width) == heif_image_handle_get_ispe_width(handle) &&
                       int64_t(item.height) == heif_image_handle_get_ispe_height(handle);
        return true; // a coded image, sized by its own bitstream
    };
    heif_item_id primary = 0;
    if (heif_context_get_primary_image_ID(reader.context, &primary).code != heif_error_Ok ||
        !matchesReportedSize(primary, reader.handle))
        return false;

    // The alpha images are the auxiliary images that the alpha filter leaves out.
    const int auxiliaryCount = heif_image_handle_get_number_of_auxiliary_images(reader.handle, 0);
    if (auxiliaryCount <= 0) return true;
    const std::size_t listLength = std::size_t(auxiliaryCount);
    std::vector<heif_item_id> all(listLength), withoutAlpha(listLength);
    const int allCount =
        heif_image_handle_get_list_of_auxiliary_image_IDs(reader.handle, 0, all.data(), auxiliaryCount);
    const int withoutAlphaCount = std::max(
        0, heif_image_handle_get_list_of_auxiliary_image_IDs(
               reader.handle, LIBHEIF_AUX_IMAGE_FILTER_OMIT_ALPHA, withoutAlpha.data(), auxiliaryCount));
    for (int i = 0; i < allCount; ++i) {
        const heif_item_id id = all[std::size_t(i)];
        if (std::find(withoutAlpha.begin(), withoutAlpha.begin() + withoutAlphaCount, id) !=
            withoutAlpha.begin() + withoutAlphaCount)
            continue;
        heif_image_handle* alpha = nullptr;
        if (heif_image_handle_get_auxiliary_image_handle(reader.handle, id, &alpha).code != heif_error_Ok)
            return false;
        const bool matches = matchesReportedSize(id, alpha);
        heif_image_handle_release(alpha);
        if (!matches) return false;
    }
    return true;
}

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
    if (!derivedCanvasesAllowed(bytes, reader)) return false;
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
