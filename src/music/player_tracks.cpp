// The player's track lists: the playable-file test, the local play order and the PC's listing.
#include "music/player_tracks.h"

#include "foundation/files.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "music/album_files.h"
#include "music/music_files.h"

namespace {

// The player takes a subfolder by its name's start alone; "CD-1" counts, unlike for the scanner.
bool isPlayerDiscFolder(std::string_view name)
{
    const std::string lower = toLowerAscii(name);
    return lower.rfind("cd", 0) == 0 || lower.rfind("disc", 0) == 0 || lower.rfind("disk", 0) == 0;
}

} // namespace

bool isPlayableAudio(std::string_view path)
{
    if (isMacCompanionFile(path)) return false;
    const std::string extension = lowerExtension(path);
    return extension == ".flac" || extension == ".mp3" || extension == ".wav";
}

std::vector<std::string> listPlayableTracks(const std::string& folder)
{
    return listTracksInOrder(folder, isPlayableAudio, isPlayerDiscFolder);
}

std::vector<std::string> readTrackListing(std::string_view listing)
{
    // Line by line in place: only the playable paths are copied, however many lines the PC sends.
    std::vector<std::string> tracks;
    forEachLine(listing, [&](std::string_view line) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return;
        const std::string_view path = line.substr(tab + 1);
        if (!holdsControlByte(path) && isPlayableAudio(path)) tracks.emplace_back(path);
    });
    return tracks;
}
