// The album scanner's threads: start, the coordinator with its walk of the source, the bounded job
// queue, the four workers, the stop request and the final status and log line.
#include "music/album_scanner.h"

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "music/album_index.h"
#include "music/music_files.h"
#include "music/music_marker.h"
#include "music/scan_marker.h"
#include "platform/file_identity.h"
#include "platform/clock.h"

#include <algorithm>
#include <unordered_set>

AlbumScanner::AlbumScanner() = default;

AlbumScanner::~AlbumScanner()
{
    // The program is closing, not the user stopping: the scan's mark stays, so the next start resumes it.
    closing = true;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_all();
    if (coordinator.joinable()) coordinator.join();
}

bool AlbumScanner::start(const std::string& folder)
{
    if (running.load()) return false;
    if (coordinator.joinable()) coordinator.join();
    std::string musicSource = readMusicSource(folder);
    if (musicSource.empty()) return false;
    collectionFolder = folder;
    source = std::move(musicSource);
    stop = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.clear();
        producerDone = false;
        scanStatus = ScanStatus{};
        scanStatus.running = true;
        columns.clear();
        rows.clear();
        knownAlbums.clear();
        noCardFolders.clear();
        usedFileNames.clear();
        indexedFileNames.clear();
        givenFileNames.clear();
        pendingRows = 0;
        lastWrite = nowSeconds();
    }
    indexRefused = !loadIndex();
    failures.begin(source);
    // Without its mark a scan cut short later would never be taken up again, so it files nothing;
    // the next start tries again (the collection is no different from one never scanned).
    if (!indexRefused && !markScanRunning(collectionFolder)) couldNotWrite(scanMarkPath(collectionFolder));
    running = true;
    logLine("Music: looking for albums in %s for %s", source.c_str(), collectionFolder.c_str());
    for (int i = 0; i < albumScanWorkers; ++i) workers.emplace_back(&AlbumScanner::workLoop, this);
    coordinator = std::thread(&AlbumScanner::coordinate, this);
    return true;
}

void AlbumScanner::requestStop()
{
    {
        // Set under the mutex: a waiter between its test of the flag and its wait still wakes.
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_all();
}

ScanStatus AlbumScanner::status() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return scanStatus;
}

void AlbumScanner::setStatus(const ScanStatus& given)
{
    std::lock_guard<std::mutex> lock(mutex);
    scanStatus = given;
}

void AlbumScanner::coordinate()
{
    const double startedAt = nowSeconds();
    if (indexRefused || failures.writeFailed()) {
        std::lock_guard<std::mutex> lock(mutex);
        producerDone = true;
        wake.notify_all();
    } else {
        walkSource();
    }
    for (std::thread& worker : workers) worker.join();
    workers.clear();
    writeIndex(true);
    ScanStatus final;
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        scanStatus.running = false;
        scanStatus.stopped = stop.load();
        // A row the final write could not store was recorded as a write failure: it is in the message.
        if (scanStatus.message.empty()) scanStatus.message = failures.message();
        scanStatus.finished = !scanStatus.stopped && scanStatus.message.empty();
        scanStatus.current.clear();
        final = scanStatus;
        ended = scanLeftNothingToResume(final, closing.load());
    }
    // Worded by what keeps the mark, so a scan that keeps it is never "done": one with a reason (its
    // source or a folder of it could not be reached or read, its index was refused, something could
    // not be written) says "cut short", even when the user then stopped it, and the reason after its
    // counts; one the program's close stopped says "stopped".
    const char* ending = !final.message.empty() ? "cut short" : final.stopped ? "stopped" : "done";
    logLine("Music: %s after %.0f s: %d folders, %d new albums (%d with title cards), %d already there, %d without art%s%s",
            ending, nowSeconds() - startedAt, final.folders, final.added,
            final.titleCards, final.alreadyThere, final.withoutArt, final.message.empty() ? "" : "; ",
            final.message.c_str());
    if (ended) clearScanMark(collectionFolder);
    running = false;
}

