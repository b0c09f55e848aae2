// The sample job: one painted landscape, reduced to a thumbnail picture and handed over like a
// photo's, for a collection that holds no pictures.
#include <cmath>

#include "imaging/image_resize.h"
#include "imaging/landscape.h"
#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"

namespace {

// Samples are painted at this longer side before they are reduced to the thumbnail picture.
constexpr int sampleThumbLongSide = 256;

} // namespace

void PhotoLoader::runSampleJob(const SampleJob& job)
{
    PhotoLoader* loader = job.loader;
    if (job.generation != loader->generation.load()) return;

    int32_t seed = job.index + 1;
    LandscapeInfo info = landscapeInfo(seed);
    int width = sampleThumbLongSide;
    int height = sampleThumbLongSide;
    if (info.aspect < 1.0f) {
        width = static_cast<int>(std::floor(sampleThumbLongSide * static_cast<double>(info.aspect) + 0.5));
    } else {
        height = static_cast<int>(std::floor(sampleThumbLongSide / static_cast<double>(info.aspect) + 0.5));
    }
    Image picture = resizeImage(paintLandscape(seed, width, height), thumbPictureSize, thumbPictureSize);

    ThumbnailResult result;
    result.caption = info.name;
    result.aspect = info.aspect;
    result.colourKey = static_cast<float>(info.paletteIndex);
    result.sampleIndex = seed;
    deliverThumbnail(loader, job.generation, job.index, std::move(result), picture);
}
