// Scene::update: the once-per-frame bookkeeping that polls the keep store, the scanners and the
// loader, takes finished thumbnails and detail images to the GPU and reports the end of a load.
#include <algorithm>
#include <chrono>
#include <span>

#include "foundation/log.h"
#include "imaging/gpu_sink.h"
#include "imaging/photo_loader.h"
#include "imaging/thumbnails.h"
#include "scene/scene.h"
#include "scene/update_rules.h"
#include "settings/layout_table.h"

namespace {

// After reopening a kept collection that changed, further keep changes wait this long, so a
// running keep job does not reload the collection under the viewer again and again.
constexpr double keepReopenPause = 30.0;
constexpr double mipCommitInterval = 0.1;

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void uploadAllInstances(Scene& scene)
{
    if (scene.gpu) scene.gpu->uploadInstances(std::span<const Inst>(scene.insts.data(), scene.insts.size()));
}

void pollKeepStore(Scene& scene)
{
    const int32_t changes = scene.keep.changeCount.load();
    if (changes == scene.keepChangeSeen || scene.now < scene.nextKeepCheck) return;
    scene.keepChangeSeen = changes;
    const std::vector<std::string> kept = scene.keep.keptCollections();
    if (std::find(kept.begin(), kept.end(), scene.settings.collection) != kept.end()) {
        scene.openCollection();
        scene.nextKeepCheck = scene.now + keepReopenPause;
    } else {
        scene.listCollections();
    }
}

// A scan's end on the status line. One that could not read all of its source says so for the whole
// time its text is shown: the reload of the rows it did add ends soon after, and its report would
// otherwise cover the message before it could be read.
void reportScanEnd(Scene& scene, const ScanStatus& status, bool films)
{
    const StatusMessage message = scanEndStatus(status, films);
    scene.setStatus(message.text, message.seconds);
    if (!status.message.empty()) scene.scanTroubleUntil = scene.statusUntil;
}

void pollScanners(Scene& scene)
{
    const int32_t albumVersion = scene.albumScanner.indexVersion.load();
    if (albumVersion != scene.albumIndexVersionSeen) {
        scene.albumIndexVersionSeen = albumVersion;
        if (scene.collectionSource() == scene.albumScanner.collectionFolder) scene.openCollection();
    }
    const int32_t filmVersion = scene.filmScanner.indexVersion.load();
    if (filmVersion != scene.filmIndexVersionSeen) {
        scene.filmIndexVersionSeen = filmVersion;
        if (scene.collectionSource() == scene.filmScanner.collectionFolder) scene.openCollection();
    }

    const bool filmRunning = scene.filmScanner.running.load();
    if (scene.filmScanWasRunning && !filmRunning) reportScanEnd(scene, scene.filmScanner.status(), true);
    scene.filmScanWasRunning = filmRunning;

    const bool albumRunning = scene.albumScanner.running.load();
    if (scene.albumScanWasRunning && !albumRunning) {
        scene.albumScanEndedAt = scene.now;
        reportScanEnd(scene, scene.albumScanner.status(), false);
    }
    scene.albumScanWasRunning = albumRunning;
}

// A new generation empties the list; a finished listing sizes it and reserves the atlas pages.
void followLoad(Scene& scene, PhotoLoader& loader, int32_t generation)
{
    if (generation != scene.loaderGeneration) {
        scene.loaderGeneration = generation;
        scene.photos.clear();
        scene.photoCount = 0;
        scene.sortedItems.clear();
        scene.resetDetailSlots();
        scene.loadReported = false;
        scene.thumbsTaken = 0;
        scene.loadStart = scene.now;
    }
    if (!loader.listed.load()) return;
    // The loader never lists more than the atlas holds; the clamp keeps a wrong count from
    // allocating beyond that.
    const int32_t total = std::clamp(loader.total.load(), 0, std::max(maxListed, sampleCount));
    if (scene.photos.size() == static_cast<std::size_t>(total)) return;
    scene.photos.resize(static_cast<std::size_t>(total));
    scene.photoCount = total;
    scene.sortedItems.clear();
    if (scene.gpu) scene.gpu->ensureAtlasPages(atlasPagesFor(scene.photoCount));
    scene.rearrangeDue = true;
}

void takeThumbnails(Scene& scene, PhotoLoader& loader, int32_t generation,
                    const std::function<int64_t()>& uploadClock)
{
    const int64_t start = uploadClock ? uploadClock() : steadyNanoseconds();
    std::vector<ThumbnailResult> results = loader.takeThumbnails(scene.thumbBatch);
    for (ThumbnailResult& result : results) {
        if (result.generation != generation || result.index < 0 ||
            static_cast<std::size_t>(result.index) >= scene.photos.size())
            continue;
        Photo& photo = scene.photos[static_cast<std::size_t>(result.index)];
        photo.path = std::move(result.source);
        photo.caption = std::move(result.caption);
        photo.aspect = result.aspect;
        photo.colourKey = result.colourKey;
        photo.sampleIndex = result.sampleIndex;
        if (scene.gpu) {
            if (result.picture.bytes) {
                // Widened here, once, into a tile kept from one upload to the next.
                widenIntoTile(result.picture, thumbTileSize, thumbBorder, scene.thumbUploadTile);
                scene.gpu->uploadThumb(result.index, scene.thumbUploadTile, result.mips);
            } else {
                scene.gpu->uploadThumb(result.index, result.tile, result.mips);
            }
        }
        scene.rearrangeDue = true;
        ++scene.thumbsTaken;
    }
    if (results.empty()) return;
    const int64_t end = uploadClock ? uploadClock() : steadyNanoseconds();
    scene.thumbBatch = adaptThumbBatch(scene.thumbBatch, static_cast<double>(end - start) / 1e6);
}

void takeDetails(Scene& scene, PhotoLoader& loader, int32_t generation)
{
    for (const DetailResult& result : loader.takeDetails()) {
        // A result of another load leaves the pending flag alone: the request it answers is gone.
        if (result.generation != generation) continue;
        scene.detailPending = false;
        if (!result.ok || result.slot < 0 || result.slot >= detailSlotCount) continue;
        if (scene.gpu) scene.gpu->uploadDetail(result.slot, result.image);
        const auto slot = static_cast<std::size_t>(result.slot);
        scene.detailPhoto[slot] = result.photoIndex;
        scene.detailTime[slot] = scene.now;
        scene.detailClock[slot] = scene.clock;
    }
}

void reportFinishedLoad(Scene& scene, PhotoLoader& loader)
{
    if (scene.loadReported || !loader.listed.load()) return;
    const int32_t total = loader.total.load();
    if (loader.done.load() < total) return;
    // The loader is done once it has handed every thumbnail over, but the Scene takes them a batch
    // per frame: until it has taken all of them (all but the unreadable ones) some photos have no
    // path yet, so the when-taken index and the final arrangement would miss them.
    const int32_t unreadable = loader.unreadable.load();
    if (scene.thumbsTaken < total - unreadable) return;
    scene.loadReported = true;

    const bool samples = loader.showingSamples.load();
    logLine("Loaded %d %s in %.1f s (%d from the thumbnail cache, %d unreadable)", total,
            samples ? "samples" : "photos", scene.now - scene.loadStart, loader.fromCache.load(), unreadable);
    if (!samples) loader.postCacheTrim();
    scene.startWhenTakenIndex();

    scene.applyFilter();
    scene.sortedItems.clear();
    const int layout = std::max(layoutIndex(scene.settings.layout), 0);
    if (layoutTable[static_cast<std::size_t>(layout)].enclosing) {
        scene.applyLayout();
    } else {
        scene.arrange(scene.instCount);
        uploadAllInstances(scene);
    }
    if (scene.gpu) scene.gpu->generateMips();

    const StatusMessage message =
        loadCompleteStatus(samples, scene.settings.photoFolder, total, unreadable, loader.overLimit.load());
    if (scene.now >= scene.scanTroubleUntil) scene.setStatus(message.text, message.seconds);
}

} // namespace

void Scene::update(double frameTime)
{
    update(frameTime, {});
}

void Scene::update(double frameTime, const std::function<int64_t()>& uploadClock)
{
    now = frameTime;
    pollKeepStore(*this);
    pollScanners(*this);

    const int32_t generation = loader ? loader->generation.load() : loaderGeneration;
    if (loader) followLoad(*this, *loader, generation);
    takeWhenTakenIndex();
    if (loader) {
        takeThumbnails(*this, *loader, generation, uploadClock);
        takeDetails(*this, *loader, generation);
    }

    if (now - lastMips > mipCommitInterval) {
        if (gpu) gpu->generateMips();
        lastMips = now;
    }

    if (rearrangeDue && now - lastArrange > rearrangeInterval(photoCount)) {
        applyFilter();
        sortedItems.clear();
        arrange(instCount);
        uploadAllInstances(*this);
        lastArrange = now;
        rearrangeDue = false;
    }

    if (loader) reportFinishedLoad(*this, *loader);
}
