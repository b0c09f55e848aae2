// The preparer: one pass when the server starts, another 600 s after each pass or at once when the
// root changes, each making the 244-pixel JPEG of every shared photo that has none yet, with three
// low-priority workers that stop early on a stop or a root change.
#include "share_server/share_server.h"

#include "foundation/files.h"
#include "foundation/log.h"
#include "platform/clock.h"
#include "platform/file_moves.h"
#include "platform/thread_priority.h"
#include "share_server/share_cache.h"

std::vector<std::string> ShareServer::missingPhotos(const std::string& batchRoot, bool& stopped)
{
    std::vector<std::string> photos;
    stopped = false;
    for (const std::string& name : listSubfolders(batchRoot)) {
        for (const std::string& path : listImagesRecursive(batchRoot + "/" + name)) {
            if (!running.load()) {
                stopped = true;
                return photos;
            }
            const std::string cached = shareCachePath(path, preparedFill);
            uint64_t size = 0;
            int64_t lastWrite = 0;
            // Only existence counts here: an empty cache file is remade by the next request instead.
            if (!cached.empty() && !fileStat(cached, size, lastWrite)) photos.push_back(path);
        }
    }
    return photos;
}

void ShareServer::preparerLoop()
{
    lowerThisThreadPriority();
    removeDeadTemporaries(shareCacheFolder()); // JPEGs a killed run was storing: never whole
    while (running.load()) {
        const std::string batchRoot = currentRoot();
        bool stopped = false;
        const std::vector<std::string> photos = missingPhotos(batchRoot, stopped);
        if (stopped) return;
        toPrepare.store(static_cast<uint32_t>(photos.size()));
        prepared.store(0);
        if (!photos.empty()) {
            logLine("Sharing: preparing %d photos for the headset", static_cast<int>(photos.size()));
            const double started = nowSeconds();
            std::atomic<uint64_t> next{0};
            std::vector<std::thread> workers;
            for (int i = 0; i < preparerWorkers; ++i)
                workers.emplace_back(&ShareServer::prepareWorker, this, std::cref(batchRoot), std::ref(next),
                                     std::cref(photos));
            for (std::thread& worker : workers) worker.join();
            logLine("Sharing: prepared %d photos in %.0f s", static_cast<int>(prepared.load()),
                    nowSeconds() - started);
        }
        toPrepare.store(0);
        std::unique_lock<std::mutex> lock(stateMutex);
        waitForWork(lock, nowSeconds() + preparerPassSeconds, batchRoot);
    }
}

void ShareServer::prepareWorker(const std::string& batchRoot, std::atomic<uint64_t>& next,
                                const std::vector<std::string>& photos)
{
    lowerThisThreadPriority();
    std::string bytes;
    for (;;) {
        if (!running.load() || currentRoot() != batchRoot) return;
        const uint64_t i = next.fetch_add(1);
        if (i >= photos.size()) return;
        cachedJpeg(photos[i], preparedFill, bytes);
        prepared.fetch_add(1);
    }
}

bool ShareServer::waitForWork(std::unique_lock<std::mutex>& lock, double deadline, const std::string& batchRoot)
{
    const auto wanted = [&] { return !running.load() || root != batchRoot; };
    const double left = deadline - nowSeconds();
    if (left <= 0.0) return wanted();
    return rootChanged.wait_for(lock, std::chrono::duration<double>(left), wanted);
}
