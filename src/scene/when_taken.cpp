// The Scene's side of the when-taken index: handing a finished load of a plain folder to the
// background writer, and loading the index it wrote into the collection it was written for.
#include "scene/scene.h"

#include <string>
#include <vector>

#include "foundation/url.h"
#include "imaging/photo_loader.h"
#include "scene/when_taken_index.h"

namespace {

constexpr double sortedOutSeconds = 5.0;

} // namespace

// Main thread only.
void Scene::startWhenTakenIndex()
{
    if (tags.found || (loader && loader->showingSamples.load()) || whenTakenBusy.load()) return;
    const std::string source = collectionSource();
    if (source.empty() || isHttpUrl(source)) return;
    const std::string path = whenTakenIndexPath(source);
    if (path.empty()) return;
    // A folder is handed over at most once per run, even when its job then finds nothing to do.
    if (!indexedFolders.insert(source).second) return;

    std::vector<std::string> paths;
    for (const Photo& photo : photos)
        if (!photo.path.empty()) paths.push_back(photo.path);
    if (paths.empty()) return;

    whenTakenBusy.store(true);
    whenTakenPath = path;
    whenTakenSource = source;
    // The job owns copies of what it reads; of the Scene it touches only the three atomics, once, at
    // its end, and the Scene's destructor joins it before they go.
    whenTakenThread.start([this, source, paths = std::move(paths), path](const std::atomic<bool>& stop) {
        const int32_t count = writeWhenTakenIndex(source, paths, path, &stop);
        whenTakenCount.store(count);
        whenTakenBusy.store(false);
        whenTakenDone.store(true);
    });
}

// Main thread only.
void Scene::takeWhenTakenIndex()
{
    if (!whenTakenDone.exchange(false)) return;
    const int32_t count = whenTakenCount.load();
    // Another collection may have been opened while the job ran: its index is not this one's.
    if (count < 1 || tags.found || whenTakenSource != collectionSource()) return;
    tags.load(whenTakenPath, whenTakenSource);
    if (tags.rows.empty()) return;
    sortedItems.clear();
    facetCacheTime = -1;
    applyFilter();
    setStatus("Sorted out when " + std::to_string(count) + " of these were taken \xC2\xB7 group them in Tune",
              sortedOutSeconds);
}
