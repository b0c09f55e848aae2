// Measuring and keeping album music: how many albums and bytes are left to keep, and copying the
// tracks album by album while the device keeps room to spare.
#include "foundation/files.h"
#include "foundation/plain_http.h"
#include "foundation/text.h"
#include "foundation/url.h"
#include "music/music_files.h"
#include "sharing/keep_routines.h"
#include "sharing/keep_store.h"
#include "sharing/safe_paths.h"

namespace {

std::string trackListUrl(const std::string& baseUrl, const std::string& folder)
{
    return baseUrl + "/nuvra/tracks?folder=" + urlEncode(folder, false);
}

// The album's track listing, (size text TAB path) lines read in place with tabLineAt; false when
// the PC did not give it.
bool fetchTrackList(const std::string& baseUrl, const std::string& folder, std::string& listing)
{
    uint32_t status = 0;
    return plainHttpGet(trackListUrl(baseUrl, folder), listing, status);
}

int64_t totalSize(std::string_view listing)
{
    int64_t bytes = 0;
    forEachTabLine(listing, [&](std::string_view sizeText, std::string_view, std::size_t) {
        bytes = addSizes(bytes, listedSize(sizeText));
    });
    return bytes;
}

// An album folder with a control byte would break the kept music list's lines.
bool isKeepableFolder(const std::string& folder)
{
    return !folder.empty() && !holdsControlByte(folder);
}

} // namespace

void KeepStore::measureAlbumsJob(const std::string& baseUrl, const std::vector<std::string>& folders,
                                 const std::string& key)
{
    int32_t albums = 0;
    int64_t bytes = 0;
    for (const std::string& folder : folders) {
        if (!isKeepableFolder(folder) || !keptAlbumFolder(folder).empty()) continue;
        std::string listing;
        if (!fetchTrackList(baseUrl, folder, listing)) continue;
        ++albums;
        bytes = addSizes(bytes, totalSize(listing));
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (measureKey != key) return;
    measuredAlbums = albums;
    measuredBytes = bytes;
}

void KeepStore::keepMusicJob(const std::string& baseUrl, const std::vector<std::string>& folders)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        bytesTotal = measuredBytes;
        measureKey.clear();
    }
    bytesDone = 0;
    int64_t kept = 0;
    const int64_t count = static_cast<int64_t>(folders.size());
    for (int64_t i = 1; i <= count; ++i) {
        const std::string& folder = folders[static_cast<std::size_t>(i - 1)];
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) return;
            jobText = "Music: " + formatCount(i) + " of " + formatCount(count) + " albums";
        }
        if (!isKeepableFolder(folder) || !keptAlbumFolder(folder).empty()) continue;
        std::string listing;
        if (!fetchTrackList(baseUrl, folder, listing)) continue;
        // An album's whole size counts, tracks already present included; a capped sum never fits.
        if (freeBytes() - totalSize(listing) < keepReserveBytes) {
            setResult("Stopped: the headset is nearly full (" + formatCount(kept) + " albums kept)", true);
            return;
        }
        const std::string albumFolder = root + "/music/" + keptAlbumId(folder);
        bool complete = true;
        std::string_view sizeText, path;
        for (std::size_t at = 0, next = 0; at < listing.size(); at = next) {
            if (!tabLineAt(listing, at, next, sizeText, path) || !isSafeRelativePath(path)) continue;
            const std::string file = albumFolder + "/" + std::string(path);
            const int64_t size = listedSize(sizeText);
            if (!hasFileOfSize(file, size)) {
                makeDirectories(parentPath(file));
                const std::string url = baseUrl + "/nuvra/track?folder=" + urlEncode(folder, false) +
                                        "&file=" + urlEncode(path, false);
                if (!fetchIntoFile(url, file, size)) {
                    complete = false;
                    break;
                }
            }
            bytesDone += size;
        }
        if (!complete) continue;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (FILE* list = openFileUtf8(root + "/music/_kept.txt", "ab")) {
                const std::string line = keptAlbumId(folder) + "\t" + folder + "\n";
                std::fwrite(line.data(), 1, line.size(), list);
                std::fclose(list);
            }
            keptAlbums[toLowerAscii(folder)] = albumFolder;
        }
        ++kept;
        ++changeCount;
    }
    setResult("Kept music for " + formatCount(kept) + (kept == 1 ? " album" : " albums"), true);
}
