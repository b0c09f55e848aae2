// AlbumScanner: builds music collections from a folder of albums, owned by the Scene.
// For now no scan ever starts: start() refuses, so no thread runs and nothing is written.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "music/scan_status.h"

class AlbumScanner
{
  public:
    AlbumScanner();
    ~AlbumScanner();
    AlbumScanner(const AlbumScanner&) = delete;
    AlbumScanner& operator=(const AlbumScanner&) = delete;

    // Main thread only. Begins a scan of the collection at collectionFolder; false when a scan runs,
    // when the collection has no music marker, or (for now) always.
    bool start(const std::string& collectionFolder);
    // Main thread only. Asks the running scan to end; does not wait.
    void requestStop();
    // Any thread. A copy of the current or last scan's progress.
    ScanStatus status() const;

    std::string collectionFolder;         // the collection of the current or last scan
    std::atomic<bool> running{false};     // a scan is under way
    std::atomic<int32_t> indexVersion{0}; // raised after each successful replacement of the index

  private:
    std::atomic<bool> stop{false};
    mutable std::mutex mutex; // guards scanStatus
    ScanStatus scanStatus;
};
