// AlbumScanner::processAlbum: one album's tracks, tags, picture (cover file, embedded picture or
// title card), its file name in the collection folder, and the index row handed to the scanner.
#include "music/album_scanner.h"

#include "foundation/display_text.h"
#include "foundation/files.h"
#include "foundation/hash.h"
#include "foundation/text.h"
#include "imaging/title_card.h"
#include "music/album_classification.h"
#include "music/album_files.h"
#include "music/album_index.h"
#include "music/album_tags.h"
#include "music/music_files.h"
#include "music/stored_pictures.h"
#include "platform/file_moves.h"

#include <algorithm>
#include <array>
#include <regex>

namespace {

constexpr uint64_t maxPictureBytes = 32ull * 1024 * 1024;
constexpr int lastNumberedName = 99;
// Tracks opened for a picture when the first has none: the second and the third.
constexpr std::size_t pictureTracks = 3;

constexpr std::array<int32_t, 12> titleCardColours = {0x1F3A5F, 0x3D2B56, 0x4A2C2A, 0x23463F, 0x5A3A1A, 0x2E3B55,
                                                      0x4B2142, 0x1E4D4A, 0x3F4A1F, 0x552F2F, 0x2A2F4F, 0x3B3B3B};
constexpr int32_t unknownGenreColour = 0x2B3440;

const std::regex& artSubfolderPattern()
{
    static const std::regex pattern("^(scans?|artwork|covers?|art|images|pictures)$",
                                    std::regex::ECMAScript | std::regex::icase);
    return pattern;
}

const std::regex& yearRangeGenrePattern()
{
    static const std::regex pattern("\\((?:19|20)\\d{2}\\s*-\\s*([^)]+)\\)", std::regex::ECMAScript);
    return pattern;
}

// The album's cover file in cover, empty when it has none: beside the tracks (trackListing is what
// the track folder holds), then in the album folder, then in its art subfolders. False when a folder
// or file it looked at was listed but cannot be read now, its path then in unreadable: what it held
// cannot be told from nothing. A folder or file the user may not read is passed over, its path added
// to notAllowed.
bool findCoverFile(const AlbumJob& job, const FolderListing& trackListing, std::string& cover,
                   std::string& unreadable, std::vector<std::string>& notAllowed)
{
    // A folder listed, or one the user may not open and so taken as absent (listed empty).
    const auto listed = [&](const std::string& folder, FolderListing& listing) {
        if (listFolder(folder, listing)) return true;
        if (listing.trouble != ReadTrouble::notAllowed) {
            unreadable = folder;
            return false;
        }
        notAllowed.push_back(folder);
        return true;
    };
    cover = chooseAlbumCover(job.trackFolder, trackListing.files, &unreadable, &notAllowed);
    if (!unreadable.empty()) return false;
    if (!cover.empty()) return true;
    // The album folder is the track folder itself unless the tracks lie in a disc folder of it.
    FolderListing discAlbum;
    const bool inDiscFolder = job.albumFolder != job.trackFolder;
    if (inDiscFolder) {
        if (!listed(job.albumFolder, discAlbum)) return false;
        cover = chooseAlbumCover(job.albumFolder, discAlbum.files, &unreadable, &notAllowed);
        if (!unreadable.empty()) return false;
        if (!cover.empty()) return true;
    }
    for (const std::string& sub : (inDiscFolder ? discAlbum : trackListing).subfolders) {
        if (!std::regex_match(sub, artSubfolderPattern())) continue;
        const std::string folder = joinPath(job.albumFolder, sub);
        FolderListing art;
        if (!listed(folder, art)) return false;
        cover = chooseAlbumCover(folder, art.files, &unreadable, &notAllowed);
        if (!unreadable.empty()) return false;
        if (!cover.empty()) return true;
    }
    return true;
}

std::string genreFromFolderName(const std::string& albumName)
{
    const std::string_view name = cutAtCharacter(albumName, maxClassifiedTextBytes);
    std::match_results<std::string_view::const_iterator> match;
    if (std::regex_search(name.begin(), name.end(), match, yearRangeGenrePattern())) return match[1].str();
    return {};
}

int32_t titleCardColour(const std::string& foldedGenre)
{
    if (foldedGenre == "Unknown") return unknownGenreColour;
    return titleCardColours[fnv1a32(foldedGenre) % titleCardColours.size()];
}

// Index values travel in CSV lines split at LF: line breaks, tabs and other control bytes become blanks.
std::string rowValue(std::string value)
{
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return value;
}

} // namespace

