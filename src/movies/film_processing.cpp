// Processing one film on a worker thread: the known check, its name, video and poster, the picture
// filed in the collection folder (a poster copy or a drawn title card), and its index row.
#include "movies/film_scanner.h"

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "imaging/title_card.h"
#include "movies/film_files.h"
#include "movies/film_names.h"
#include "music/music_files.h"
#include "platform/file_moves.h"

namespace {

std::string decadeOf(const std::string& year)
{
    return year.size() == 4 ? year.substr(0, 3) + "0s" : std::string();
}

} // namespace

std::string FilmScanner::uniqueFileName(const std::string& title, const std::string& ext)
{
    std::lock_guard lock(stateMutex);
    const std::string base = safeFileName(title);
    std::string candidate = base + ext;
    for (int number = 2; usedFileNames.contains(toLowerAscii(candidate)); ++number)
        candidate = base + " " + std::to_string(number) + ext;
    usedFileNames.insert(toLowerAscii(candidate));
    return candidate;
}

void FilmScanner::processFilm(const FilmJob& job)
{
    const bool isFile = isVideoFile(job.name);
    const std::string ownPath = joinPath(job.folder, job.name);
    const std::string videoKey = toLowerAscii(isFile ? ownPath : job.folder);
    {
        std::lock_guard lock(stateMutex);
        scanStatus.folders += 1;
        scanStatus.current = job.name;
        if (knownVideos.contains(videoKey)) {
            scanStatus.alreadyThere += 1;
            return;
        }
    }

    std::string name = job.name;
    if (isFile && name.rfind('.') != std::string::npos) name.resize(name.rfind('.'));
    std::string title, year, director;
    parseFilmName(name, title, year, director);

    FilmFiles files =
        chooseFilmFiles(job.folder, isFile ? std::vector<std::string>{job.name} : listFiles(job.folder));
    const std::string kind = filmKindFromFolder(job.category);
    if (kind == "Series" && !isFile) files.video = job.folder;
    if (files.video.empty()) files.video = isFile ? ownPath : job.folder;

    std::string posterBytes;
    if (!files.poster.empty() && !readWholeFile(files.poster, posterBytes, maxPosterBytes))
        posterBytes.clear();
    const std::string ext = posterBytes.empty() ? std::string(".png") : posterExtension(files.poster);
    const std::string pictureName = uniqueFileName(title.empty() ? job.name : title, ext);
    const std::string picturePath = joinPath(collectionFolder, pictureName);
    if (!fileFilmPicture(pictureName, picturePath, posterBytes, title, year, director, kind)) return;

    {
        std::lock_guard lock(stateMutex);
        FilmIndexRow row(columns.size());
        auto set = [&](std::string_view column, const std::string& value) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (columns[i] == column) row[i] = value;
            }
        };
        set("file", pictureName);
        set("title", title);
        set("year", year);
        set("decade", decadeOf(year));
        set("director", director);
        set("kind", kind);
        set("video", files.video);
        rows.push_back(std::move(row));
        knownVideos.insert(videoKey);
        scanStatus.added += 1;
        pendingRows += 1;
    }
    writeIndex(false);
}

// The film's picture: the poster's bytes copied, or a title card drawn when there are none. False
// when the film gets no row: a failed card releases its name and counts as without art, a failed
// poster copy is logged and keeps its name taken.
bool FilmScanner::fileFilmPicture(const std::string& pictureName, const std::string& picturePath,
                                  const std::string& posterBytes, const std::string& title,
                                  const std::string& year, const std::string& director,
                                  const std::string& kind)
{
    if (posterBytes.empty()) {
        const bool drawn = renderTitleCard(picturePath, director, title, year, filmCardColour(kind));
        std::lock_guard lock(stateMutex);
        if (drawn) {
            scanStatus.titleCards += 1;
        } else {
            usedFileNames.erase(toLowerAscii(pictureName));
            scanStatus.withoutArt += 1;
        }
        return drawn;
    }
    // Never onto a file that appeared under the name meanwhile.
    if (!writeNewFileAtomically(picturePath, posterBytes)) {
        logLine("Movies: couldn't write %s", picturePath.c_str());
        return false;
    }
    return true;
}
