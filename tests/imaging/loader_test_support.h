// Helpers for the loader's tests: a private cache folder per test program, pictures made in code,
// bounded polling and a gate that holds the loader's workers.
#pragma once

#include "support/jpeg_bytes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "imaging/photo_loader.h"

// Kept apart from the other imaging tests' helpers, which share this test program.
namespace loadertest {

// A fresh folder below the test program's private temporary folder, which also holds the cache.
std::string makeTestFolder(const std::string& name);

// Writes a w x h PNG of one colour; true on success.
bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b);
// Writes bytes to a file; true on success.
bool writeBytes(const std::string& path, const std::string& bytes);

// Calls ready() until it is true, waiting a millisecond between calls, at most maxPolls times.
// True when ready() held; tests assert it so a hang shows as a failure, not a time-out.
bool pollUntil(const std::function<bool()>& ready, int maxPolls = 30000);

// Takes thumbnails (at most perTake a call) until count have arrived or the poll cap is hit.
std::vector<ThumbnailResult> takeThumbnailsUntil(PhotoLoader& loader, std::size_t count, int perTake = 16);

// Occupies every worker of a loader with a job that waits until released, so tests decide when
// queued jobs may run. release(n) lets n of the held workers go on; the destructor releases all.
class WorkerGate
{
  public:
    explicit WorkerGate(PhotoLoader& loader);
    ~WorkerGate();
    bool allHeld() const; // every worker has reached the gate
    void release(int count);
    void releaseAll();

  private:
    // Shared with the held jobs, which may still be leaving the gate when this object is gone.
    struct State
    {
        std::mutex mutex;
        std::condition_variable condition;
        int permits = 0;
        std::atomic<int> held{0};
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    int workerCount = 0;
};

// Waits until no job of the loader is running or queued: a job on every worker at once can only
// happen once all earlier jobs have ended. True when that was reached within the poll cap.
bool waitForIdleWorkers(PhotoLoader& loader);

// Starts a load and takes its thumbnails until it is complete (listed and done >= total); false
// when that did not happen within the poll cap. Results come back in the order they were taken.
bool loadCompletely(PhotoLoader& loader, const std::string& source, std::vector<ThumbnailResult>& results);

} // namespace loadertest
