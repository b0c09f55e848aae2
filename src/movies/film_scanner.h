// FilmScanner: builds a movie collection from its folder of films, owned by the Scene. A coordinator
// walks the source while four workers turn each film into a poster or title card and an index row.
#pragma once

#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "movies/film_index.h"
#include "movies/film_walk.h"
#include "music/scan_failures.h"
#include "music/scan_status.h"
#include "platform/file_system.h"

// Any thread. Seconds on the steady clock since the first call of filmClock in the process (that
// call gives about 0), so the first scan of a run holds its first index write back like any other.
double filmClock();

// The walk holds back while this many films wait in the queue, looking again after each pause.
inline constexpr std::size_t maxQueuedFilms = 64;
inline constexpr int filmScanWorkers = 4;

class FilmScanner
{
  public:
    FilmScanner();
    // Stops a running scan and waits for it: a worker first finishes the film in hand. A scan cut
    // short so keeps its mark (music/scan_marker.h), as it would when the program was killed.
    ~FilmScanner();
    FilmScanner(const FilmScanner&) = delete;
    FilmScanner& operator=(const FilmScanner&) = delete;

    // Main thread only. Begins a scan of the collection at collectionFolder (the collection, not its
    // source). False, with no thread started, while a scan runs or when the collection's marker names
    // no movie source. The scan marks the folder as being scanned until it ends by finishing or by
    // requestStop with every row stored (scanLeftNothingToResume). One whose index exists but cannot
    // be read, or whose mark cannot be written, files nothing and ends at once, its status saying why.
    bool start(const std::string& collectionFolder);
    // Main thread only. Asks the running scan to end; does not wait.
    void requestStop();
    // Any thread. A copy of the current or last scan's progress.
    ScanStatus status() const;

    // Any thread. A picture name (safeFileName of the title, then " 2", " 3"... before ext) not yet
    // taken in the collection folder, compared ignoring ASCII case; recorded as taken and as given
    // to a film of this scan.
    std::string uniqueFileName(const std::string& title, const std::string& ext);

    // Scan threads. Rewrites the index when a row is pending and the throttle allows it or force is set.
    void writeIndex(bool force);

    std::string collectionFolder;         // the collection of the current or last scan; set only by start
    std::atomic<bool> running{false};     // a scan is under way; false only after its final status
    std::atomic<int32_t> indexVersion{0}; // raised after each successful replacement of the index
    std::atomic<bool> closing{false};     // set first by the destructor: its stop leaves the scan's mark
    // Called by a worker before each film it takes; empty in the program. Tests hold workers with
    // it; set it only while no scan runs.
    std::function<void(const FilmJob&)> beforeEachFilm;

  private:
    void joinThreads();
    bool loadIndex();
    void queueJob(FilmJob job);
    void waitForRoom();
    void walkSource(const std::string& from);
    void workLoop();
    void coordinate(const std::string& from);
    void processFilm(const FilmJob& job);
    void couldNotRead(const std::string& path);
    void couldNotWrite(const std::string& path);
    void failed();
    bool passedOver(const std::string& path, ReadTrouble trouble);
    bool walkEnded() const;
    std::string choosePictureName(const std::string& title, const std::string& ext, const std::string& bytes,
                                  bool& alreadyStored);
    bool fileFilmPicture(const std::string& nameTitle, const std::string& poster, const std::string& title,
                         const std::string& year, const std::string& director, const std::string& kind,
                         std::string& pictureName);

    std::string source;                            // the folder of films named by the marker
    std::vector<std::string> columns;              // the index's column names
    std::vector<FilmIndexRow> rows;                // old rows in file order, then the added ones
    std::unordered_set<std::string> knownVideos;   // lower-cased keys of the films in the index
    std::unordered_set<std::string> usedFileNames; // lower-cased names taken in the collection folder
    std::unordered_set<std::string> indexedFileNames; // lower-cased "file" values of the old index's rows
    std::unordered_set<std::string> givenFileNames;   // lower-cased names this scan gave to a film
    std::atomic<bool> stop{false};                 // a stop was asked for the current scan
    ScanFailures failures{"Movies"};               // what could not be read or written; its own lock
    bool indexRefused = false;                     // set by start; the coordinator then walks nothing
    int32_t pendingRows = 0;                       // rows added since the last index write
    double lastWrite = 0;                          // filmClock of the last index write
    ScanStatus scanStatus;                         // the current or last scan's progress
    mutable std::mutex stateMutex;                 // guards the tables, sets, counters and scanStatus
    std::vector<std::thread> workers;              // four during a scan
    std::thread coordinator;                       // the walk, then the final write
    std::deque<FilmJob> jobs;                      // first in, first out
    std::mutex queueMutex;                         // guards jobs and scanFinished; never held with another
    std::condition_variable wake;                  // with queueMutex
    bool scanFinished = false;                     // the walk has queued its last job
};
