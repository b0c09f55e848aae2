// The background sweep of dead writers' temporary files: a queue of folders, each taken once, and
// the thread that empties it at low priority, logging what it removed.
#include "foundation/temporary_sweep.h"

#include "foundation/log.h"
#include "platform/file_moves.h"
#include "platform/thread_priority.h"

TemporarySweep::~TemporarySweep()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void TemporarySweep::sweep(const std::string& folder)
{
    if (folder.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping || !given.insert(folder).second) return;
        waiting.push_back(folder);
        if (!thread.joinable()) thread = std::thread([this] { run(); });
    }
    wake.notify_one();
}

bool TemporarySweep::idle() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return waiting.empty() && !sweeping;
}

void TemporarySweep::run()
{
    // A large folder is listed whole; the threads serving the user go first.
    lowerThisThreadPriority();
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (stopping) return;
        const std::string folder = std::move(waiting.front());
        waiting.pop_front();
        sweeping = true;
        lock.unlock();
        const int count = removeDeadTemporaries(folder);
        if (count > 0)
            logLine("Removed %d unfinished %s of an earlier run from %s", count,
                    count == 1 ? "file" : "files", folder.c_str());
        lock.lock();
        sweeping = false;
    }
}
