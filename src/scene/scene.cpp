// The Scene's construction and destruction order, start-up, status line, busy query and the
// notice of a newer version.
#include "scene/scene.h"

#include "foundation/paths.h"
#include "imaging/gpu_sink.h"
#include "imaging/photo_loader.h"
#include "music/album_info_cache.h"

namespace {

// Seconds the Scene counts as busy after an album scan was seen to end, so a burst of folder
// changes that the scan caused does not reload the collection under it.
constexpr double busyAfterScan = 3.0;
constexpr double versionNoticeSeconds = 9.0;
constexpr float defaultCruiseSpeed = 1.2f;

} // namespace

// The members before gpu and those after it take their initial values in declaration order; the
// owned services come up in the order MusicPlayer, KeepStore, AlbumInfoLookup, AlbumScanner,
// FilmScanner, headset PanelState, and the random generator is seeded last.
Scene::Scene(GpuSink* gpu, PhotoLoader* loader)
    : itemWaveCache(maxInstances), gpu(gpu), loader(loader), insts(maxInstances), rng(std::random_device{}())
{
    if (gpu && loader) loader->wantsMipLevels.store(gpu->wantsMipLevels());
    resetDetailSlots();
    headsetPanel.inHeadset = true;
    headsetPanel.buildShapePreviews();
}

// Members end in reverse order: TemporarySweep, the when-taken thread, FilmScanner, AlbumScanner,
// AlbumInfoLookup, KeepStore and MusicPlayer each stop and join their own threads before the next
// one goes.
Scene::~Scene() = default;

void Scene::start(double startTime)
{
    now = startTime;
    cruiseSpeed = settings.cruise > 0 ? settings.cruise : defaultCruiseSpeed;
    parseRecentSetting();
    // The program's own folders written through temporary files; openCollection adds the collections'.
    for (const std::string& folder : settingsFolders()) temporarySweep.sweep(folder);
    temporarySweep.sweep(indexDir());
    temporarySweep.sweep(albumCacheFolder());
    openCollection();
    rememberCollection(settings.collection);
    applyLayout();
}

void Scene::setStatus(const std::string& text, double seconds)
{
    statusText = text;
    statusUntil = now + seconds;
}

bool Scene::isBusy() const
{
    return albumScanner.running.load() || now - albumScanEndedAt < busyAfterScan;
}

void Scene::setLatestVersion(const std::string& latest)
{
    if (latest.empty() || latest == version) return;
    setStatus("Nuvra " + latest + " is out \xC2\xB7 " + updateHost + "/nuvra/get", versionNoticeSeconds);
}

void Scene::resetDetailSlots()
{
    detailPhoto.fill(-1);
    detailTime.fill(0.0);
    detailClock.fill(0.0f);
    detailPending = false;
}
