// The walk over a folder of films. It goes two levels deep at most: a category's subfolders are
// films whatever they hold, and video files lying directly in the source are never looked at.
#include "movies/film_walk.h"

#include <algorithm>

#include "foundation/files.h"
#include "movies/film_files.h"
#include "music/music_files.h"

bool walkFilmSource(const std::string& source, const std::function<bool()>& ended,
                    const std::function<void(FilmJob)>& queueJob, const std::function<void()>& waitForRoom,
                    const std::function<void(const std::string&, ReadTrouble)>& couldNotRead)
{
    // Read whole or not at all: a listing that broke off part way would pass for the whole source.
    FolderListing top;
    if (!listFolder(source, top)) return false;
    std::vector<std::string>& tops = top.subfolders;
    // A drive's mount point without the drive holds nothing at all; a source of loose video files
    // was read whole and simply holds no film.
    if (tops.empty()) return !top.files.empty();
    // Plain byte order: every upper-case initial comes before every lower-case one.
    std::sort(tops.begin(), tops.end());
    const std::string sourceName = leafName(source);
    for (const std::string& top : tops) {
        if (ended()) break;
        const std::string path = joinPath(source, top);
        // Listed a moment ago: one that cannot be listed now is no film folder without subfolders.
        FolderListing listing;
        if (!listFolder(path, listing)) {
            couldNotRead(path, listing.trouble);
            continue;
        }
        std::vector<std::string>& inner = listing.subfolders;
        if (inner.empty()) {
            queueJob(FilmJob{path, top, sourceName});
            continue;
        }
        for (const std::string& name : listing.files) {
            if (isVideoFile(name)) queueJob(FilmJob{path, name, top});
        }
        std::sort(inner.begin(), inner.end());
        for (const std::string& sub : inner) {
            if (ended()) break;
            queueJob(FilmJob{joinPath(path, sub), sub, top});
            waitForRoom();
        }
    }
    return true;
}
