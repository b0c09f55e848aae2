// The album-info lookup's worker: requests and their cancellation, one lookup (local tracks, then
// the cache or the web), publishing, and the spaced and retried GET every web request goes through.
#include "music/album_info_lookup.h"

#include <chrono>
#include <cmath>

#include "foundation/files.h"
#include "foundation/log.h"
#include "music/album_files.h"
#include "music/album_info_cache.h"
#include "music/album_titles.h"
#include "music/music_files.h"
#include "music/track_duration.h"
#include "platform/clock.h"

AlbumInfoLookup::AlbumInfoLookup(AlbumInfoWeb webAccess) : web(std::move(webAccess))
{
    thread = std::thread([this] { run(); });
}

AlbumInfoLookup::~AlbumInfoLookup()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_all();
    thread.join();
}

void AlbumInfoLookup::request(const std::string& albumFolder, const std::string& albumArtist,
                              const std::string& albumTitle)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!pending && published.key == albumFolder) return;
        folder = albumFolder;
        artist = albumArtist;
        album = albumTitle;
        pending = true;
        published = AlbumInfo();
        published.key = albumFolder;
    }
    wake.notify_all();
}

bool AlbumInfoLookup::result(const std::string& albumFolder, AlbumInfo& out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (published.key != albumFolder) return false;
    out = published;
    return true;
}

bool AlbumInfoLookup::cancelled() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return pending || stop;
}

bool AlbumInfoLookup::pause(int ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return pending || stop; });
}

void AlbumInfoLookup::publish(const AlbumInfo& info)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!pending && published.key == info.key) published = info;
}

void AlbumInfoLookup::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stop || pending; });
        if (stop) return;
        const std::string takenFolder = folder;
        const std::string takenArtist = artist;
        const std::string takenAlbum = album;
        pending = false;
        lock.unlock();
        lookup(takenFolder, takenArtist, takenAlbum);
        lock.lock();
    }
}

bool AlbumInfoLookup::fetch(const std::string& url, std::string& body, bool musicBrainz)
{
    if (musicBrainz) {
        const double wait = lastMbRequest + web.musicBrainzSpacingSeconds - nowSeconds();
        // Rounded up: cut to whole milliseconds the pause could fall just short of the spacing.
        if (wait > 0 && !pause(static_cast<int>(std::ceil(wait * 1000)))) return false;
        lastMbRequest = nowSeconds();
    }
    for (std::size_t pauses = 0;; ++pauses) {
        uint32_t status = 0;
        if (web.get(url, body, status)) return true;
        if ((status == 503 || status == 429) && pauses < web.busyPausesMs.size()) {
            if (!pause(web.busyPausesMs[pauses])) return false;
            if (musicBrainz) lastMbRequest = nowSeconds();
            continue;
        }
        logLine("Album info: %s gave %d", url.c_str(), static_cast<int>(status));
        return false;
    }
}

void AlbumInfoLookup::lookup(const std::string& albumFolder, const std::string& albumArtist,
                             const std::string& albumTitle)
{
    AlbumInfo info;
    info.key = albumFolder;
    for (const std::string& path : listAlbumTracks(albumFolder)) {
        if (cancelled()) return;
        info.tracks.push_back({trackTitleFromFileName(path), path, audioDurationSeconds(joinPath(albumFolder, path))});
    }
    info.tracksReady = true;
    publish(info);
    if (albumTitle.empty()) {
        info.status = albumInfoNotFound;
        publish(info);
        return;
    }

    const std::string cachePath = albumCachePath(albumArtist, albumTitle);
    std::vector<Track> webTracks;
    bool found = false;
    if (readAlbumCache(cachePath, info, webTracks, found)) {
        info.status = found ? albumInfoFound : albumInfoNotFound;
        mergeWebTracks(info, webTracks);
        publish(info);
        return;
    }

    info.status = albumInfoLooking;
    publish(info);
    const WebLookupResult webResult = lookupOnWeb(albumArtist, albumTitle, info.tracks.size(), info);
    if (webResult.outcome == WebOutcome::abandoned) return;
    if (webResult.outcome == WebOutcome::searchFailed) {
        info.status = albumInfoUnreachable;
    } else {
        const bool wasFound = webResult.outcome == WebOutcome::found;
        info.status = wasFound ? albumInfoFound : albumInfoNotFound;
        makeDirectories(albumCacheFolder());
        // A missing detail is worth asking the web again next time, so such a result is not kept.
        if (!webResult.detailFailed) writeAlbumCache(cachePath, wasFound, albumArtist, albumTitle, info, webResult.tracks);
        logLine("Album info: %s — %s: %s%s", albumArtist.c_str(), albumTitle.c_str(), wasFound ? "found" : "not found",
                webResult.summaryAccepted ? " (with a Wikipedia summary)" : "");
    }
    mergeWebTracks(info, webResult.tracks);
    publish(info);
}
