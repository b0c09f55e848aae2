// AlbumInfoLookup: gathers an album's tracks and web facts for the album card, owned by the Scene.
// For now only the request bookkeeping exists: no worker runs, so a result never gets past "nothing yet".
#pragma once

#include <mutex>
#include <string>

#include "music/album_info.h"

class AlbumInfoLookup
{
  public:
    AlbumInfoLookup();
    ~AlbumInfoLookup();
    AlbumInfoLookup(const AlbumInfoLookup&) = delete;
    AlbumInfoLookup& operator=(const AlbumInfoLookup&) = delete;

    // Main thread only. Asks for one album's information; returns at once. A repeated request for
    // the album whose result is already published changes nothing.
    void request(const std::string& folder, const std::string& artist, const std::string& album);

    // Main thread only. A copy of the published result when it belongs to folder, else an empty one
    // keyed by folder.
    AlbumInfo result(const std::string& folder) const;
    // Main thread only. Copies the published result into out and answers true when it belongs to
    // folder; false, with out untouched, otherwise.
    bool result(const std::string& folder, AlbumInfo& out) const;

  private:
    mutable std::mutex mutex; // guards everything below
    std::string wantedFolder, wantedArtist, wantedAlbum;
    bool pending = false;
    AlbumInfo published;
};
