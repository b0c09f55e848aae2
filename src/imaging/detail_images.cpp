// The detail job: one 1024 x 1024 tile for a photo the viewer has come close to, decoded at
// 976 x 976 or, for a sample landscape, painted again at that size.
#include "imaging/image_resize.h"
#include "imaging/landscape.h"
#include "imaging/photo_decoder.h"
#include "imaging/photo_loader.h"
#include "imaging/thumbnails.h"

namespace {

// The picture inside a detail tile and the frame around it.
constexpr int detailPictureSize = 976;
constexpr int detailBorder = 24;

} // namespace

void PhotoLoader::runDetailJob(const DetailJob& job)
{
    PhotoLoader* loader = job.loader;
    if (job.generation != loader->generation.load()) return;

    DetailResult result;
    result.generation = job.generation;
    result.photoIndex = job.photoIndex;
    result.slot = job.slot;
    if (!job.photo.path.empty()) {
        Image picture;
        float aspect = 1.0f; // the Scene already holds the photo's aspect
        if (decodePhoto(job.photo.path, detailPictureSize, detailPictureSize, picture, aspect)) {
            result.image = makeTile(picture, detailTileSize, detailBorder);
            result.ok = true;
        }
    } else {
        Image painted = paintSampleAtAspect(job.photo.sampleIndex, job.photo.aspect, detailPictureSize);
        Image square = resizeImage(painted, detailPictureSize, detailPictureSize);
        result.image = makeTile(square, detailTileSize, detailBorder);
        result.ok = true;
    }
    // A failed decode is delivered too: the Scene learns that the request is finished.
    loader->deliverDetail(std::move(result));
}
