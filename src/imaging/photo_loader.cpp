// The loader's pool: worker threads, the job queue, the generation that abandons old loads, and
// the hand-over of results to the main thread.
#include "imaging/photo_loader.h"

#include <algorithm>
#include <utility>

#include "imaging/thumb_cells.h"

int workerCount(int maxWorkers, unsigned hardwareThreads)
{
    int available = hardwareThreads <= 1 ? 2 : static_cast<int>(std::min(hardwareThreads - 1, 1024u));
    return std::max(2, std::min(maxWorkers, available));
}

PhotoLoader::PhotoLoader(int maxWorkers)
{
    int count = workerCount(maxWorkers, std::thread::hardware_concurrency());
    workers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        workers.emplace_back([this] { workerLoop(); });
}

PhotoLoader::~PhotoLoader()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(jobsMutex);
        stopping.store(true);
        dropped.swap(jobs);
    }
    jobsCondition.notify_all();
    // A delivering worker tests stopping under resultsMutex and holds it until it waits; taking the
    // mutex here means every such worker either waits already (and is woken below) or sees stopping.
    {
        std::lock_guard<std::mutex> lock(resultsMutex);
    }
    resultsCondition.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void PhotoLoader::workerLoop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(jobsMutex);
            jobsCondition.wait(lock, [this] { return stopping.load() || !jobs.empty(); });
            if (stopping.load()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}

void PhotoLoader::postJob(std::function<void()> job, bool urgent)
{
    {
        std::lock_guard<std::mutex> lock(jobsMutex);
        if (urgent) {
            jobs.push_front(std::move(job));
        } else {
            jobs.push_back(std::move(job));
        }
    }
    jobsCondition.notify_one();
}

void PhotoLoader::startLoad(const std::string& source)
{
    int32_t g = generation.fetch_add(1) + 1;
    // The dropped jobs and results are freed after the locks are released.
    std::deque<std::function<void()>> droppedJobs;
    {
        std::lock_guard<std::mutex> lock(jobsMutex);
        droppedJobs.swap(jobs);
    }
    std::vector<ThumbnailResult> droppedThumbnails;
    std::vector<DetailResult> droppedDetails;
    {
        std::lock_guard<std::mutex> lock(resultsMutex);
        droppedThumbnails.swap(thumbnails);
        droppedDetails.swap(details);
    }
    resultsCondition.notify_all();
    listed.exchange(false);
    total.exchange(0);
    done.exchange(0);
    unreadable.exchange(0);
    overLimit.exchange(0);
    fromCache.exchange(0);
    ListingJob listing{this, g, source};
    postJob([listing] { runListingJob(listing); }, false);
}

void PhotoLoader::requestDetail(int photoIndex, int slot, const Photo& photo)
{
    DetailJob detail{this, generation.load(), photoIndex, slot, photo};
    postJob([detail] { runDetailJob(detail); }, true);
}

void PhotoLoader::postCacheTrim()
{
    postJob([] { trimThumbnailCache(); }, false);
}

std::vector<ThumbnailResult> PhotoLoader::takeThumbnails(int maxCount)
{
    std::vector<ThumbnailResult> taken;
    {
        std::lock_guard<std::mutex> lock(resultsMutex);
        if (maxCount > 0 && static_cast<std::size_t>(maxCount) < thumbnails.size()) {
            auto end = thumbnails.begin() + maxCount;
            taken.assign(std::make_move_iterator(thumbnails.begin()), std::make_move_iterator(end));
            thumbnails.erase(thumbnails.begin(), end);
        } else {
            taken.swap(thumbnails);
        }
    }
    resultsCondition.notify_all();
    return taken;
}

std::vector<DetailResult> PhotoLoader::takeDetails()
{
    std::vector<DetailResult> taken;
    std::lock_guard<std::mutex> lock(resultsMutex);
    taken.swap(details);
    return taken;
}

void PhotoLoader::countForGeneration(std::atomic<int32_t>& counter, int32_t forGeneration)
{
    // startLoad changes the generation before it takes resultsMutex and resets the counters after,
    // so a count made here for a current generation is either this load's or wiped by the reset.
    std::lock_guard<std::mutex> lock(resultsMutex);
    if (stopping.load() || forGeneration != generation.load()) return;
    counter.fetch_add(1);
}

void PhotoLoader::deliverDetail(DetailResult result)
{
    std::lock_guard<std::mutex> lock(resultsMutex);
    if (stopping.load() || result.generation != generation.load()) return;
    details.push_back(std::move(result));
}
