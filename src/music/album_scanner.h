// AlbumScanner: builds a music collection from its source folder of albums. A coordinator walks the
// source and queues new albums; four workers turn each into a picture and an index row.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "music/scan_failures.h"
#include "music/scan_status.h"
#include "platform/file_system.h"

// One album waiting to be processed.
struct AlbumJob
{
    std::string trackFolder; // where its audio files were found
    std::string albumFolder; // trackFolder, or its parent when trackFolder is a disc folder
    std::string albumName;   // leafName of albumFolder
    std::string parentName;  // leafName of the folder holding albumFolder; may be empty
};

// One row of the album index: one value per column, in the order of the columns. A row read from
// an old index ends at its last non-empty value; the values after it are empty (indexValue).
using AlbumIndexRow = std::vector<std::string>;

// At most this many jobs wait in the queue; the walk waits for room beyond it.
inline constexpr std::size_t maxQueuedAlbums = 64;
inline constexpr int albumScanWorkers = 4;

class AlbumScanner
{
  public:
    AlbumScanner();
    // Stops a running scan and returns once every thread of it has ended. A scan cut short so keeps
    // its mark (music/scan_marker.h), as it would when the program was killed.
    ~AlbumScanner();
    AlbumScanner(const AlbumScanner&) = delete;
    AlbumScanner& operator=(const AlbumScanner&) = delete;

    // Main thread only. Begins a scan of the collection at collectionFolder; false when a scan runs
    // or the collection's marker names no music source. The scan marks the folder as being scanned
    // until it ends by finishing or by requestStop with every row stored (scanLeftNothingToResume);
    // one whose mark cannot be written files nothing and ends at once with "Couldn't write".
    bool start(const std::string& collectionFolder);
    // Main thread only. Asks the running scan to end; does not wait.
    void requestStop();
    // Any thread. A copy of the current or last scan's progress.
    ScanStatus status() const;
    // Tests only, while no scan runs: the progress status() gives from now on.
    void setStatus(const ScanStatus& given);

    // Scan workers. Turns one album into a picture (cover or title card) and an index row.
    void processAlbum(const AlbumJob& job);
    // Main thread, from start, before any scan thread runs. Reads the index and the no-card list;
    // false when an index exists that must not be overwritten (unreadable, too large, no "file"
    // column), the reason then in the status message.
    bool loadIndex();
    // Scan threads. Rewrites the index when a row is pending and the throttle allows it or force is set.
    void writeIndex(bool force);

    std::string collectionFolder;         // the collection of the current or last scan
    std::string source;                   // its folder of albums
    std::atomic<bool> running{false};     // a scan is under way
    std::atomic<int32_t> indexVersion{0}; // raised after each successful replacement of the index
    std::atomic<bool> closing{false};     // set first by the destructor: its stop leaves the scan's mark
    // Called by a worker before each album it takes; empty in the program. Tests hold workers with
    // it; set it only while no scan runs.
    std::function<void(const AlbumJob&)> beforeEachAlbum;

  private:
    void coordinate();
    void walkSource();
    void workLoop();
    void queueAlbum(const std::string& folder, std::unordered_set<std::string>& queued);
    bool chooseFileName(const AlbumJob& job, const std::string& picture, bool titleCard,
                        const std::string& extension, std::string& name, bool& alreadyStored);
    bool makePicture(const std::string& path, const std::string& picture, bool titleCard,
                     const std::string& key);
    void recordNoCard(const AlbumJob& job);
    bool takingNoMore() const;
    void couldNotRead(const std::string& path);
    void couldNotWrite(const std::string& path);
    void failed();
    bool passedOver(const std::string& path, ReadTrouble trouble);
    void addRow(const AlbumJob& job, const std::string& name, const std::string& title, const std::string& artist,
                const std::string& year, const std::string& genre);

    std::thread coordinator;
    std::vector<std::thread> workers;
    std::atomic<bool> stop{false};
    bool indexRefused = false; // set by start; the coordinator then walks nothing
    ScanFailures failures{"Music"}; // what could not be read or written; its own lock

    mutable std::mutex mutex; // guards everything below
    std::condition_variable wake;
    std::deque<AlbumJob> jobs;
    bool producerDone = false;
    ScanStatus scanStatus;
    std::vector<std::string> columns;
    std::vector<AlbumIndexRow> rows;
    std::unordered_set<std::string> knownAlbums;      // lower-cased album folders in the index
    std::unordered_set<std::string> noCardFolders;    // lower-cased album folders without a picture
    std::unordered_set<std::string> usedFileNames;    // lower-cased names taken in the collection folder
    std::unordered_set<std::string> indexedFileNames; // lower-cased "file" values of the rows
    std::unordered_set<std::string> givenFileNames;   // lower-cased names this scan gave to an album
    int32_t pendingRows = 0;
    double lastWrite = 0; // steady-clock seconds
};
