// Detail images: the 1024 x 1024 tile of a photo or a sample landscape, failures delivered as
// such, requests of a replaced load dropped, and no limit on pending results.
#include <gtest/gtest.h>

#include <set>

#include "imaging/image_resize.h"
#include "imaging/landscape.h"
#include "imaging/photo_loader.h"
#include "imaging/thumbnails.h"
#include "loader_test_support.h"

using namespace loadertest;

namespace {

std::vector<int> pixelAt(const Image& image, int x, int y)
{
    const uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<DetailResult> takeDetailsUntil(PhotoLoader& loader, std::size_t count)
{
    std::vector<DetailResult> all;
    pollUntil([&] {
        for (DetailResult& result : loader.takeDetails())
            all.push_back(std::move(result));
        return all.size() >= count;
    });
    return all;
}

} // namespace

TEST(DetailImages, PhotoGetsAFramedTileAndAMissingOneAFailure)
{
    std::string folder = makeTestFolder("details");
    ASSERT_TRUE(writePng(folder + "/wide.png", 80, 40, 40, 200, 90));
    PhotoLoader loader(6);
    Photo present;
    present.path = folder + "/wide.png";
    present.aspect = 2.0f;
    Photo deleted;
    deleted.path = folder + "/gone.png";
    loader.requestDetail(5, 3, present);
    loader.requestDetail(6, 4, deleted);

    std::vector<DetailResult> results = takeDetailsUntil(loader, 2);
    ASSERT_EQ(results.size(), 2u);
    for (const DetailResult& result : results) {
        EXPECT_EQ(result.generation, loader.generation.load());
        if (result.photoIndex == 5) {
            EXPECT_EQ(result.slot, 3);
            ASSERT_TRUE(result.ok);
            ASSERT_EQ(result.image.width, detailTileSize);
            ASSERT_EQ(result.image.height, detailTileSize);
            const std::vector<int> frame = {10, 15, 20, 255};
            const std::vector<int> photo = {40, 200, 90, 255};
            EXPECT_EQ(pixelAt(result.image, 23, 23), frame);
            EXPECT_EQ(pixelAt(result.image, 24, 24), photo);
            EXPECT_EQ(pixelAt(result.image, 999, 999), photo);
            EXPECT_EQ(pixelAt(result.image, 1000, 999), frame);
        } else {
            EXPECT_EQ(result.photoIndex, 6);
            EXPECT_EQ(result.slot, 4);
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.image.pixels.empty());
        }
    }
}

TEST(DetailImages, SampleLandscapeIsPaintedAgainAt976)
{
    PhotoLoader loader(2);
    Photo sample;
    sample.aspect = 0.75f;
    sample.sampleIndex = 4;
    loader.requestDetail(3, 0, sample);
    std::vector<DetailResult> results = takeDetailsUntil(loader, 1);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].ok);
    Image painted = paintSampleAtAspect(4, 0.75f, 976);
    EXPECT_EQ(painted.width, 732);
    EXPECT_EQ(painted.height, 976);
    EXPECT_EQ(results[0].image.pixels, makeTile(resizeImage(painted, 976, 976), 1024, 24).pixels);
}

TEST(DetailImages, RequestOfAReplacedLoadGivesNoResult)
{
    std::string folder = makeTestFolder("switch");
    ASSERT_TRUE(writePng(folder + "/a.png", 8, 8, 1, 1, 1));
    PhotoLoader loader(6);
    WorkerGate gate(loader);
    ASSERT_TRUE(pollUntil([&] { return gate.allHeld(); }));
    Photo photo;
    photo.path = folder + "/a.png";
    loader.requestDetail(0, 0, photo);
    std::function<void()> request;
    {
        std::lock_guard<std::mutex> lock(loader.jobsMutex);
        ASSERT_EQ(loader.jobs.size(), 1u);
        request = std::move(loader.jobs.front());
        loader.jobs.pop_front();
    }
    loader.startLoad(folder);
    request(); // runs only after the switch, as a worker that took it late would
    gate.releaseAll();
    std::vector<ThumbnailResult> thumbnails = takeThumbnailsUntil(loader, 1);
    ASSERT_TRUE(waitForIdleWorkers(loader));
    EXPECT_EQ(thumbnails.size(), 1u);
    EXPECT_TRUE(loader.takeDetails().empty());
}

TEST(DetailImages, PendingResultsHaveNoLimit)
{
    PhotoLoader loader(6);
    Photo missing;
    missing.path = makeTestFolder("no-limit") + "/missing.png";
    const int requests = maxPendingThumbnails * 2;
    for (int i = 0; i < requests; ++i)
        loader.requestDetail(i, i % 32, missing);
    ASSERT_TRUE(pollUntil([&] {
        std::lock_guard<std::mutex> lock(loader.resultsMutex);
        return static_cast<int>(loader.details.size()) == requests;
    }));
    std::vector<DetailResult> results = loader.takeDetails();
    std::set<int> photos;
    for (const DetailResult& result : results)
        photos.insert(result.photoIndex);
    EXPECT_EQ(static_cast<int>(photos.size()), requests);
    EXPECT_EQ(loader.done.load(), 0);
}
