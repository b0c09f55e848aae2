// Loading the album index and the no-card list into the scanner, the throttled whole-file rewrite,
// and the careers each rewrite computes.
#include "music/album_index.h"

#include "foundation/csv.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "music/music_files.h"
#include "music/text_lines.h"
#include "platform/file_moves.h"
#include "platform/folder_links.h"
#include "platform/clock.h"

#include <chrono>
#include <unordered_map>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

struct ArtistYears
{
    int lowest = 9999;
    int highest = 0;
    int count = 0;
};

// The year of a row that counts for careers, or -1.
int careerYear(const AlbumIndexRow& row, int artistColumn, int yearColumn, std::string& artistKey)
{
    artistKey = toLowerAscii(trim(row[static_cast<std::size_t>(artistColumn)]));
    const std::string year = trim(row[static_cast<std::size_t>(yearColumn)]);
    if (artistKey.empty() || year.size() != 4) return -1;
    int value = 0;
    for (char c : year) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

const char* careerOf(const ArtistYears& artist, int year)
{
    if (artist.count == 1) return "Only one";
    if (artist.lowest == artist.highest) return "Same year";
    if (year == artist.lowest) return "Earliest";
    const double f = static_cast<double>(year - artist.lowest) / static_cast<double>(artist.highest - artist.lowest);
    if (f < 0.34) return "Early";
    if (f < 0.67) return "Middle";
    return "Latest";
}

// The lines of a CR LF or LF text, each without its line end.
std::vector<std::string_view> linesWithoutEnds(std::string_view text)
{
    std::vector<std::string_view> lines = splitAtLineFeeds(text);
    for (std::string_view& line : lines)
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return lines;
}

void appendLine(std::string& text, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        text += csvQuote(fields[i]);
    }
    text += "\r\n";
}

} // namespace

std::mutex& albumIndexWriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

int columnIndex(const std::vector<std::string>& columns, std::string_view name)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name) return static_cast<int>(i);
    return -1;
}

void computeCareers(const std::vector<std::string>& columns, std::vector<AlbumIndexRow>& rows)
{
    const int artistColumn = columnIndex(columns, "artist");
    const int yearColumn = columnIndex(columns, "year");
    const int careerColumn = columnIndex(columns, "career");
    if (artistColumn < 0 || yearColumn < 0 || careerColumn < 0) return;
    std::unordered_map<std::string, ArtistYears> artists;
    std::string key;
    for (const AlbumIndexRow& row : rows) {
        const int year = careerYear(row, artistColumn, yearColumn, key);
        if (year < 0) continue;
        ArtistYears& entry = artists[key];
        entry.lowest = std::min(entry.lowest, year);
        entry.highest = std::max(entry.highest, year);
        entry.count += 1;
    }
    for (AlbumIndexRow& row : rows) {
        const int year = careerYear(row, artistColumn, yearColumn, key);
        if (year >= 0) row[static_cast<std::size_t>(careerColumn)] = careerOf(artists[key], year);
    }
}

std::string albumIndexText(const std::vector<std::string>& columns, const std::vector<AlbumIndexRow>& rows)
{
    std::string text(byteOrderMark);
    appendLine(text, columns);
    for (const AlbumIndexRow& row : rows) appendLine(text, row);
    return text;
}

bool AlbumScanner::loadIndex()
{
    std::lock_guard<std::mutex> lock(mutex);
    const std::string indexPath = joinPath(collectionFolder, std::string(albumIndexName));
    std::string text;
    // An index that is there but cannot be read is left alone: rewriting it from this scan's rows
    // alone would throw the old rows away.
    if (!readWholeFile(indexPath, text, maxAlbumIndexBytes)) {
        if (pathExists(indexPath)) {
            scanStatus.message = "Couldn't read " + indexPath + ", so the albums were not scanned";
            logLine("Music: couldn't read %s; not scanning so it stays as it is", indexPath.c_str());
            return false;
        }
        text.clear();
    }
    if (text.size() > 2 && text.compare(0, 3, byteOrderMark) == 0) text.erase(0, 3);
    for (const std::string_view line : linesWithoutEnds(text)) {
        if (trim(line).empty()) continue;
        std::vector<std::string> fields = splitCsvLine(line);
        if (columns.empty()) {
            for (const std::string& field : fields) columns.push_back(toLowerAscii(field));
            continue;
        }
        fields.resize(columns.size());
        rows.push_back(std::move(fields));
    }
    const int fileColumn = columnIndex(columns, "file");
    const int audioColumn = columnIndex(columns, "audio");
    if (!columns.empty() && fileColumn < 0) {
        columns.clear();
        rows.clear();
        scanStatus.message = indexPath + " has no \"file\" column, so the albums were not scanned";
        logLine("Music: %s has no file column; not scanning so it stays as it is", indexPath.c_str());
        return false;
    }
    for (const AlbumIndexRow& row : rows) {
        const std::string& file = row[static_cast<std::size_t>(fileColumn)];
        if (!file.empty()) {
            usedFileNames.insert(toLowerAscii(file));
            indexedFileNames.insert(toLowerAscii(file));
        }
        if (audioColumn >= 0 && !row[static_cast<std::size_t>(audioColumn)].empty())
            knownAlbums.insert(toLowerAscii(row[static_cast<std::size_t>(audioColumn)]));
    }
    for (std::string_view name : albumIndexColumns) {
        if (columnIndex(columns, name) >= 0) continue;
        columns.emplace_back(name);
        for (AlbumIndexRow& row : rows) row.emplace_back();
    }
    for (const std::string& name : listFiles(collectionFolder)) usedFileNames.insert(toLowerAscii(name));

    std::string noCards;
    if (readWholeFile(joinPath(collectionFolder, std::string(noCardListName)), noCards, maxNoCardListBytes)) {
        for (const std::string_view line : linesWithoutEnds(noCards)) {
            std::string folder = trim(line);
            if (!folder.empty()) noCardFolders.insert(toLowerAscii(folder));
        }
    }
    logLine("Music: the index already holds %d albums; %d folders are known to have no usable art",
            static_cast<int>(rows.size()), static_cast<int>(noCardFolders.size()));
    return true;
}

void AlbumScanner::writeIndex(bool force)
{
    std::lock_guard<std::mutex> writeLock(albumIndexWriteMutex());
    std::unique_lock<std::mutex> lock(mutex);
    const double threshold = rows.size() <= largeIndexRows ? indexWriteSeconds : largeIndexWriteSeconds;
    if (pendingRows == 0) return;
    const double now = nowSeconds();
    if (!force && now - lastWrite < threshold) return;
    const int32_t written = pendingRows;
    pendingRows = 0;
    lastWrite = now;
    computeCareers(columns, rows);
    const std::string text = albumIndexText(columns, rows);
    lock.unlock();

    const std::string indexPath = joinPath(collectionFolder, std::string(albumIndexName));
    if (writeFileAtomically(indexPath, text)) {
        indexVersion.fetch_add(1);
        return;
    }
    logLine("Music: couldn't write %s", indexPath.c_str());
    // The rows are still only in memory: the next write must count them as pending again.
    lock.lock();
    pendingRows += written;
}