void AlbumScanner::processAlbum(const AlbumJob& job)
{
    // 1. Tracks. A folder the walk listed that cannot be listed now holds tracks that cannot be
    // read: never an album without tracks. Nothing of such an album is filed (throughout below).
    // A track folder the user may not open is left out as if it were not there.
    FolderListing listing;
    if (!listFolder(job.trackFolder, listing)) {
        passedOver(job.trackFolder, listing.trouble);
        return;
    }
    const std::vector<std::string>& files = listing.files;
    std::vector<std::string> tracks;
    for (const std::string& name : files)
        if (isAudioFile(name)) tracks.push_back(name);
    if (tracks.empty()) return;
    sortIgnoringCase(tracks);

    // 2. A cover file beside the tracks, in the album folder or an art subfolder. One too large is
    // no cover, whenever it is read; one that cannot be read now is no reason for a title card. One
    // the user may not read is no cover either: the album goes on to its tracks' pictures.
    std::string picture, coverFile, unreadable;
    std::vector<std::string> notAllowed;
    const bool searched = findCoverFile(job, listing, coverFile, unreadable, notAllowed);
    for (const std::string& path : notAllowed)
        if (!passedOver(path, ReadTrouble::notAllowed)) return;
    if (!searched) {
        couldNotRead(unreadable);
        return;
    }
    if (!coverFile.empty()) {
        const WholeFileRead read = readWholeFileWithin(coverFile, picture, maxPictureBytes);
        if (read == WholeFileRead::failed) {
            couldNotRead(coverFile);
            return;
        }
        if (read == WholeFileRead::notAllowed && !passedOver(coverFile, ReadTrouble::notAllowed)) return;
    }

    // 3. and 4. The first track's tags; pictures from up to three tracks. A track the user may not
    // read holds, for the album, no tags and no picture.
    AlbumTags tags;
    const std::string firstTrack = joinPath(job.trackFolder, tracks[0]);
    ReadTrouble trouble = ReadTrouble::none;
    if (!readTags(firstTrack, tags, picture.empty(), &trouble) && !passedOver(firstTrack, trouble)) return;
    if (picture.empty()) picture = std::move(tags.picture);
    for (std::size_t i = 1; i < std::min(tracks.size(), pictureTracks) && picture.empty() && !stop.load(); ++i) {
        AlbumTags more;
        const std::string track = joinPath(job.trackFolder, tracks[i]);
        if (!readTags(track, more, true, &trouble) && !passedOver(track, trouble)) return;
        picture = std::move(more.picture);
    }
    // 5. A stop leaves the album without a trace; the next scan queues it again.
    if (stop.load()) return;

    // 6. to 9. Picture type, title, artist, year, genre.
    std::string extension = imageExtensionFromBytes(picture);
    const bool titleCard = extension.empty();
    if (titleCard) extension = ".png";
    std::string title = trim(tags.album);
    if (title.empty()) title = job.albumName;
    std::string artist = trim(tags.albumArtist);
    if (artist.empty()) artist = trim(tags.artist);
    std::string year = findYear(tags.date);
    if (year.empty()) year = findYear(job.albumName);
    std::string genreText = tags.genre;
    if (trim(genreText).empty()) {
        std::string fromFolder = genreFromFolderName(job.albumName);
        if (!fromFolder.empty()) genreText = fromFolder;
    }
    const std::string genre = foldGenre(genreText);

    // A card is drawn before its name is chosen, so a card an earlier scan stored (and whose row
    // was lost) is known by its bytes like any other picture.
    if (titleCard && !drawTitleCardPng(artist, title, year, titleCardColour(genre), picture)) {
        recordNoCard(job);
        return;
    }

    // 10. and 11. The file name, reserved under the mutex; stored pictures compared outside it.
    std::string name;
    bool alreadyStored = false;
    if (!chooseFileName(job, picture, titleCard, extension, name, alreadyStored)) return;
    const std::string path = joinPath(collectionFolder, name);

    // 12. The picture itself, written with no lock held.
    if (!alreadyStored && !makePicture(path, picture, titleCard, toLowerAscii(name))) return;
    if (titleCard) {
        std::lock_guard<std::mutex> lock(mutex);
        scanStatus.titleCards += 1;
    }
    // 13. The row.
    addRow(job, name, title, artist, year, genre);
    writeIndex(false);
}

