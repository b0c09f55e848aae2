// The sweep of what killed runs left half written: one background thread that removes the dead
// writers' temporary files from each folder it is given, once per folder in its life.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

// Owns its thread: the destructor raises the stop flag, wakes the thread and joins it, leaving the
// folders not reached yet as they are. Never copied or moved.
class TemporarySweep
{
  public:
    TemporarySweep() = default;
    ~TemporarySweep();
    TemporarySweep(const TemporarySweep&) = delete;
    TemporarySweep& operator=(const TemporarySweep&) = delete;

    // Any thread. Queues a folder (its own files, not its subfolders) unless it was given before, so
    // a folder is looked at once however often it is named; starts the thread with the first one.
    // An empty path is ignored. Only files of a writer that no longer runs are removed.
    void sweep(const std::string& folder);
    // Any thread. Every folder given so far has been swept.
    bool idle() const;

  private:
    void run();

    mutable std::mutex mutex;              // guards everything below but thread
    std::condition_variable wake;          // signals a new folder or the stop
    std::deque<std::string> waiting;       // folders given and not taken yet, in order
    std::unordered_set<std::string> given; // every folder ever given
    bool sweeping = false;                 // the thread has taken a folder and is at it
    bool stopping = false;                 // set by the destructor
    std::thread thread;                    // started with the first folder
};