void AlbumScanner::walkSource()
{
    uint64_t size = 0;
    int64_t lastWriteTime = 0;
    const auto finish = [this] {
        std::lock_guard<std::mutex> lock(mutex);
        producerDone = true;
        wake.notify_all();
    };
    if (!fileStat(source, size, lastWriteTime)) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            scanStatus.message = "Couldn't reach " + source;
        }
        finish();
        return;
    }
    std::vector<std::string> stack = {source};
    std::unordered_set<std::string> queued;
    // Links can lead back to a folder already entered; each folder is entered once.
    std::unordered_set<FileIdentity, FileIdentityHash> entered;
    // Once the source is gone, every folder left on the stack would fail alike.
    while (!stack.empty() && !takingNoMore()) {
        const std::string folder = std::move(stack.back());
        stack.pop_back();
        FileIdentity identity;
        if (fileIdentity(folder, identity) && !entered.insert(identity).second) continue;
        FolderListing listing;
        const bool listed = listFolder(folder, listing);
        sortIgnoringCase(listing.subfolders);
        for (auto sub = listing.subfolders.rbegin(); sub != listing.subfolders.rend(); ++sub)
            stack.push_back(joinPath(folder, *sub));
        {
            std::lock_guard<std::mutex> lock(mutex);
            scanStatus.folders += 1;
        }
        // Its parent listed it (or it is the source, which was there a moment ago): an album in it
        // could not be told from no album, so the scan ends cut short and a later one looks again.
        // A folder the user may not open is passed over as if it were not there (a drive's root-only
        // "lost+found"); the source itself never is, since there is nothing else to scan.
        if (!listed) {
            if (folder == source)
                couldNotRead(folder);
            else
                passedOver(folder, listing.trouble);
            continue;
        }
        // An unplugged drive leaves its mount point behind, empty: a source holding nothing at all
        // is no collection without albums, and a later start looks again.
        if (folder == source && listing.files.empty() && listing.subfolders.empty()) {
            std::lock_guard<std::mutex> lock(mutex);
            scanStatus.message = "Couldn't read " + source;
            break;
        }
        const std::vector<std::string>& files = listing.files;
        if (std::none_of(files.begin(), files.end(), [](const std::string& name) { return isAudioFile(name); })) continue;
        queueAlbum(folder, queued);
    }
    finish();
}

void AlbumScanner::queueAlbum(const std::string& folder, std::unordered_set<std::string>& queued)
{
    const bool discFolder = isDiscFolder(leafName(folder)) && folder != source;
    const std::string albumFolder = discFolder ? parentPath(folder) : folder;
    const std::string key = toLowerAscii(albumFolder);
    if (!queued.insert(key).second) return;
    AlbumJob job{folder, albumFolder, leafName(albumFolder), leafName(parentPath(albumFolder))};
    std::unique_lock<std::mutex> lock(mutex);
    if (knownAlbums.count(key) || knownAlbums.count(toLowerAscii(folder)) || noCardFolders.count(key)) {
        scanStatus.alreadyThere += 1;
        return;
    }
    wake.wait(lock, [this] { return jobs.size() < maxQueuedAlbums || takingNoMore(); });
    jobs.push_back(std::move(job));
    wake.notify_all();
}

void AlbumScanner::workLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stop.load() || !jobs.empty() || producerDone; });
        // With the source gone, or nothing more to be written, the queued albums would only fail:
        // they are left for the next scan.
        if (takingNoMore() || jobs.empty()) return;
        AlbumJob job = std::move(jobs.front());
        jobs.pop_front();
        scanStatus.current = job.albumName;
        lock.unlock();
        wake.notify_all();
        if (beforeEachAlbum) beforeEachAlbum(job);
        processAlbum(job);
        lock.lock();
    }
}

bool AlbumScanner::takingNoMore() const
{
    return stop.load() || failures.stopsTheScan();
}

// A folder or file of an album, listed a moment ago, that cannot be read now: one the user may not
// read cannot change by itself, so it is passed over (true: the album goes on without it, or a
// folder is left out as if absent) and the scan may still end whole, unless the source turns out to
// be gone. Anything else is a failure.
bool AlbumScanner::passedOver(const std::string& path, ReadTrouble trouble)
{
    if (failures.passOver(path, trouble)) return true;
    failed();
    return false;
}

// A folder or file of an album, listed a moment ago, that cannot be read now and may be readable
// later: the album is left out and the scan ends cut short.
void AlbumScanner::couldNotRead(const std::string& path)
{
    failures.record(path);
    failed();
}

// A picture, list or index that could not be written: the album is not filed, and the scan takes
// nothing more up and ends cut short.
void AlbumScanner::couldNotWrite(const std::string& path)
{
    failures.recordWrite(path);
    failed();
}

// After a failure: the counts, and once nothing more is to be taken up every waiter wakes, so the
// walk and the workers end.
void AlbumScanner::failed()
{
    std::lock_guard<std::mutex> lock(mutex);
    scanStatus.unreadable = failures.count();
    scanStatus.unwritable = failures.writeCount();
    if (takingNoMore()) wake.notify_all();
}
