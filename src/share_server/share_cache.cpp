// The share cache: names from path, size, stamp and short side; capped reads; decoding at the final
// size once the aspect is known; TurboJPEG encoding; atomic stores of the two kept sizes only.
#include "share_server/share_cache.h"

#include <turbojpeg.h>

#include <cmath>
#include <cstdio>

#include "foundation/files.h"
#include "foundation/hash.h"
#include "foundation/paths.h"
#include "imaging/photo_decoder.h"
#include "music/music_files.h"
#include "platform/entry_removal.h"
#include "platform/file_moves.h"
#include "share_server/held_jpegs.h"

namespace {

// The aspect is learnt from a decode this small before the real decode at the final size.
constexpr int aspectProbeSide = 8;
// The long side is never more than this many times the short side: panoramas are squeezed.
constexpr int maxSideRatio = 4;

bool encodeJpeg(const Image& image, std::string& bytes)
{
    tjhandle encoder = tjInitCompress();
    if (encoder == nullptr) return false;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const bool ok = tjCompress2(encoder, image.pixels.data(), image.width, image.width * 4, image.height, TJPF_RGBA,
                                &jpeg, &size, TJSAMP_420, shareJpegQuality, TJFLAG_ACCURATEDCT) == 0 &&
                    size > 0;
    if (ok) bytes.assign(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return ok;
}

// Stores the bytes under the path through a temporary file of its own, so concurrent makers of one
// file never write into each other's file; failures are silent and leave no temporary file behind.
// Unlike writeFileAtomically it does not flush to disk: a cache file lost in a crash is made again.
void storeCacheFile(const std::string& path, const std::string& bytes)
{
    makeDirectories(parentPath(path));
    std::string tempPath;
    FILE* file = createTempFileBeside(path, tempPath);
    if (file == nullptr) return;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || !replaceFile(tempPath, path)) removeFileEntry(tempPath);
}

} // namespace

bool shareJpegSize(int px, float aspect, int& width, int& height)
{
    if (!std::isfinite(aspect) || aspect <= 0.0f || px < 1) return false;
    const float longest = static_cast<float>(maxSideRatio * px);
    if (aspect >= 1.0f) {
        width = static_cast<int>(std::fmin(std::trunc(static_cast<float>(px) * aspect + 0.5f), longest));
        height = px;
    } else {
        width = px;
        height = static_cast<int>(std::fmin(std::trunc(static_cast<float>(px) / aspect + 0.5f), longest));
    }
    return width >= 1 && height >= 1;
}

std::string shareCacheFolder()
{
    return cacheDir() + "/share";
}

namespace {

// The hash that names the photo's file at that short side; false when the photo cannot be examined.
bool shareCacheKey(const std::string& photoPath, int px, uint64_t& key)
{
    uint64_t size = 0;
    int64_t lastWrite = 0;
    if (!fileStat(photoPath, size, lastWrite)) return false;
    key = fnv1a64(photoPath + "|" + std::to_string(size) + "|" + std::to_string(lastWrite) + "|" +
                  std::to_string(px));
    return true;
}

std::string shareCacheFile(uint64_t key)
{
    return shareCacheFolder() + "/" + hashHex16(key) + ".jpg";
}

bool cachedJpegAt(const std::string& photoPath, int px, const std::string& path, std::string& bytes)
{
    const bool kept = keepsShareJpeg(px);
    if (kept && readWholeFile(path, bytes, maxCachedJpegBytes) && !bytes.empty()) return true;

    Image probe;
    float aspect = 1.0f;
    if (!decodePhoto(photoPath, aspectProbeSide, aspectProbeSide, probe, aspect)) return false;
    int width = 0, height = 0;
    if (!shareJpegSize(px, aspect, width, height)) return false;
    Image image;
    float finalAspect = aspect;
    if (!decodePhoto(photoPath, width, height, image, finalAspect)) return false;
    if (!encodeJpeg(image, bytes)) return false;
    if (kept) storeCacheFile(path, bytes);
    return true;
}

HeldJpegs& heldJpegs()
{
    static HeldJpegs held;
    return held;
}

} // namespace

std::string shareCachePath(const std::string& photoPath, int px)
{
    uint64_t key = 0;
    return shareCacheKey(photoPath, px, key) ? shareCacheFile(key) : std::string();
}

bool keepsShareJpeg(int px)
{
    return px == preparedFill || px == detailFill;
}

bool cachedJpeg(const std::string& photoPath, int px, std::string& bytes)
{
    uint64_t key = 0;
    return shareCacheKey(photoPath, px, key) && cachedJpegAt(photoPath, px, shareCacheFile(key), bytes);
}

std::shared_ptr<const std::string> servedJpeg(const std::string& photoPath, int px)
{
    uint64_t key = 0;
    if (!shareCacheKey(photoPath, px, key)) return nullptr;
    const bool kept = keepsShareJpeg(px);
    if (kept) {
        if (std::shared_ptr<const std::string> held = heldJpegs().find(key)) return held;
    }
    auto bytes = std::make_shared<std::string>();
    if (!cachedJpegAt(photoPath, px, shareCacheFile(key), *bytes)) return nullptr;
    if (kept) heldJpegs().hold(key, bytes);
    return bytes;
}
