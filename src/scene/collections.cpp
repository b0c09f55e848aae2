// The Scene's collections: listing them, resolving a name to its source, opening and switching,
// the recent list in the open setting and the camera remembered for each collection.
#include "scene/scene.h"

#include <algorithm>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/url.h"
#include "imaging/listing.h"
#include "imaging/photo_loader.h"
#include "movies/movie_marker.h"
#include "music/music_marker.h"
#include "music/scan_marker.h"
#include "scene/collection_list.h"
#include "scene/when_taken_index.h"

namespace {

constexpr double switchStatusSeconds = 2.0;

bool holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

void Scene::listCollections()
{
    // A folder name that is not valid UTF-8 is still a collection (drawn with U+FFFD where its bytes
    // are invalid); names holding control bytes cannot be kept in the line-based settings file.
    std::size_t leftOut = 0;
    std::vector<std::string> names = listSubfolders(settings.photoFolder, &leftOut);
    if (leftOut > 0)
        logLine("Photo folder %s: left out %zu folder names holding control characters",
                settings.photoFolder.c_str(), leftOut);
    std::erase_if(names, [&](const std::string& name) { return isIndexFolderName(settings.photoFolder, name); });
    for (std::string& kept : keep.keptCollections())
        if (isOfferableCollectionName(kept) && !holds(names, kept)) names.push_back(std::move(kept));
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return lessAsciiNoCase(a, b); });
    for (const std::string& shared : pcShared)
        if (isOfferableCollectionName(shared)) names.push_back(std::string(pcPrefix) + shared);
    collections = std::move(names);
}

std::string Scene::collectionSource() const
{
    const std::string& name = settings.collection;
    if (name.empty()) return settings.photoFolder;
    if (!keep.root.empty() && holds(keep.keptCollections(), name)) return keep.collectionFolder(name);
    if (isPcCollectionName(name)) {
        const std::string rest = name.substr(pcPrefix.size());
        if (!pcBaseUrl.empty() && holds(pcShared, rest)) return pcBaseUrl + "/nuvra/c/" + rest;
        return settings.photoFolder;
    }
    // A backslash is an ordinary byte of a folder name here, never a separator.
    return settings.photoFolder + "/" + name;
}

void Scene::openCollection()
{
    listCollections();
    std::string& name = settings.collection;
    const bool pcNameWithoutPc = isPcCollectionName(name) && pcBaseUrl.empty();
    if (!name.empty() && !pcNameWithoutPc && !holds(collections, name)) name.clear();
    if (dropMissingCollections(recent, collections)) storeRecentSetting();

    sweepCollectionFolders();
    const std::string source = collectionSource();
    tags.loadCollectionFile(source);
    if (!tags.found && !isHttpUrl(source)) {
        const std::string indexPath = whenTakenIndexPath(source);
        if (!indexPath.empty()) tags.load(indexPath, source);
    }

    albumPhoto = -1;
    albumFolder.clear();

    musicFolder = name.empty() ? std::string() : readMusicSource(source);
    movieFolder = name.empty() ? std::string() : readMovieSource(source);
    // A first-time scan is tried once per source and run, and only while the collection has no
    // index or its last scan never ended (the program was killed or closed during it): that one
    // resumes, adding what is missing.
    const bool unscanned = !tags.found || scanWasCutShort(source);
    if (!musicFolder.empty() && unscanned && !albumScanner.running.load() && scannedSources.insert(source).second)
        startAlbumScan();
    if (!movieFolder.empty() && unscanned && !filmScanner.running.load() && scannedSources.insert(source).second)
        startFilmScan();

    const bool device = musicPlayer.hasDevice();
    canListen = device && albumsToListenTo(tags) > 0;
    listenNotice = listenNoticeFor(tags, device, !musicFolder.empty());

    if (!settings.group.empty() && !holds(tags.groupable, settings.group)) settings.group.clear();

    parseFilterSetting();
    std::erase_if(tagFilter, [this](const auto& entry) { return !holds(tags.groupable, entry.first); });
    storeFilterSetting();
    filtered.clear();

    if (loader) loader->startLoad(source);
}

void Scene::sweepCollectionFolders()
{
    // Pictures, indexes and markers a killed run was writing, in every collection folder, opened or
    // not: never whole. Only a run that has ended leaves them, so the sweep takes each folder once
    // per run, on its own thread, as a folder of thousands of pictures takes a while to list; the
    // reload on a schedule costs a look-up per collection. A sharing PC's collections are no folders;
    // a kept collection's name may be a folder of both places.
    temporarySweep.sweep(settings.photoFolder);
    for (const std::string& name : collections)
        if (!isPcCollectionName(name)) temporarySweep.sweep(settings.photoFolder + "/" + name);
    for (const std::string& kept : keep.keptCollections()) temporarySweep.sweep(keep.collectionFolder(kept));
}

void Scene::openCollectionNamed(const std::string& requested)
{
    // A copy: the caller's text may live in the recent list, which changes below.
    const std::string name = requested;
    if (name == settings.collection) return;
    savedViews[settings.collection] = SavedView{cameraPos, rigYaw, yaw, pitch};
    settings.save();

    settings.collection = name;
    settings.reloadCollection();
    rememberCollection(name);
    settings.save();

    openCollection();
    applyLayout();

    auto saved = savedViews.find(name);
    if (saved != savedViews.end()) {
        focusing = false;
        velocity = Float3{0, 0, 0};
        cameraPos = saved->second.position;
        rigYaw = saved->second.rigYaw;
        yaw = saved->second.yaw;
        pitch = saved->second.pitch;
    }
    setStatus(name.empty() ? std::string("All photos") : name, switchStatusSeconds);
}

void Scene::rememberCollection(const std::string& requested)
{
    const std::string name = requested; // may live in the recent list, which changes below
    if (!holds(recent, name)) {
        recent.push_back(name);
        while (recent.size() > maxRecentCollections) {
            auto oldest = std::find_if(recent.begin(), recent.end(),
                                       [&name](const std::string& entry) { return entry != name; });
            if (oldest == recent.end()) break;
            savedViews.erase(*oldest);
            recent.erase(oldest);
        }
    }
    storeRecentSetting();
}

void Scene::forgetCollection(const std::string& name)
{
    auto entry = std::find(recent.begin(), recent.end(), name);
    // The last entry stays: there is always a collection to go back to.
    if (entry == recent.end() || recent.size() < 2) return;
    const auto position = static_cast<std::size_t>(entry - recent.begin());
    const std::string forgotten = *entry;
    recent.erase(entry);
    savedViews.erase(forgotten);
    storeRecentSetting();

    if (forgotten != settings.collection) {
        settings.save();
        return;
    }
    const std::string next = recent[position == 0 ? 0 : position - 1];
    openCollectionNamed(next);
}

void Scene::parseRecentSetting()
{
    recent = parseRecentText(settings.open);
}

void Scene::storeRecentSetting()
{
    settings.open = recentText(recent);
}
