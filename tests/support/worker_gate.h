// Holds a scan's workers at a chosen item, for the tests of what happens to a scan while it runs:
// the first items pass, every later one waits until the gate opens. Once as many workers are held
// as the scan has, every item before them has been processed whole.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "support/polling.h"

class WorkerGate
{
  public:
    explicit WorkerGate(int passing) : passing(passing) {}

    // A worker's hook, before each item it takes. A test that fails before it opens the gate still
    // ends: a held worker gives up after a minute, and heldTooLong tells.
    void pass()
    {
        std::unique_lock lock(mutex);
        if (++taken <= passing) return;
        if (!opened.wait_for(lock, std::chrono::minutes(1), [this] { return open; })) heldTooLong = true;
    }

    // True once this many workers wait at the gate; false when they never came.
    bool waitUntilHeld(int workers)
    {
        return pollUntilDone([&] {
            std::lock_guard lock(mutex);
            return taken - passing >= workers;
        });
    }

    void openGate()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }

    std::atomic<bool> heldTooLong{false};

  private:
    const int passing;
    std::mutex mutex;
    std::condition_variable opened;
    int taken = 0;
    bool open = false;
};
