// The thumbnail job: decoding and writing a cell, reading it back at the next load, mip levels,
// cells that do not count, unreadable pictures, and failures that belong to a replaced load.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "foundation/files.h"
#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"
#include "imaging/thumbnails.h"
#include "loader_test_support.h"
#include "picture_fixtures.h"
#include "support/loopback_http_server.h"

using namespace loadertest;

namespace {

std::string cellOf(const std::string& collection, const std::string& name, const std::string& path)
{
    uint64_t size = 0;
    int64_t time = 0;
    if (!fileStat(path, size, time)) return {};
    return thumbCellPath(cellsFolder(), collection, name, size, time);
}

uint64_t sizeOf(const std::string& path)
{
    uint64_t size = 0;
    int64_t time = 0;
    return fileStat(path, size, time) ? size : 0;
}

} // namespace

TEST(ThumbnailJob, DecodedPictureWritesItsCellAndTheNextLoadReadsIt)
{
    std::string folder = makeTestFolder("Holiday");
    ASSERT_TRUE(writePng(folder + "/red_sea.png", 60, 30, 255, 0, 0));
    PhotoLoader loader(6);

    std::vector<ThumbnailResult> first;
    ASSERT_TRUE(loadCompletely(loader, folder, first));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(loader.fromCache.load(), 0);
    EXPECT_EQ(first[0].caption, "red sea");
    EXPECT_FLOAT_EQ(first[0].aspect, 2.0f);
    EXPECT_NEAR(first[0].colourKey, 0.005f, 1e-6);
    EXPECT_EQ(first[0].tile.width, thumbTileSize);
    EXPECT_TRUE(first[0].mips.empty());
    EXPECT_EQ(sizeOf(cellOf("Holiday", "red_sea.png", folder + "/red_sea.png")), cellFileSize);

    loader.wantsMipLevels.store(true);
    std::vector<ThumbnailResult> second;
    ASSERT_TRUE(loadCompletely(loader, folder, second));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(loader.fromCache.load(), 1);
    EXPECT_EQ(second[0].tile.pixels, first[0].tile.pixels);
    EXPECT_EQ(second[0].aspect, first[0].aspect);
    EXPECT_EQ(second[0].colourKey, first[0].colourKey);
    ASSERT_EQ(second[0].mips.size(), 8u);
    for (std::size_t level = 0; level < 8; ++level) {
        EXPECT_EQ(second[0].mips[level].width, 128 >> level);
        EXPECT_EQ(second[0].mips[level].height, 128 >> level);
    }
}

TEST(ThumbnailJob, ACachedThumbnailComesAsTheCellsPictureWhenTheRendererMakesItsMips)
{
    std::string folder = makeTestFolder("Harbour");
    ASSERT_TRUE(writePng(folder + "/boats.png", 50, 40, 0, 90, 200));
    PhotoLoader loader(6);
    std::vector<ThumbnailResult> first;
    ASSERT_TRUE(loadCompletely(loader, folder, first));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].picture.bytes, nullptr); // decoded: the loader made the tile

    std::vector<ThumbnailResult> second;
    ASSERT_TRUE(loadCompletely(loader, folder, second));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(loader.fromCache.load(), 1);
    EXPECT_EQ(second[0].caption, "boats");
    EXPECT_EQ(second[0].aspect, first[0].aspect);
    EXPECT_EQ(second[0].colourKey, first[0].colourKey);
    EXPECT_TRUE(second[0].tile.pixels.empty());
    EXPECT_TRUE(second[0].mips.empty());
    ASSERT_NE(second[0].picture.bytes, nullptr);
    Image framed;
    widenIntoTile(second[0].picture, thumbTileSize, thumbBorder, framed);
    EXPECT_TRUE(framed.pixels == first[0].tile.pixels);
}

TEST(ThumbnailJob, APictureEditedInPlaceAtTheSameSizeGetsANewCell)
{
    // Rewriting the orientation or a colour changes the bytes but often not the size.
    std::string folder = makeTestFolder("Edited");
    // An uncompressed picture keeps its size whatever its colour.
    const std::string path = folder + "/turned.bmp";
    writeFileBytes(path, encodeBmp(flatPicture(40, 20, Rgba{255, 0, 0, 255}), 0));
    PhotoLoader loader(6);
    std::vector<ThumbnailResult> first;
    ASSERT_TRUE(loadCompletely(loader, folder, first));
    ASSERT_EQ(first.size(), 1u);

    const uint64_t sizeBefore = sizeOf(path);
    const auto stampBefore = std::filesystem::last_write_time(path);
    writeFileBytes(path, encodeBmp(flatPicture(40, 20, Rgba{0, 0, 255, 255}), 0));
    ASSERT_EQ(sizeOf(path), sizeBefore) << "the edit must keep the size to show the fault";
    std::filesystem::last_write_time(path, stampBefore + std::chrono::seconds(5));

    std::vector<ThumbnailResult> second;
    ASSERT_TRUE(loadCompletely(loader, folder, second));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(loader.fromCache.load(), 0);
    EXPECT_NE(second[0].tile.pixels, first[0].tile.pixels);
    EXPECT_EQ(sizeOf(cellOf("Edited", "turned.bmp", path)), cellFileSize);
}

