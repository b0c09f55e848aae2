// The album-info cache: one small text file per album under the cache folder, named by the hash of
// the artist and the cleaned title, holding what the web lookup found (or that it found nothing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "music/album_info.h"

// A cache file larger than this is not ours to trust and reads as absent.
inline constexpr uint64_t maxAlbumCacheBytes = 1048576;

// Any thread. cacheDir() + "/albums": the folder the cache files are written into.
std::string albumCacheFolder();
// Any thread. albumCacheFolder() + "/" + the 16 hex digits of fnv1a64 over
// lower(trim(artist)) + "|" + lower(cleanAlbumTitle(album)) + ".txt".
std::string albumCachePath(std::string_view artist, std::string_view album);

// Any thread. LF becomes a backslash and "n", CR is dropped, a backslash is doubled.
std::string escapeCacheValue(std::string_view text);
// Any thread. A backslash and "n" give LF, a backslash and any other byte give that byte; a lone
// backslash at the end stays.
std::string unescapeCacheValue(std::string_view text);

// Any thread. Reads a cache file into info's web fields and the web track list (titles and seconds,
// no files). False when there is no readable file (or it is too large); found tells whether a line
// "status=found" came (the last status line decides).
bool readAlbumCache(const std::string& path, AlbumInfo& info, std::vector<Track>& webTracks, bool& found);

// Any thread. Writes the cache file through a temporary file and a move, so a reader never sees half
// of one; false (nothing reported) when it cannot be written.
bool writeAlbumCache(const std::string& path, bool found, std::string_view artist, std::string_view album,
                     const AlbumInfo& info, const std::vector<Track>& webTracks);

// Any thread. Merges the web track list into info.tracks: appended whole when there are no local
// tracks; with as many local tracks, a 0 length takes the web length and a non-empty web title
// replaces the local one; with any other count nothing changes.
void mergeWebTracks(AlbumInfo& info, const std::vector<Track>& webTracks);
