// Track listing, cover choice and scoring, picture sniffing and safe album file names.
// Everything here works on names and sizes; only listAlbumTracks and chooseAlbumCover ask the disk.
#include "music/album_files.h"

#include "foundation/files.h"
#include "foundation/text.h"
#include "music/music_files.h"

#include <algorithm>
#include <array>

namespace {

// A file smaller than this is a thumbnail or a stub, never the cover.
constexpr uint64_t minCoverBytes = 2048;
constexpr std::size_t maxSafeNameBytes = 110;

constexpr std::array<std::string_view, 6> coverImageExtensions = {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".webp"};
constexpr std::array<std::string_view, 11> coverRejectWords = {
    "back", "inlay", "inside", "booklet", "tray", "label", "matrix", "spine", "rear", "inner", "small"};

std::vector<std::string> sortedTracks(const std::string& folder, bool (*isTrack)(std::string_view))
{
    std::vector<std::string> tracks;
    for (std::string& name : listFiles(folder))
        if (isTrack(name)) tracks.push_back(std::move(name));
    sortIgnoringCase(tracks);
    return tracks;
}

bool contains(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

void dropTrailingBlanksAndDots(std::string& text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
}

} // namespace

std::vector<std::string> listTracksInOrder(const std::string& folder, bool (*isTrack)(std::string_view),
                                           bool (*isDisc)(std::string_view))
{
    std::vector<std::string> tracks = sortedTracks(folder, isTrack);
    const bool folderHasTracks = !tracks.empty();
    std::vector<std::string> subfolders = listSubfolders(folder);
    sortIgnoringCase(subfolders);
    for (const std::string& sub : subfolders) {
        if (folderHasTracks && !isDisc(sub)) continue;
        for (const std::string& name : sortedTracks(joinPath(folder, sub), isTrack)) tracks.push_back(sub + "/" + name);
    }
    return tracks;
}

std::vector<std::string> listAlbumTracks(const std::string& folder)
{
    return listTracksInOrder(folder, isAudioFile, isDiscFolder);
}

std::string chooseAlbumCover(const std::string& folder, const std::vector<std::string>& names,
                             std::string* unreadable, std::vector<std::string>* notAllowed)
{
    int bestScore = 0;
    uint64_t bestSize = 0;
    std::string best;
    for (const std::string& name : names) {
        int score = coverScore(name);
        if (score == 0) continue;
        std::string path = joinPath(folder, name);
        uint64_t size = 0;
        int64_t lastWrite = 0;
        ReadTrouble trouble = ReadTrouble::none;
        if (!fileStat(path, size, lastWrite, &trouble)) {
            if (trouble == ReadTrouble::notAllowed) {
                if (notAllowed != nullptr) notAllowed->push_back(std::move(path));
                continue;
            }
            if (unreadable == nullptr) continue;
            *unreadable = std::move(path);
            return {};
        }
        if (size < minCoverBytes) continue;
        if (score > bestScore || (score == bestScore && size > bestSize)) {
            bestScore = score;
            bestSize = size;
            best = std::move(path);
        }
    }
    return best;
}

int coverScore(std::string_view name)
{
    if (isMacCompanionFile(name)) return 0;
    const std::string lower = toLowerAscii(name);
    const std::string extension = lowerExtension(lower);
    if (std::find(coverImageExtensions.begin(), coverImageExtensions.end(), extension) == coverImageExtensions.end())
        return 0;
    if (contains(lower, "front")) return 4;
    for (std::string_view word : coverRejectWords)
        if (contains(lower, word)) return 0;
    if (lower.rfind("cd", 0) == 0 || lower.rfind("disc", 0) == 0) return 0;
    if (contains(lower, "cover") || contains(lower, "folder")) return 3;
    if (contains(lower, "albumart")) return 2;
    return 1;
}

std::string imageExtensionFromBytes(std::string_view bytes)
{
    if (bytes.size() < 12) return {};
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (at(0) == 0xFF && at(1) == 0xD8) return ".jpg";
    if (at(0) == 0x89 && bytes.substr(1, 3) == "PNG") return ".png";
    if (bytes.substr(0, 4) == "GIF8") return ".gif";
    if (bytes.substr(0, 2) == "BM") return ".bmp";
    if (bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") return ".webp";
    return {};
}

std::string safeAlbumFolderName(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size());
    for (char c : text) {
        char out = isUnsafeNameByte(static_cast<unsigned char>(c)) ? ' ' : c;
        if (out == ' ' && (safe.empty() || safe.back() == ' ')) continue;
        safe.push_back(out);
    }
    dropTrailingBlanksAndDots(safe);
    std::size_t lead = 0;
    while (lead < safe.size() && (safe[lead] == ' ' || safe[lead] == '.')) ++lead;
    safe.erase(0, lead);
    if (safe.size() > maxSafeNameBytes) {
        std::size_t cut = maxSafeNameBytes;
        while (cut > 0 && isUtf8Continuation(safe[cut])) --cut;
        safe.resize(cut);
        dropTrailingBlanksAndDots(safe);
    }
    return safe.empty() ? "Album" : safe;
}
