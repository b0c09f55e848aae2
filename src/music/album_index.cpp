// Loading the album index and the no-card list into the scanner, the throttled whole-file rewrite,
// and the careers each rewrite computes.
#include "music/album_index.h"

#include "foundation/csv.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "music/music_files.h"
#include "platform/clock.h"
#include "platform/file_moves.h"
#include "platform/folder_links.h"

#include <algorithm>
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
    artistKey = toLowerAscii(trim(indexValue(row, static_cast<std::size_t>(artistColumn))));
    const std::string year = trim(indexValue(row, static_cast<std::size_t>(yearColumn)));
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

// One line of width fields: the values, then empty ones for a row that ends early.
void appendLine(std::string& text, const std::vector<std::string>& fields, std::size_t width)
{
    for (std::size_t i = 0; i < fields.size() && i < width; ++i) {
        if (i > 0) text += ',';
        text += csvQuote(fields[i]);
    }
    if (width > fields.size()) text.append(width - std::max<std::size_t>(fields.size(), 1), ',');
    text += "\r\n";
}

// The trimmed fields of one line, at most width of them, without the empty ones at the end. An
// empty value is only counted until a value follows it, so a line padded to a wide header costs
// its values, not its commas.
AlbumIndexRow rowOfLine(std::string_view line, std::size_t width)
{
    AlbumIndexRow row;
    std::string field;
    std::size_t emptyBefore = 0; // empty values read since the last value kept
    for (std::size_t at = 0, read = 0; at <= line.size() && read < width; ++read) {
        at = readCsvField(line, at, field);
        std::string value = trim(field);
        if (value.empty()) {
            ++emptyBefore;
            continue;
        }
        row.resize(row.size() + emptyBefore);
        emptyBefore = 0;
        row.push_back(std::move(value));
    }
    return row;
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

int lastColumnIndex(const std::vector<std::string>& columns, std::string_view name)
{
    for (std::size_t i = columns.size(); i-- > 0;)
        if (columns[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& indexValue(const AlbumIndexRow& row, std::size_t column)
{
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}

void readAlbumIndexText(std::string_view text, std::vector<std::string>& columns,
                        std::vector<AlbumIndexRow>& rows)
{
    if (text.size() > 2 && text.substr(0, 3) == byteOrderMark) text.remove_prefix(3);
    std::string field;
    forEachLine(text, [&](std::string_view line) {
        line = withoutFinalCr(line);
        if (isBlankLine(line)) return;
        if (!columns.empty()) {
            rows.push_back(rowOfLine(line, columns.size()));
            return;
        }
        for (std::size_t at = 0; at <= line.size();) {
            at = readCsvField(line, at, field);
            columns.push_back(toLowerAscii(trim(field)));
        }
    });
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
    const auto career = static_cast<std::size_t>(careerColumn);
    for (AlbumIndexRow& row : rows) {
        const int year = careerYear(row, artistColumn, yearColumn, key);
        if (year < 0) continue;
        if (row.size() <= career) row.resize(career + 1);
        row[career] = careerOf(artists[key], year);
    }
}

std::string albumIndexText(const std::vector<std::string>& columns, const std::vector<AlbumIndexRow>& rows)
{
    std::string text(byteOrderMark);
    appendLine(text, columns, columns.size());
    for (const AlbumIndexRow& row : rows)
        appendLine(text, row, columns.size());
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
    readAlbumIndexText(text, columns, rows);
    const int fileColumn = lastColumnIndex(columns, "file");
    const int audioColumn = lastColumnIndex(columns, "audio");
    if (!columns.empty() && fileColumn < 0) {
        columns.clear();
        rows.clear();
        scanStatus.message = indexPath + " has no \"file\" column, so the albums were not scanned";
        logLine("Music: %s has no file column; not scanning so it stays as it is", indexPath.c_str());
        return false;
    }
    for (const AlbumIndexRow& row : rows) {
        const std::string& file = indexValue(row, static_cast<std::size_t>(fileColumn));
        if (!file.empty()) {
            usedFileNames.insert(toLowerAscii(file));
            indexedFileNames.insert(toLowerAscii(file));
        }
        if (audioColumn >= 0 && !indexValue(row, static_cast<std::size_t>(audioColumn)).empty())
            knownAlbums.insert(toLowerAscii(indexValue(row, static_cast<std::size_t>(audioColumn))));
    }
    // Rows read from the index end at their last value, so a new column needs nothing of them.
    for (std::string_view name : albumIndexColumns)
        if (columnIndex(columns, name) < 0) columns.emplace_back(name);
    for (const std::string& name : listFiles(collectionFolder)) usedFileNames.insert(toLowerAscii(name));

    std::string noCards;
    if (readWholeFile(joinPath(collectionFolder, std::string(noCardListName)), noCards, maxNoCardListBytes)) {
        forEachLine(noCards, [&](std::string_view line) {
            const std::string folder = trim(line);
            if (!folder.empty()) noCardFolders.insert(toLowerAscii(folder));
        });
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
    // The rows are still only in memory: the next write must count them as pending again, and the
    // scan ends cut short, so a later start files them.
    lock.lock();
    pendingRows += written;
    lock.unlock();
    couldNotWrite(indexPath);
}
