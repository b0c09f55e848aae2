// Music and movie collections: making (or reusing) a collection for a chosen folder of albums or
// films, and the switches that start or stop the open collection's album or film scan.
#include "scene/music_collections.h"

#include <atomic>
#include <string_view>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "movies/movie_marker.h"
#include "music/music_marker.h"
#include "scene/scene.h"

namespace {

constexpr double busySeconds = 4.0;
constexpr double makeFailedSeconds = 5.0;
constexpr double stoppingSeconds = 2.0;
constexpr double otherScanSeconds = 3.0;
constexpr double lookingSeconds = 4.0;

// What differs between a music and a movie collection.
struct MediaKind
{
    bool music;
    std::string (*readSource)(const std::string& collectionFolder);
    bool (*writeMarker)(const std::string& collectionFolder, const std::string& source);
    const char* busyText;
    const char* fallbackName;
};

const MediaKind musicKind{true, readMusicSource, writeMusicIni,
                          "Still looking for albums for another collection; try again when that is done",
                          "Music"};
const MediaKind movieKind{false, readMovieSource, writeMovieIni,
                          "Still looking for films for another collection; try again when that is done",
                          "Movies"};

bool existsOnDisk(const std::string& path)
{
    uint64_t size = 0;
    int64_t lastWrite = 0;
    return fileStat(path, size, lastWrite);
}

// Main thread only. The shared steps of makeMusicCollection and makeMovieCollection.
bool makeMediaCollection(Scene& scene, const std::string& folder, const MediaKind& kind,
                         const std::atomic<bool>& scannerRunning, void (Scene::*startScan)())
{
    if (folder.empty()) return false;
    const std::string& photoFolder = scene.settings.photoFolder;

    const std::string wanted = toLowerAscii(folder);
    std::string reused;
    bool found = false;
    for (const std::string& name : scene.collections) {
        if (toLowerAscii(kind.readSource(photoFolder + "/" + name)) == wanted) {
            reused = name;
            found = true;
            break;
        }
    }
    if (found) {
        scene.openCollectionNamed(reused);
        if (!scannerRunning.load()) (scene.*startScan)();
        return true;
    }

    if (scannerRunning.load()) {
        scene.setStatus(kind.busyText, busySeconds);
        return false;
    }

    const std::string base = collectionNameForFolder(folder, kind.fallbackName);
    std::string name = base;
    // A folder of that name that the list does not show yet is taken too: its marker is not ours
    // to overwrite.
    for (int counter = 2; containsNoCase(scene.collections, name) || existsOnDisk(photoFolder + "/" + name);
         ++counter)
        name = base + " " + std::to_string(counter);
    const std::string collectionFolder = photoFolder + "/" + name;

    // The marker holds one "source=" line: a line break in the source would split it, and an empty
    // photo folder would put the collection at the root of the file system.
    const bool lineBreak = folder.find_first_of("\r\n") != std::string::npos;
    if (photoFolder.empty() || lineBreak || !kind.writeMarker(collectionFolder, folder)) {
        scene.setStatus("Couldn't make a collection folder at " + collectionFolder, makeFailedSeconds);
        return false;
    }
    if (kind.music)
        logLine("Music: made collection %s for %s", collectionFolder.c_str(), folder.c_str());
    else
        logLine("Movies: made collection %s for %s", collectionFolder.c_str(), folder.c_str());
    scene.openCollectionNamed(name);
    if (!scannerRunning.load()) (scene.*startScan)();
    return true;
}

} // namespace

bool containsNoCase(const std::vector<std::string>& list, const std::string& name)
{
    const std::string wanted = toLowerAscii(name);
    for (const std::string& entry : list)
        if (toLowerAscii(entry) == wanted) return true;
    return false;
}

std::string collectionNameForFolder(const std::string& folder, const std::string& fallback)
{
    std::string text = folder;
    while (text.size() >= 2 && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    const size_t separator = text.find_last_of("/\\");
    std::string name = separator == std::string::npos ? text : text.substr(separator + 1);
    for (char& c : name)
        if (isUnsafeNameByte(static_cast<unsigned char>(c))) c = ' ';
    name.erase(0, name.find_first_not_of('.'));
    if (name.find_first_not_of(" .") == std::string::npos) return fallback;
    return name;
}

// Main thread only.
bool Scene::makeMusicCollection(const std::string& folder)
{
    return makeMediaCollection(*this, folder, musicKind, albumScanner.running, &Scene::startAlbumScan);
}

// Main thread only.
bool Scene::makeMovieCollection(const std::string& folder)
{
    return makeMediaCollection(*this, folder, movieKind, filmScanner.running, &Scene::startFilmScan);
}

// Main thread only.
void Scene::startAlbumScan()
{
    if (musicFolder.empty()) return;
    if (albumScanner.running.load()) {
        if (albumScanner.collectionFolder == collectionSource()) {
            albumScanner.requestStop();
            setStatus("Stopping\xE2\x80\xA6", stoppingSeconds);
        } else {
            setStatus("Already looking for albums for another collection", otherScanSeconds);
        }
        return;
    }
    if (!albumScanner.start(collectionSource())) return;
    setStatus("Looking for albums in " + musicFolder, lookingSeconds);
    // Seen running from its start: a scan over before the next frame looks (a source not there
    // ends within milliseconds) still has its end reported.
    albumScanWasRunning = true;
}

// Main thread only.
void Scene::startFilmScan()
{
    if (movieFolder.empty()) return;
    if (filmScanner.running.load()) {
        if (filmScanner.collectionFolder == collectionSource()) {
            filmScanner.requestStop();
            setStatus("Stopping\xE2\x80\xA6", stoppingSeconds);
        } else {
            setStatus("Already looking for films for another collection", otherScanSeconds);
        }
        return;
    }
    if (!filmScanner.start(collectionSource())) return;
    setStatus("Looking for films in " + movieFolder, lookingSeconds);
    filmScanWasRunning = true; // as for albums
}
