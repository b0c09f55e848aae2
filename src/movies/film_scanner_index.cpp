// The scanner's side of the film index: loading the old index before a scan, and the throttled,
// one-at-a-time rewrite of the whole file through a temporary file while films are added.
#include "movies/film_scanner.h"

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "music/music_files.h"
#include "platform/clock.h"
#include "platform/file_moves.h"
#include "platform/folder_links.h"

namespace {

// Between unforced writes: this long while the index holds at most manyRows rows, else the longer.
constexpr double writeInterval = 20.0;
constexpr double writeIntervalForManyRows = 80.0;
constexpr std::size_t manyRows = 1000;

// No two writes of a film index overlap, whichever scanner makes them.
std::mutex& indexWriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

double filmClock()
{
    static const double first = nowSeconds();
    return nowSeconds() - first;
}

bool FilmScanner::loadIndex()
{
    columns.assign(filmIndexColumns.begin(), filmIndexColumns.end());
    const std::string path = joinPath(collectionFolder, std::string(filmIndexName));
    std::string text;
    // No index is an empty one; one that is there but cannot be read is not: scanning without the
    // old rows would replace the index with the new ones alone.
    if (!readWholeFile(path, text, maxFilmIndexBytes) && pathExists(path)) {
        logLine("Movies: couldn't read %s", path.c_str());
        return false;
    }
    rows = readFilmIndexRows(text, columns);
    for (const FilmIndexRow& row : rows) {
        const std::string file = toLowerAscii(columnValue(columns, row, "file"));
        usedFileNames.insert(file);
        indexedFileNames.insert(file);
        for (std::string& key : knownVideoKeys(columnValue(columns, row, "video")))
            knownVideos.insert(std::move(key));
    }
    // Every file of the folder keeps its name from new pictures. One that no row holds may be a
    // film's picture whose row was lost: processing compares it by its bytes and uses it again.
    for (const std::string& name : listFiles(collectionFolder))
        usedFileNames.insert(toLowerAscii(name));
    return true;
}

void FilmScanner::writeIndex(bool force)
{
    const std::string path = joinPath(collectionFolder, std::string(filmIndexName));
    {
        std::lock_guard writeLock(indexWriteMutex());
        std::string text;
        int32_t written = 0;
        {
            std::lock_guard lock(stateMutex);
            const double threshold = rows.size() <= manyRows ? writeInterval : writeIntervalForManyRows;
            if (pendingRows == 0) return;
            if (!force && filmClock() - lastWrite < threshold) return;
            written = pendingRows;
            pendingRows = 0;
            lastWrite = filmClock();
            text = filmIndexText(columns, rows);
        }
        if (writeFileAtomically(path, text)) {
            indexVersion.fetch_add(1);
            return;
        }
        // The rows are still only in memory: counted as pending again, the final forced write of the
        // scan writes them even when no film is added after this failure.
        std::lock_guard lock(stateMutex);
        pendingRows += written;
    }
    // Outside the write lock, since the queue's lock is never held with another; the scan ends cut short.
    couldNotWrite(path);
}
