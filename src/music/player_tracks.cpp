// The player's track lists: the playable-file test, the local play order and the PC's listing.
#include "music/player_tracks.h"

#include <algorithm>

#include "foundation/files.h"
#include "foundation/text.h"
#include "music/music_files.h"
#include "music/text_lines.h"

namespace {

// The playable files of one folder, sorted ignoring case, each behind prefix.
void appendPlayable(const std::string& folder, const std::string& prefix, std::vector<std::string>& tracks)
{
    std::vector<std::string> names;
    for (std::string& name : listFiles(folder))
        if (isPlayableAudio(name)) names.push_back(std::move(name));
    sortIgnoringCase(names);
    for (const std::string& name : names) tracks.push_back(prefix + name);
}

} // namespace

bool isPlayableAudio(std::string_view path)
{
    const std::string extension = lowerExtension(path);
    return extension == ".flac" || extension == ".mp3" || extension == ".wav";
}

std::vector<std::string> listPlayableTracks(const std::string& folder)
{
    std::vector<std::string> tracks;
    appendPlayable(folder, std::string(), tracks);
    const bool looseTracks = !tracks.empty();
    std::vector<std::string> subfolders = listSubfolders(folder);
    sortIgnoringCase(subfolders);
    for (const std::string& subfolder : subfolders) {
        const std::string lower = toLowerAscii(subfolder);
        const bool disc = lower.rfind("cd", 0) == 0 || lower.rfind("disc", 0) == 0 || lower.rfind("disk", 0) == 0;
        if (disc || !looseTracks) appendPlayable(joinPath(folder, subfolder), subfolder + "/", tracks);
    }
    return tracks;
}

std::vector<std::string> readTrackListing(std::string_view listing)
{
    std::vector<std::string> tracks;
    for (const std::string_view line : splitAtLineFeeds(listing)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::string_view path = line.substr(tab + 1);
        if (!holdsControlByte(path) && isPlayableAudio(path)) tracks.emplace_back(path);
    }
    return tracks;
}
