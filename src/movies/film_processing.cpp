// Processing one film on a worker thread: the known check, its name, video and poster, the picture
// filed in the collection folder (a poster copy or a drawn title card), and its index row.
#include "movies/film_scanner.h"

#include "foundation/files.h"
#include "foundation/text.h"
#include "imaging/title_card.h"
#include "movies/film_files.h"
#include "movies/film_names.h"
#include "music/music_files.h"
#include "music/stored_pictures.h"
#include "platform/file_moves.h"
#include "platform/folder_links.h"

namespace {

std::string decadeOf(const std::string& year)
{
    return year.size() == 4 ? year.substr(0, 3) + "0s" : std::string();
}

// The picture names a title runs through: "Heat.jpg" first (number 1), then "Heat 2.jpg" and so on.
std::string numberedName(const std::string& base, int number, const std::string& ext)
{
    return number == 1 ? base + ext : base + " " + std::to_string(number) + ext;
}

} // namespace

std::string FilmScanner::uniqueFileName(const std::string& title, const std::string& ext)
{
    std::lock_guard lock(stateMutex);
    const std::string base = safeFileName(title);
    std::string candidate = numberedName(base, 1, ext);
    for (int number = 2; usedFileNames.contains(toLowerAscii(candidate)); ++number)
        candidate = numberedName(base, number, ext);
    usedFileNames.insert(toLowerAscii(candidate));
    givenFileNames.insert(toLowerAscii(candidate));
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

    // The walk listed the film: a folder that cannot be listed now, or a file in it that cannot be
    // asked for its size, says nothing of the film's video or poster. Nothing of it is filed then,
    // neither a card in place of its poster nor a row with a guessed video (throughout below). What
    // the user may not read is another matter: a folder is left out as if absent, a file passed over.
    FolderListing listing;
    if (!isFile && !listFolder(job.folder, listing)) {
        passedOver(job.folder, listing.trouble);
        return;
    }
    FilmFiles files =
        chooseFilmFiles(job.folder, isFile ? std::vector<std::string>{job.name} : listing.files);
    for (const std::string& path : files.notAllowed)
        if (!passedOver(path, ReadTrouble::notAllowed)) return;
    if (!files.unreadable.empty()) {
        couldNotRead(files.unreadable);
        return;
    }
    const std::string kind = filmKindFromFolder(job.category);
    if (kind == "Series" && !isFile) files.video = job.folder;
    if (files.video.empty()) files.video = isFile ? ownPath : job.folder;

    std::string pictureName;
    if (!fileFilmPicture(title.empty() ? job.name : title, files.poster, title, year, director, kind,
                         pictureName))
        return;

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

// The film's own picture from an earlier scan whose row was lost, when one lies under the names its
// title has taken (the plain name, then " 2", " 3"... as far as they are taken); otherwise a fresh
// name. Looking through all of them first keeps a film that reaches the names after another of the
// same title from passing over its own file.
std::string FilmScanner::choosePictureName(const std::string& title, const std::string& ext,
                                           const std::string& bytes, bool& alreadyStored)
{
    std::vector<std::string> candidates;
    {
        std::lock_guard lock(stateMutex);
        const std::string base = safeFileName(title);
        for (int number = 1; usedFileNames.contains(toLowerAscii(numberedName(base, number, ext))); ++number)
            candidates.push_back(numberedName(base, number, ext));
    }
    std::string name;
    alreadyStored = claimStoredPicture({stateMutex, usedFileNames, indexedFileNames, givenFileNames},
                                       collectionFolder, candidates, bytes, name);
    if (alreadyStored) return name;
    // A file that appeared since the folder was listed keeps its name too. Each round takes a new
    // name, so this ends.
    do {
        name = uniqueFileName(title, ext);
    } while (pathExists(joinPath(collectionFolder, name)));
    return name;
}

// The film's picture: the poster's bytes copied, or a title card drawn when there are none; the
// name it is filed under goes to pictureName. False when the film gets no row: a card that cannot
// be drawn counts as without art; a picture that cannot be written (a full or read-only drive) and
// a poster that cannot be read leave the film for a later scan, the scan cut short (a card's name
// is released, a poster's stays taken).
bool FilmScanner::fileFilmPicture(const std::string& nameTitle, const std::string& poster,
                                  const std::string& title, const std::string& year,
                                  const std::string& director, const std::string& kind,
                                  std::string& pictureName)
{
    std::string bytes;
    // A poster too large is one whenever it is read, and one the user may not read stays so: the
    // film gets a card. One that cannot be read now leaves the film for a later scan.
    const WholeFileRead read =
        poster.empty() ? WholeFileRead::read : readWholeFileWithin(poster, bytes, maxPosterBytes);
    if (read == WholeFileRead::failed) {
        couldNotRead(poster);
        return false;
    }
    if (read == WholeFileRead::notAllowed && !passedOver(poster, ReadTrouble::notAllowed)) return false;
    const bool titleCard = bytes.empty();
    const std::string ext = titleCard ? std::string(".png") : posterExtension(poster);
    if (titleCard && !drawTitleCardPng(director, title, year, filmCardColour(kind), bytes)) {
        std::lock_guard lock(stateMutex);
        scanStatus.withoutArt += 1;
        return false;
    }
    bool alreadyStored = false;
    pictureName = choosePictureName(nameTitle, ext, bytes, alreadyStored);
    const std::string picturePath = joinPath(collectionFolder, pictureName);
    // Never onto a file that appeared under the name meanwhile.
    const bool filed = alreadyStored || writeNewFileAtomically(picturePath, bytes);
    {
        std::lock_guard lock(stateMutex);
        if (titleCard && filed) {
            scanStatus.titleCards += 1;
        } else if (titleCard) {
            usedFileNames.erase(toLowerAscii(pictureName));
            givenFileNames.erase(toLowerAscii(pictureName));
        }
    }
    if (!filed) couldNotWrite(picturePath);
    return filed;
}
