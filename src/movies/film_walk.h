// The walk over a folder of films: which folders and files are films and in what order they are
// queued. Film folders and loose video files of category folders become FilmJobs.
#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"

// One film waiting to be processed.
struct FilmJob
{
    std::string folder;   // the film folder, or for a loose video file the category folder holding it
    std::string name;     // the film folder's name, or the loose video file's name with its extension
    std::string category; // the category folder's name; the source's own name for a film directly in it
};

// The coordinator thread of a scan. Walks the source: its visible subfolders in byte order; one
// without subfolders is a film folder, any other is a category whose video files (in listing order)
// and then subfolders (in byte order) are films. queueJob is called for each film in that order;
// waitForRoom after each subfolder film of a category. A subfolder of the source that cannot be
// listed now is neither: couldNotRead is called with its path and why, and the walk goes on. The
// walk ends early once ended() holds. False, with nothing queued, when the source holds nothing at
// all or cannot be listed whole (gone, no permission, its reading broke off); one that holds only
// files holds no film and is walked whole.
bool walkFilmSource(const std::string& source, const std::function<bool()>& ended,
                    const std::function<void(FilmJob)>& queueJob, const std::function<void()>& waitForRoom,
                    const std::function<void(const std::string&, ReadTrouble)>& couldNotRead);
