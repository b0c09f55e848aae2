// decodePhoto: reading the bytes (file or plain HTTP), choosing the codec by content, the reduced
// decode for large pictures, the cubic scale to the target, the turn upright and the flattening.
#include "imaging/photo_decoder.h"

#include "foundation/files.h"
#include "foundation/plain_http.h"
#include "foundation/url.h"
#include "imaging/cubic_scaler.h"
#include "imaging/decoder_thread_state.h"
#include "imaging/photo_orientation.h"
#include "imaging/picture_codecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <sys/stat.h>
#include <vector>

namespace {

// The file's bytes into the first `size` bytes of bytes, which only grows, so a kept buffer is
// neither cleared nor zero-filled again.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::size_t& size)
{
    // Opening a named pipe or a device would block until someone writes to it, holding the worker
    // for good; only regular files are opened.
    struct stat before;
    if (stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return false;
    FILE* file = openFileUtf8(path, "rb");
    if (file == nullptr) return false;
    struct stat info;
    bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              info.st_size <= maxPictureFileBytes;
    if (ok) {
        size = std::size_t(info.st_size);
        if (bytes.size() < size) bytes.resize(size);
        ok = std::fread(bytes.data(), 1, size, file) == size;
    }
    std::fclose(file);
    return ok;
}

// The scaled picture turned upright and flattened into out.
bool finishPhoto(Image scaled, uint32_t transform, int32_t width, int32_t height, Image& out)
{
    out = transform == transformNone ? std::move(scaled) : applyTransform(scaled, transform);
    flattenOntoBackground(out);
    return out.width == width && out.height == height;
}

bool decodeBytes(ByteView bytes, int32_t width, int32_t height, Image& out, float& aspect)
{
    PictureKind kind = pictureKindOf(bytes);
    PictureInfo info;
    if (!readPictureInfo(kind, bytes, info)) return false;
    const int32_t storedWidth = info.width, storedHeight = info.height;
    bool swap = orientationSwapsSides(info.orientation);
    aspect = swap ? float(storedHeight) / float(storedWidth) : float(storedWidth) / float(storedHeight);
    uint32_t transform = orientationTransform(info.orientation);
    // The target in the picture's stored orientation.
    int32_t targetWidth = swap ? height : width;
    int32_t targetHeight = swap ? width : height;

    // Plain PNGs go row by row through the scaler and are never held whole.
    DecoderThreadState& state = decoderThreadState();
    Image scaled;
    if (kind == PictureKind::png &&
        decodePngScaled(bytes, targetWidth, targetHeight, state.scaler, scaled, state.row))
        return finishPhoto(std::move(scaled), transform, width, height, out);

    Image frame;
    bool decoded = false;
    int32_t reducedWidth = 0, reducedHeight = 0;
    if (reducedDecodeSize(storedWidth, storedHeight, targetWidth, targetHeight, reducedWidth,
                          reducedHeight) &&
        closestReducedSize(kind, bytes, info, reducedWidth, reducedHeight) && reducedWidth >= targetWidth &&
        reducedHeight >= targetHeight && reducedWidth < storedWidth)
        decoded = decodePicture(kind, bytes, reducedWidth, reducedHeight, frame);
    // A reduced decode that is not offered or fails only means the full picture is decoded.
    if (!decoded && !decodePicture(kind, bytes, storedWidth, storedHeight, frame)) return false;

    if (!state.scaler.scale(frame, targetWidth, targetHeight, scaled)) return false;
    frame = Image{};
    if (scaled.width != targetWidth || scaled.height != targetHeight) return false;
    return finishPhoto(std::move(scaled), transform, width, height, out);
}

bool decodePhotoUnguarded(const std::string& source, int width, int height, Image& out, float& aspect)
{
    if (decoderThreadState().factory == nullptr) return false;
    if (!pictureSizeAllowed(width, height)) return false;
    if (isHttpUrl(source)) {
        std::string url = source + "?fill=" + std::to_string(std::max(width, height));
        std::string body;
        uint32_t status = 0;
        if (!plainHttpGet(url, body, status) || body.empty()) return false;
        ByteView bytes(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        return decodeBytes(bytes, width, height, out, aspect);
    }
    std::vector<uint8_t>& bytes = decoderThreadState().fileBytes;
    std::size_t size = 0;
    bool ok = readWholeFile(source, bytes, size) &&
              decodeBytes(ByteView(bytes.data(), size), width, height, out, aspect);
    if (bytes.size() > keptFileBytes) std::vector<uint8_t>().swap(bytes);
    return ok;
}

} // namespace

bool reducedDecodeSize(int32_t storedWidth, int32_t storedHeight, int32_t targetWidth, int32_t targetHeight,
                       int32_t& width, int32_t& height)
{
    if (!(storedWidth > 2 * targetWidth || storedHeight > 2 * targetHeight)) return false;
    double scale = std::max(2.0 * targetHeight / storedHeight, 2.0 * targetWidth / storedWidth);
    width = int32_t(std::max(1.0, std::ceil(storedWidth * scale)));
    height = int32_t(std::max(1.0, std::ceil(storedHeight * scale)));
    return true;
}

void flattenOntoBackground(Image& image)
{
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        uint8_t* p = &image.pixels[i];
        if (p[3] == 255) continue;
        float a = p[3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(int(p[c] * a + (1.0f - a) * tileBackground[c] + 0.5f));
        p[3] = 255;
    }
}

bool decodePhoto(const std::string& source, int width, int height, Image& out, float& aspect)
{
    // Decoding a large picture can run out of memory; that is a failed picture, not a failed program.
    try {
        return decodePhotoUnguarded(source, width, height, out, aspect);
    } catch (const std::exception&) {
        return false;
    }
}
