// The album-info cache files: their names, the value escaping, reading, writing and merging the
// remembered track list into the local one.
#include "music/album_info_cache.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "foundation/hash.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "music/album_titles.h"
#include "music/music_files.h"
#include "platform/file_moves.h"

std::string albumCacheFolder()
{
    return cacheDir() + "/albums";
}

std::string albumCachePath(std::string_view artist, std::string_view album)
{
    const std::string key = toLowerAscii(trim(artist)) + "|" + toLowerAscii(cleanAlbumTitle(album));
    return albumCacheFolder() + "/" + hashHex16(fnv1a64(key)) + ".txt";
}

std::string escapeCacheValue(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\n') escaped += "\\n";
        else if (c == '\\') escaped += "\\\\";
        else if (c != '\r') escaped += c;
    }
    return escaped;
}

std::string unescapeCacheValue(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            plain += text[i] == 'n' ? '\n' : text[i];
        } else {
            plain += text[i];
        }
    }
    return plain;
}

namespace {

// One "track=" value: the seconds before a TAB and the title after it; no TAB, the whole title.
Track cachedTrack(const std::string& value)
{
    Track track;
    const std::size_t tab = value.find('\t');
    if (tab == std::string::npos) {
        track.title = value;
        return track;
    }
    // Read as atol reads a number, kept within the seconds' range.
    const long long seconds = std::strtoll(value.substr(0, tab).c_str(), nullptr, 10);
    track.seconds = static_cast<int32_t>(std::clamp<long long>(seconds, INT32_MIN, INT32_MAX));
    track.title = value.substr(tab + 1);
    return track;
}

} // namespace

bool readAlbumCache(const std::string& path, AlbumInfo& info, std::vector<Track>& webTracks, bool& found)
{
    std::string text;
    if (!readWholeFile(path, text, maxAlbumCacheBytes)) return false;
    found = false;
    forEachLine(text, [&](std::string_view line) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return;
        const std::string_view key = line.substr(0, equals);
        const std::string value = unescapeCacheValue(line.substr(equals + 1));
        if (key == "status") found = value == "found";
        else if (key == "released") info.released = value;
        else if (key == "label") info.label = value;
        else if (key == "country") info.country = value;
        else if (key == "summary") info.summary = value;
        else if (key == "wikipedia") info.wikipediaUrl = value;
        else if (key == "musicbrainz") info.musicbrainzUrl = value;
        else if (key == "track") webTracks.push_back(cachedTrack(value));
    });
    return true;
}

bool writeAlbumCache(const std::string& path, bool found, std::string_view artist, std::string_view album,
                     const AlbumInfo& info, const std::vector<Track>& webTracks)
{
    std::string text;
    auto line = [&](const char* key, std::string_view value) {
        text += key;
        text += escapeCacheValue(value);
        text += '\n';
    };
    line("status=", found ? "found" : "notfound");
    line("artist=", artist);
    line("title=", album);
    line("released=", info.released);
    line("label=", info.label);
    line("country=", info.country);
    line("musicbrainz=", info.musicbrainzUrl);
    line("wikipedia=", info.wikipediaUrl);
    line("summary=", info.summary);
    for (const Track& track : webTracks) line("track=", std::to_string(track.seconds) + "\t" + track.title);
    return writeFileAtomically(path, text);
}

void mergeWebTracks(AlbumInfo& info, const std::vector<Track>& webTracks)
{
    if (webTracks.empty()) return;
    if (info.tracks.empty()) {
        for (const Track& web : webTracks) info.tracks.push_back({web.title, std::string(), web.seconds});
        return;
    }
    if (info.tracks.size() != webTracks.size()) return;
    for (std::size_t i = 0; i < webTracks.size(); ++i) {
        if (info.tracks[i].seconds == 0) info.tracks[i].seconds = webTracks[i].seconds;
        if (!webTracks[i].title.empty()) info.tracks[i].title = webTracks[i].title;
    }
}
