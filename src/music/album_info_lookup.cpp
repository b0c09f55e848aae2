// The album-info lookup's request bookkeeping; the worker that answers requests comes later, so
// requests stay pending and results stay empty.
#include "music/album_info_lookup.h"

AlbumInfoLookup::AlbumInfoLookup() = default;

AlbumInfoLookup::~AlbumInfoLookup() = default;

void AlbumInfoLookup::request(const std::string& folder, const std::string& artist, const std::string& album)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!pending && published.key == folder) return;
    wantedFolder = folder;
    wantedArtist = artist;
    wantedAlbum = album;
    published = AlbumInfo();
    published.key = folder;
    pending = true;
}

AlbumInfo AlbumInfoLookup::result(const std::string& folder) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (published.key == folder) return published;
    AlbumInfo empty;
    empty.key = folder;
    return empty;
}

bool AlbumInfoLookup::result(const std::string& folder, AlbumInfo& out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (published.key != folder) return false;
    out = published;
    return true;
}
