// The loader's pool: worker count, queue order, the bounded hand-over of thumbnails, taking
// results, generations and stopping with work still queued or blocked.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "imaging/photo_loader.h"
#include "loader_test_support.h"

using namespace loadertest;

namespace {

int pendingThumbnails(PhotoLoader& loader)
{
    std::lock_guard<std::mutex> lock(loader.resultsMutex);
    return static_cast<int>(loader.thumbnails.size());
}

int queuedJobs(PhotoLoader& loader)
{
    std::lock_guard<std::mutex> lock(loader.jobsMutex);
    return static_cast<int>(loader.jobs.size());
}

// Posts count jobs that each hand over a thumbnail of generation 0 (the generation before any
// load), counting the jobs that started.
void postDeliveries(PhotoLoader& loader, int count, std::atomic<int>& started)
{
    for (int i = 0; i < count; ++i) {
        loader.postJob(
            [&loader, &started, i] {
                started.fetch_add(1);
                PhotoLoader::deliverThumbnail(&loader, 0, i, ThumbnailResult{}, Image{});
            },
            false);
    }
}

} // namespace

TEST(PhotoLoaderPool, WorkerCountFollowsTheMachine)
{
    struct Case
    {
        int maxWorkers;
        unsigned hardwareThreads;
        int expected;
    };
    const Case cases[] = {{6, 0, 2}, {6, 1, 2},  {6, 2, 2},  {6, 4, 3}, {6, 7, 6},
                          {6, 8, 6}, {6, 16, 6}, {0, 16, 2}, {1, 16, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(workerCount(c.maxWorkers, c.hardwareThreads), c.expected)
            << c.maxWorkers << " at most, " << c.hardwareThreads << " hardware threads";
    }
}

TEST(PhotoLoaderPool, TakeThumbnailsTakesTheOldestAndKeepsTheRestInOrder)
{
    struct Case
    {
        int maxCount;
        int taken;
    };
    const Case cases[] = {{0, 20}, {-1, 20}, {5, 5}, {20, 20}, {25, 20}};
    for (const Case& c : cases) {
        PhotoLoader loader(2);
        {
            std::lock_guard<std::mutex> lock(loader.resultsMutex);
            for (int i = 0; i < 20; ++i) {
                ThumbnailResult result;
                result.index = i;
                loader.thumbnails.push_back(std::move(result));
            }
        }
        std::vector<ThumbnailResult> taken = loader.takeThumbnails(c.maxCount);
        ASSERT_EQ(static_cast<int>(taken.size()), c.taken) << "maxCount " << c.maxCount;
        for (int i = 0; i < c.taken; ++i)
            EXPECT_EQ(taken[i].index, i);
        std::vector<ThumbnailResult> rest = loader.takeThumbnails(0);
        ASSERT_EQ(static_cast<int>(rest.size()), 20 - c.taken);
        for (std::size_t i = 0; i < rest.size(); ++i)
            EXPECT_EQ(rest[i].index, c.taken + static_cast<int>(i));
    }
}

TEST(PhotoLoaderPool, UrgentJobsRunBeforeQueuedOnesLatestFirst)
{
    PhotoLoader loader(6);
    WorkerGate gate(loader);
    ASSERT_TRUE(pollUntil([&] { return gate.allHeld(); }));

    std::mutex orderMutex;
    std::vector<std::string> order;
    auto record = [&](std::string name) {
        return [&orderMutex, &order, name] {
            std::lock_guard<std::mutex> lock(orderMutex);
            order.push_back(name);
        };
    };
    for (int i = 0; i < 100; ++i)
        loader.postJob(record("queued " + std::to_string(i)), false);
    loader.postJob(record("urgent 1"), true);
    loader.postJob(record("urgent 2"), true);

    // One worker goes on alone, so the order it runs jobs in is the queue's order.
    gate.release(1);
    ASSERT_TRUE(pollUntil([&] {
        std::lock_guard<std::mutex> lock(orderMutex);
        return order.size() >= 3;
    }));
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        EXPECT_EQ(order[0], "urgent 2");
        EXPECT_EQ(order[1], "urgent 1");
        EXPECT_EQ(order[2], "queued 0");
    }
    gate.releaseAll();
    EXPECT_TRUE(pollUntil([&] {
        std::lock_guard<std::mutex> lock(orderMutex);
        return order.size() == 102;
    }));
}

