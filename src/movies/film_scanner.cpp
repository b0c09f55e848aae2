// The film scanner's threads: start, the coordinator's walk and finish, the workers' loop, stopping
// and joining. Processing one film is in film_processing.cpp, the index in film_scanner_index.cpp.
#include "movies/film_scanner.h"

#include <chrono>

#include "foundation/files.h"
#include "foundation/log.h"
#include "movies/movie_marker.h"
#include "music/music_files.h"
#include "music/scan_marker.h"

namespace {

constexpr auto queuePause = std::chrono::milliseconds(20);

} // namespace

FilmScanner::FilmScanner() = default;

FilmScanner::~FilmScanner()
{
    // The program is closing, not the user stopping: the scan's mark stays, so the next start resumes it.
    closing = true;
    requestStop();
    joinThreads();
    jobs.clear();
}

void FilmScanner::joinThreads()
{
    // The coordinator joins the workers itself; these joins only catch what it has not.
    if (coordinator.joinable()) coordinator.join();
    for (std::thread& worker : workers) {
        if (worker.joinable()) worker.join();
    }
    workers.clear();
}

bool FilmScanner::start(const std::string& folder)
{
    if (running.load()) return false;
    std::string from = readMovieSource(folder);
    if (from.empty()) return false;
    joinThreads();

    collectionFolder = folder;
    source = from;
    stop = false;
    {
        std::lock_guard lock(stateMutex);
        scanStatus = ScanStatus{};
        scanStatus.running = true;
        rows.clear();
        columns.clear();
        knownVideos.clear();
        usedFileNames.clear();
        indexedFileNames.clear();
        givenFileNames.clear();
        pendingRows = 0;
        lastWrite = 0;
    }
    // An index that is there but cannot be read is left alone: the scan files nothing and says why.
    indexRefused = !loadIndex();
    if (indexRefused) {
        std::lock_guard lock(stateMutex);
        const std::string index = joinPath(collectionFolder, std::string(filmIndexName));
        scanStatus.message = "Couldn't read " + index + ", so the films were not scanned";
    }
    failures.begin(source);
    // Without its mark a scan cut short later would never be taken up again, so it files nothing;
    // the next start tries again (the collection is no different from one never scanned).
    if (!indexRefused && !markScanRunning(collectionFolder)) couldNotWrite(scanMarkPath(collectionFolder));
    running = true;
    {
        // Jobs a stopped scan's walk queued after its workers had left belong to no scan now.
        std::lock_guard lock(queueMutex);
        jobs.clear();
        scanFinished = false;
    }
    for (int i = 0; i < filmScanWorkers; ++i)
        workers.emplace_back(&FilmScanner::workLoop, this);
    coordinator = std::thread(&FilmScanner::coordinate, this, source);
    return true;
}

void FilmScanner::requestStop()
{
    stop = true;
    std::lock_guard lock(queueMutex);
    wake.notify_all();
}

ScanStatus FilmScanner::status() const
{
    std::lock_guard lock(stateMutex);
    return scanStatus;
}

void FilmScanner::queueJob(FilmJob job)
{
    {
        std::lock_guard lock(queueMutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

bool FilmScanner::walkEnded() const
{
    return stop.load() || failures.stopsTheScan();
}

void FilmScanner::waitForRoom()
{
    for (;;) {
        if (walkEnded()) return;
        {
            std::lock_guard lock(queueMutex);
            if (jobs.size() < maxQueuedFilms) return;
        }
        std::this_thread::sleep_for(queuePause);
    }
}

void FilmScanner::walkSource(const std::string& from)
{
    bool walked = walkFilmSource(
        from, [this] { return walkEnded(); }, [this](FilmJob job) { queueJob(std::move(job)); },
        [this] { waitForRoom(); },
        [this](const std::string& path, ReadTrouble trouble) { passedOver(path, trouble); });
    if (!walked) {
        // A source that is not there at all (an unplugged drive, a dropped share) is out of reach;
        // one that is there but cannot be listed whole, or holds nothing at all, cannot be read.
        uint64_t size = 0;
        int64_t stamp = 0;
        const bool there = fileStat(from, size, stamp);
        std::lock_guard lock(stateMutex);
        scanStatus.message = (there ? "Couldn't read " : "Couldn't reach ") + from;
    }
}

void FilmScanner::workLoop()
{
    for (;;) {
        std::unique_lock lock(queueMutex);
        wake.wait(lock, [this] { return scanFinished || !jobs.empty() || stop.load(); });
        if (jobs.empty()) return;
        FilmJob job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        // After a stop the queued films are dropped unprocessed; so are they once the source is
        // gone, where each would only fail: the next scan takes them.
        if (walkEnded()) continue;
        if (beforeEachFilm) beforeEachFilm(job);
        processFilm(job);
    }
}

void FilmScanner::coordinate(const std::string& from)
{
    if (!indexRefused && !failures.writeFailed()) walkSource(from);
    {
        std::lock_guard lock(queueMutex);
        scanFinished = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    writeIndex(true);
    ScanStatus ended;
    bool over = false;
    {
        std::lock_guard lock(stateMutex);
        scanStatus.running = false;
        scanStatus.stopped = stop.load();
        // A row the final write could not store was recorded as a write failure: it is in the message.
        if (scanStatus.message.empty()) scanStatus.message = failures.message();
        scanStatus.finished = !scanStatus.stopped && scanStatus.message.empty();
        scanStatus.current.clear();
        ended = scanStatus;
        over = scanLeftNothingToResume(ended, closing.load());
    }
    if (over) clearScanMark(collectionFolder);
    running = false;
    // A scan that keeps its mark for a reason (its source or a folder of it could not be reached or
    // read, its index was refused, something could not be written) says so after its counts, even
    // when the user then stopped it.
    const std::string cutShort = ended.message.empty() ? std::string() : "; cut short: " + ended.message;
    logLine("Movies: %d films added, %d title cards, %d already here, %d without a poster%s", ended.added,
            ended.titleCards, ended.alreadyThere, ended.withoutArt, cutShort.c_str());
}

// A folder or file of a film, listed a moment ago, that cannot be read now: one the user may not
// read cannot change by itself, so it is passed over (true: the film goes on without it, or a folder
// is left out as if absent) and the scan may still end whole, unless the source turns out to be
// gone. Anything else is a failure.
bool FilmScanner::passedOver(const std::string& path, ReadTrouble trouble)
{
    if (failures.passOver(path, trouble)) return true;
    failed();
    return false;
}

// A folder or file of a film, listed a moment ago, that cannot be read now and may be readable
// later: the film is left out and the scan ends cut short.
void FilmScanner::couldNotRead(const std::string& path)
{
    failures.record(path);
    failed();
}

// A picture or the index that could not be written: the film is not filed, and the scan takes
// nothing more up and ends cut short.
void FilmScanner::couldNotWrite(const std::string& path)
{
    failures.recordWrite(path);
    failed();
}

// After a failure: the counts, and once nothing more is to be taken up the walk and the workers end.
void FilmScanner::failed()
{
    {
        std::lock_guard lock(stateMutex);
        scanStatus.unreadable = failures.count();
        scanStatus.unwritable = failures.writeCount();
    }
    if (!walkEnded()) return;
    std::lock_guard lock(queueMutex);
    wake.notify_all();
}
