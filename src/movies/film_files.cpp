// Choosing a film's video file and poster among the files of its folder, by name and size alone:
// no file is opened here, only asked for its size.
#include "movies/film_files.h"

#include "foundation/files.h"
#include "foundation/text.h"
#include "music/music_files.h"

namespace {

bool isNamedPoster(std::string_view name)
{
    std::string low = toLowerAscii(name);
    for (std::string_view word : {"poster", "cover", "folder", "front"}) {
        if (low.starts_with(word)) return true;
    }
    return false;
}

bool sizeOf(const std::string& path, uint64_t& size, ReadTrouble& trouble)
{
    int64_t lastWrite = 0;
    return fileStat(path, size, lastWrite, &trouble);
}

} // namespace

bool hasExtension(std::string_view name, std::span<const std::string_view> table)
{
    std::string low = toLowerAscii(name);
    for (std::string_view entry : table) {
        if (low.size() > entry.size() && low.ends_with(entry)) return true;
    }
    return false;
}

bool isVideoFile(std::string_view name)
{
    return !isMacCompanionFile(name) && hasExtension(name, videoExtensions);
}

FilmFiles chooseFilmFiles(const std::string& folder, const std::vector<std::string>& candidates)
{
    FilmFiles files;
    uint64_t best = 0;
    for (const std::string& candidate : candidates) {
        std::string path = joinPath(folder, candidate);
        uint64_t size = 0;
        const bool video = isVideoFile(candidate);
        const bool picture =
            !video && hasExtension(candidate, posterExtensions) && !isMacCompanionFile(candidate);
        const bool sized = video || (picture && !isNamedPoster(candidate) && files.poster.empty());
        ReadTrouble trouble = ReadTrouble::none;
        if (sized && !sizeOf(path, size, trouble)) {
            if (trouble == ReadTrouble::notAllowed)
                files.notAllowed.push_back(std::move(path));
            else if (files.unreadable.empty())
                files.unreadable = std::move(path);
            continue;
        }
        if (video) {
            if (size > best) {
                files.video = path;
                best = size;
            }
        } else if (picture) {
            if (isNamedPoster(candidate) || (files.poster.empty() && size > posterSizeThreshold))
                files.poster = path;
        }
    }
    return files;
}

std::string posterExtension(std::string_view posterPath)
{
    std::string low = toLowerAscii(posterPath);
    for (std::string_view kept : {".png", ".webp", ".bmp"}) {
        if (low.ends_with(kept)) return std::string(kept);
    }
    return ".jpg";
}