bool AlbumScanner::chooseFileName(const AlbumJob& job, const std::string& picture, bool titleCard,
                                  const std::string& extension, std::string& name, bool& alreadyStored)
{
    const std::string base = safeAlbumFolderName(job.albumName);
    std::vector<std::string> candidates = {base};
    // Made safe as a whole, so the joined name also stays within the length limit.
    if (!job.parentName.empty()) candidates.push_back(safeAlbumFolderName(job.parentName + " - " + job.albumName));
    for (int n = 2; n <= lastNumberedName; ++n) candidates.push_back(base + " (" + std::to_string(n) + ")");
    for (std::string& candidate : candidates) candidate += extension;

    // The album's own picture from an earlier scan whose row was lost. The name with the parent
    // folder is looked at first, since two albums of one name can share a card and each should get
    // its own file back.
    std::vector<std::string> stored = candidates;
    if (stored.size() > 1) std::swap(stored[0], stored[1]);
    if (claimStoredPicture({mutex, usedFileNames, indexedFileNames, givenFileNames}, collectionFolder, stored,
                           picture, name)) {
        alreadyStored = true;
        return true;
    }
    for (const std::string& file : candidates) {
        const std::string key = toLowerAscii(file);
        {
            // Reserved in one step under the mutex, so no two workers take the same name.
            std::lock_guard<std::mutex> lock(mutex);
            if (usedFileNames.insert(key).second) {
                givenFileNames.insert(key);
                name = file;
                return true;
            }
            // A name that no row and no album of this scan holds was compared just above.
            if (!indexedFileNames.count(key) && !givenFileNames.count(key)) continue;
        }
        // Two albums may well get the same card (same title, no artist, no year): each has its own.
        if (titleCard) continue;
        // Read without the mutex, as the stored pictures are.
        if (!fileHoldsBytes(joinPath(collectionFolder, file), picture)) continue;
        std::lock_guard<std::mutex> lock(mutex);
        scanStatus.alreadyThere += 1;
        return false;
    }
    return false;
}

// A picture that cannot be written (a full or read-only drive) says nothing of the album: it is not
// filed, never listed as without art, and the scan ends cut short so a later start files it.
bool AlbumScanner::makePicture(const std::string& path, const std::string& picture, bool titleCard,
                               const std::string& key)
{
    if (writeFileAtomically(path, picture)) return true;
    if (titleCard) {
        // A card is drawn anew next time; its name is free for another album meanwhile.
        std::lock_guard<std::mutex> lock(mutex);
        usedFileNames.erase(key);
        givenFileNames.erase(key);
    }
    couldNotWrite(path);
    return false;
}

// An album for which no card could be drawn: counted, and listed so that later scans skip it. One
// the list could not take is left for a later scan, as one whose picture was not written.
void AlbumScanner::recordNoCard(const AlbumJob& job)
{
    const std::string listPath = joinPath(collectionFolder, std::string(noCardListName));
    {
        std::lock_guard<std::mutex> lock(mutex);
        const std::string line = job.albumFolder + "\r\n";
        FILE* list = openFileUtf8(listPath, "ab");
        bool written = list != nullptr && std::fwrite(line.data(), 1, line.size(), list) == line.size();
        if (list != nullptr) written = std::fclose(list) == 0 && written;
        if (written) {
            scanStatus.withoutArt += 1;
            noCardFolders.insert(toLowerAscii(job.albumFolder));
            return;
        }
    }
    couldNotWrite(listPath);
}

void AlbumScanner::addRow(const AlbumJob& job, const std::string& name, const std::string& title,
                          const std::string& artist, const std::string& year, const std::string& genre)
{
    const std::string decade = year.empty() ? std::string() : std::to_string(std::stoi(year) / 10 * 10) + "s";
    const std::string kind = releaseKind(leafName(job.trackFolder) + " " + title);
    std::lock_guard<std::mutex> lock(mutex);
    AlbumIndexRow row(columns.size());
    const std::pair<std::string_view, const std::string*> values[] = {
        {"file", &name}, {"title", &title}, {"artist", &artist}, {"year", &year},
        {"decade", &decade}, {"genre", &genre}, {"kind", &kind}, {"audio", &job.albumFolder}};
    for (std::size_t i = 0; i < columns.size(); ++i)
        for (const auto& [column, value] : values)
            if (columns[i] == column) row[i] = rowValue(*value);
    rows.push_back(std::move(row));
    knownAlbums.insert(toLowerAscii(job.albumFolder));
    indexedFileNames.insert(toLowerAscii(name));
    scanStatus.added += 1;
    pendingRows += 1;
}
