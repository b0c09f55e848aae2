// The thumbnail job: a picture's cell when it has a usable one, else the picture decoded, its
// colour key computed and its cell written for the next load.
#include "imaging/decoder_thread_state.h"
#include "imaging/photo_decoder.h"
#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"
#include "imaging/thumbnails.h"

void PhotoLoader::runThumbnailJob(const ThumbnailJob& job)
{
    PhotoLoader* loader = job.loader;
    if (job.generation != loader->generation.load()) return;

    ThumbnailResult result;
    result.generation = job.generation;
    result.index = job.index;
    result.source = job.source;
    result.caption = captionFromPath(job.source);

    float aspect = 1.0f;
    float colourKey = 0.0f;
    // A renderer that makes its own mips gets a cell's picture as read: the upload frames it.
    const bool tileAtUpload = !loader->wantsMipLevels.load();
    if (job.cached && tileAtUpload && readThumbCellPicture(job.cellPath, result.picture, aspect, colourKey)) {
        result.aspect = aspect;
        result.colourKey = colourKey;
        loader->countForGeneration(loader->fromCache, job.generation);
        handOverThumbnail(loader, job.generation, std::move(result));
        return;
    }

    // The thread's kept picture: mip levels are made from the tile, so it is built here.
    Image& picture = decoderThreadState().picture;
    if (job.cached && !tileAtUpload && readThumbCell(job.cellPath, picture, aspect, colourKey)) {
        result.aspect = aspect;
        result.colourKey = colourKey;
        loader->countForGeneration(loader->fromCache, job.generation);
    } else {
        picture = Image{};
        if (!decodePhoto(job.source, thumbPictureSize, thumbPictureSize, picture, aspect)) {
            // Counted for the job's own load only: a load that replaced it meanwhile must not
            // reach its completion test early.
            loader->countForGeneration(loader->unreadable, job.generation);
            loader->countForGeneration(loader->done, job.generation);
            return;
        }
        result.aspect = aspect;
        result.colourKey = colourSortKey(picture);
        if (!job.cellPath.empty() && picture.width == thumbPictureSize &&
            picture.height == thumbPictureSize) {
            writeThumbCell(job.cellPath, picture, result.aspect, result.colourKey);
        }
    }
    deliverThumbnail(loader, job.generation, job.index, std::move(result), picture);
}