TEST(PhotoLoaderPool, DetailRequestOvertakesThousandsOfQueuedJobs)
{
    PhotoLoader loader(6);
    WorkerGate gate(loader);
    ASSERT_TRUE(pollUntil([&] { return gate.allHeld(); }));
    std::atomic<int> ran{0};
    for (int i = 0; i < 8000; ++i)
        loader.postJob([&ran] { ran.fetch_add(1); }, false);
    Photo missing;
    missing.path = makeTestFolder("overtake") + "/missing.png";
    loader.requestDetail(7, 2, missing);

    // The job at the front is the one the next free worker takes: run it here.
    std::function<void()> next;
    {
        std::lock_guard<std::mutex> lock(loader.jobsMutex);
        ASSERT_EQ(loader.jobs.size(), 8001u);
        next = std::move(loader.jobs.front());
        loader.jobs.pop_front();
    }
    next();
    EXPECT_EQ(ran.load(), 0);
    std::vector<DetailResult> details = loader.takeDetails();
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].photoIndex, 7);
    EXPECT_EQ(details[0].slot, 2);
    gate.releaseAll();
    EXPECT_TRUE(pollUntil([&] { return ran.load() == 8000; }));
}

TEST(PhotoLoaderPool, AtMost48ThumbnailsWaitAndTakingLetsTheRestThrough)
{
    PhotoLoader loader(6);
    const int workers = static_cast<int>(loader.workers.size());
    const int posted = maxPendingThumbnails + workers + 10;
    std::atomic<int> started{0};
    postDeliveries(loader, posted, started);

    // 48 wait in the list, every worker waits to add one more, the rest stay queued.
    ASSERT_TRUE(pollUntil([&] { return started.load() == maxPendingThumbnails + workers; }));
    EXPECT_EQ(pendingThumbnails(loader), maxPendingThumbnails);
    EXPECT_EQ(loader.done.load(), maxPendingThumbnails);
    EXPECT_EQ(queuedJobs(loader), 10);

    std::vector<ThumbnailResult> all = takeThumbnailsUntil(loader, static_cast<std::size_t>(posted), 7);
    ASSERT_EQ(static_cast<int>(all.size()), posted);
    std::set<int> indices;
    for (const ThumbnailResult& result : all)
        indices.insert(result.index);
    EXPECT_EQ(static_cast<int>(indices.size()), posted);
    EXPECT_EQ(loader.done.load(), posted);
}

TEST(PhotoLoaderPool, DestructorReturnsWithWorkersBlockedAndRunsNothingQueued)
{
    auto loader = std::make_unique<PhotoLoader>(6);
    const int workers = static_cast<int>(loader->workers.size());
    std::atomic<int> started{0};
    postDeliveries(*loader, maxPendingThumbnails + workers + 10, started);
    ASSERT_TRUE(pollUntil([&] { return started.load() == maxPendingThumbnails + workers; }));

    loader.reset();
    EXPECT_EQ(started.load(), maxPendingThumbnails + workers);
}

TEST(PhotoLoaderPool, DestructorWaitsForRunningJobsButDropsQueuedOnes)
{
    auto loader = std::make_unique<PhotoLoader>(6);
    PhotoLoader* raw = loader.get();
    auto gate = std::make_unique<WorkerGate>(*loader);
    ASSERT_TRUE(pollUntil([&] { return gate->allHeld(); }));
    std::atomic<int> ran{0};
    for (int i = 0; i < 50; ++i)
        loader->postJob([&ran] { ran.fetch_add(1); }, false);

    std::thread destroyer([&] { loader.reset(); });
    bool stopped = pollUntil([&] { return raw->stopping.load(); });
    gate.reset(); // the held workers finish their jobs, then find the stop
    destroyer.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(ran.load(), 0);
}

TEST(PhotoLoaderPool, NewLoadReleasesBlockedWorkersAndDropsTheirResults)
{
    std::string folder = makeTestFolder("new-load");
    ASSERT_TRUE(writePng(folder + "/one.png", 40, 30, 200, 10, 10));
    PhotoLoader loader(6);
    const int workers = static_cast<int>(loader.workers.size());
    std::atomic<int> started{0};
    postDeliveries(loader, maxPendingThumbnails + workers + 10, started);
    ASSERT_TRUE(pollUntil([&] { return started.load() == maxPendingThumbnails + workers; }));

    std::vector<ThumbnailResult> results;
    ASSERT_TRUE(loadCompletely(loader, folder, results));
    EXPECT_EQ(loader.generation.load(), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].generation, 1);
    EXPECT_EQ(results[0].source, folder + "/one.png");
    EXPECT_EQ(loader.total.load(), 1);
    EXPECT_EQ(loader.done.load(), 1);
}