TEST(ThumbnailJob, UnusableCellsAreDecodedAroundAndReplacedForTheNextLoad)
{
    struct Case
    {
        const char* what;
        std::string cell;
    };
    std::string badAspect(cellFileSize, '\0');
    badAspect.replace(0, 4, "NVC1");
    // What a power cut leaves of a cell moved into place before it reached the disk, among others.
    const Case cases[] = {{"too short to count as cached", "NVC1 short"},
                          {"empty", ""},
                          {"right size, aspect 0", badAspect}};
    int round = 0;
    for (const Case& c : cases) {
        std::string collection = "Unusable" + std::to_string(round++);
        std::string folder = makeTestFolder(collection);
        ASSERT_TRUE(writePng(folder + "/p.png", 20, 20, 0, 0, 255));
        std::string cell = cellOf(collection, "p.png", folder + "/p.png");
        makeDirectories(cellsFolder());
        ASSERT_TRUE(writeBytes(cell, c.cell));

        PhotoLoader loader(6);
        std::vector<ThumbnailResult> results;
        ASSERT_TRUE(loadCompletely(loader, folder, results)) << c.what;
        ASSERT_EQ(results.size(), 1u) << c.what;
        EXPECT_EQ(loader.fromCache.load(), 0) << c.what;
        EXPECT_FLOAT_EQ(results[0].aspect, 1.0f);
        EXPECT_EQ(sizeOf(cell), cellFileSize) << c.what;

        // The next load reads the new cell instead of decoding the picture again.
        PhotoLoader again(6);
        results.clear();
        ASSERT_TRUE(loadCompletely(again, folder, results)) << c.what;
        ASSERT_EQ(results.size(), 1u) << c.what;
        EXPECT_EQ(again.fromCache.load(), 1) << c.what;
    }
}

TEST(ThumbnailJob, UnreadablePictureCountsAsDoneWithoutResultOrCell)
{
    std::string folder = makeTestFolder("Broken");
    ASSERT_TRUE(writeBytes(folder + "/broken.jpg", "\xFF\xD8\xFF not really a picture"));
    PhotoLoader loader(6);
    std::vector<ThumbnailResult> results;
    ASSERT_TRUE(loadCompletely(loader, folder, results));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(loader.total.load(), 1);
    EXPECT_EQ(loader.unreadable.load(), 1);
    EXPECT_EQ(loader.done.load(), 1);
    EXPECT_EQ(sizeOf(cellOf("Broken", "broken.jpg", folder + "/broken.jpg")), 0u);
}

TEST(ThumbnailJob, FailureOfAReplacedLoadDoesNotCountTowardTheNewOne)
{
    std::mutex mutex;
    std::condition_variable condition;
    bool answerFile = false;
    LoopbackHttpServer server(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 404;
        if (path == "/nuvra/c/Old/list") {
            status = 200;
            body = "10\t1\tslow.jpg\n";
            return;
        }
        // The picture is refused, but only once the test has started the newer load.
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [&] { return answerFile; });
    }));
    std::string folder = makeTestFolder("Newer");
    ASSERT_TRUE(writePng(folder + "/fine.png", 8, 8, 1, 1, 1));

    PhotoLoader loader(6);
    loader.startLoad(server.baseUrl() + "/nuvra/c/Old");
    bool decoding = pollUntil([&] { return server.requestCount() == 2; });
    std::vector<ThumbnailResult> results;
    bool loaded = loadCompletely(loader, folder, results);
    {
        std::lock_guard<std::mutex> lock(mutex);
        answerFile = true;
    }
    condition.notify_all();
    ASSERT_TRUE(decoding);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(waitForIdleWorkers(loader));
    EXPECT_EQ(loader.total.load(), 1);
    EXPECT_EQ(loader.done.load(), 1);
    EXPECT_EQ(loader.unreadable.load(), 0);
}
