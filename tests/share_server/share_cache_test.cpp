// The share cache: the size rule, names, hits, remaking an empty file, many makers of one file,
// the JPEGs held in memory for replies, the preparer making every shared photo's thumbnail JPEG
// ahead of time, and clearing a killed run's leftovers.
#include "share_server/share_cache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

#include "foundation/files.h"
#include "foundation/paths.h"
#include "share_server/held_jpegs.h"
#include "share_server/share_exchange.h"
#include "share_server/share_server.h"
#include "support/ended_process.h"
#include "support/jpeg_bytes.h"
#include "support/polling.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

namespace {

std::vector<std::string> cacheEntries()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(shareCacheFolder(), error))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(ShareJpegSize, ShortSideAndLongSideByTheAspect)
{
    struct SizeCase
    {
        int px;
        float aspect;
        bool ok;
        int width, height;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<SizeCase> cases = {
        {244, 4000.0f / 3000.0f, true, 325, 244}, {244, 3000.0f / 4000.0f, true, 244, 325},
        {244, 10.0f, true, 976, 244},             {244, 0.1f, true, 244, 976},
        {32, 1.0f, true, 32, 32},                 {244, 1e30f, true, 976, 244},
        {244, 0.0f, false, 0, 0},                 {244, -1.0f, false, 0, 0},
        {244, infinity, false, 0, 0},             {244, std::nanf(""), false, 0, 0},
    };
    for (const SizeCase& sizeCase : cases) {
        SCOPED_TRACE(std::to_string(sizeCase.px) + " at " + std::to_string(sizeCase.aspect));
        int width = 0, height = 0;
        EXPECT_EQ(shareJpegSize(sizeCase.px, sizeCase.aspect, width, height), sizeCase.ok);
        if (sizeCase.ok) {
            EXPECT_EQ(width, sizeCase.width);
            EXPECT_EQ(height, sizeCase.height);
        }
    }
}

class ShareCache : public ::testing::Test
{
  protected:
    void SetUp() override { photo = photos.write("Trip/a.jpg", makeJpeg(400, 300, 30, 120, 200)); }

    TemporaryHome home;
    TempFolder photos;
    std::string photo;
};

TEST_F(ShareCache, NamesTheFileByPathStampAndSize)
{
    const std::string at244 = shareCachePath(photo, 244);
    EXPECT_EQ(at244.rfind(cacheDir() + "/share/", 0), 0u);
    EXPECT_EQ(at244.size(), shareCacheFolder().size() + 1 + 16 + 4);
    EXPECT_NE(shareCachePath(photo, 976), at244);
    EXPECT_EQ(shareCachePath(photos / "Trip/missing.jpg", 244), "");
}

TEST_F(ShareCache, AHitIsReadFromTheFileAndAnEmptyFileIsMadeAgain)
{
    std::string bytes;
    ASSERT_TRUE(cachedJpeg(photo, 244, bytes));
    const std::string path = shareCachePath(photo, 244);
    EXPECT_EQ(readWholeFile(path), bytes);
    int width = 0, height = 0;
    ASSERT_TRUE(jpegSize(bytes, width, height));
    EXPECT_EQ(width, 325);
    EXPECT_EQ(height, 244);

    // What the file holds is what a second request gets: nothing is decoded again.
    writeWholeFile(path, "cached bytes");
    ASSERT_TRUE(cachedJpeg(photo, 244, bytes));
    EXPECT_EQ(bytes, "cached bytes");

    // An empty file is no hit: the JPEG is made again and stored over it.
    writeWholeFile(path, "");
    ASSERT_TRUE(cachedJpeg(photo, 244, bytes));
    EXPECT_TRUE(jpegSize(bytes, width, height));
    EXPECT_EQ(readWholeFile(path), bytes);
}

TEST_F(ShareCache, APhotoRewrittenAtTheSameLengthWithALaterStampIsMadeAgain)
{
    // Other bytes of the same length: only the stamp tells the two photos apart. A decoder stops
    // at the picture's end, so zeros after it pad both to one length.
    std::string wide = makeJpeg(400, 300, 30, 120, 200);
    std::string tall = makeJpeg(300, 400, 30, 120, 200);
    const std::size_t length = std::max(wide.size(), tall.size());
    wide.resize(length, '\0');
    tall.resize(length, '\0');
    photos.write("Trip/a.jpg", wide);
    std::string bytes;
    ASSERT_TRUE(cachedJpeg(photo, preparedFill, bytes));

    const auto stamp = std::filesystem::last_write_time(photo);
    photos.write("Trip/a.jpg", tall);
    std::filesystem::last_write_time(photo, stamp + std::chrono::seconds(10));
    ASSERT_TRUE(cachedJpeg(photo, preparedFill, bytes));
    int width = 0, height = 0;
    ASSERT_TRUE(jpegSize(bytes, width, height));
    EXPECT_EQ(width, 244);
    EXPECT_EQ(height, 325);
    EXPECT_EQ(cacheEntries().size(), 2u); // the wide picture's file stays
}

TEST_F(ShareCache, APhotoThatCannotBeDecodedIsRefusedAndNothingStored)
{
    const std::string broken = photos.write("Trip/broken.jpg", "not a picture");
    std::string bytes;
    EXPECT_FALSE(cachedJpeg(broken, 244, bytes));
    EXPECT_FALSE(cachedJpeg(photos / "Trip/missing.jpg", 244, bytes));
    EXPECT_TRUE(cacheEntries().empty());
}

TEST_F(ShareCache, EightMakersOfOnePhotoLeaveOneWholeFile)
{
    std::vector<std::string> results(8);
    std::vector<std::thread> makers;
    for (std::string& result : results) makers.emplace_back([&] { cachedJpeg(photo, 244, result); });
    for (std::thread& maker : makers) maker.join();
    const std::vector<std::string> entries = cacheEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(shareCacheFolder() + "/" + entries[0], shareCachePath(photo, 244));
    const std::string stored = readWholeFile(shareCachePath(photo, 244));
    for (const std::string& result : results) EXPECT_EQ(result, stored);
}

TEST(HeldJpegs, DropsTheLeastRecentlyFoundToStayWithinTheBudget)
{
    HeldJpegs held(10);
    const auto bytes = [](std::size_t size) { return std::make_shared<const std::string>(size, 'j'); };
    held.hold(1, bytes(4));
    held.hold(2, bytes(4));
    ASSERT_NE(held.find(1), nullptr); // 1 is now the most recently found
    held.hold(3, bytes(4));           // 2 goes to make room
    EXPECT_NE(held.find(1), nullptr);
    EXPECT_EQ(held.find(2), nullptr);
    EXPECT_NE(held.find(3), nullptr);
    EXPECT_EQ(held.heldBytes(), 8u);
    held.hold(3, bytes(6)); // holding a key again replaces it
    EXPECT_EQ(held.find(3)->size(), 6u);
    EXPECT_EQ(held.heldBytes(), 10u);
    held.hold(4, bytes(11)); // more than the whole budget is never held
    EXPECT_EQ(held.find(4), nullptr);
    EXPECT_EQ(held.heldBytes(), 10u);
}

TEST(HeldJpegs, TheDefaultBudgetHoldsThirtyTwoPicturesOfOneMebibyte)
{
    HeldJpegs held;
    // One buffer under every key: the budget counts each key's bytes, the test holds 1 MiB.
    const auto picture = std::make_shared<const std::string>(std::size_t{1} << 20, 'j');
    for (uint64_t key = 1; key <= 32; ++key)
        held.hold(key, picture);
    EXPECT_EQ(held.heldBytes(), std::size_t{32} << 20);
    ASSERT_NE(held.find(1), nullptr); // 2 is now the least recently used
    held.hold(33, picture);
    EXPECT_EQ(held.find(2), nullptr);
    for (uint64_t key : {1, 3, 32, 33})
        EXPECT_NE(held.find(key), nullptr) << key;
    EXPECT_EQ(held.heldBytes(), std::size_t{32} << 20);
}

TEST_F(ShareCache, RepliesHoldTheKeptSizesInMemory)
{
    const std::shared_ptr<const std::string> first = servedJpeg(photo, preparedFill);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(readWholeFile(shareCachePath(photo, preparedFill)), *first);
    // The next reply reads no file: what the file now holds does not matter.
    writeWholeFile(shareCachePath(photo, preparedFill), "changed on disk");
    EXPECT_EQ(*servedJpeg(photo, preparedFill), *first);
    // A photo edited in place is a new key: it is made again.
    photos.write("Trip/a.jpg", makeJpeg(300, 600, 30, 120, 200));
    const std::shared_ptr<const std::string> edited = servedJpeg(photo, preparedFill);
    ASSERT_NE(edited, nullptr);
    int width = 0, height = 0;
    ASSERT_TRUE(jpegSize(*edited, width, height));
    EXPECT_EQ(width, 244);
    EXPECT_EQ(height, 488);
    // Other sizes are neither stored nor held.
    ASSERT_NE(servedJpeg(photo, 500), nullptr);
    EXPECT_FALSE(std::filesystem::exists(shareCachePath(photo, 500)));
    EXPECT_EQ(servedJpeg(photos / "Trip/missing.jpg", preparedFill), nullptr);
}

TEST_F(ShareCache, ThePreparerMakesEverySharedPhotoOnce)
{
    photos.write("Trip/sub/b.jpg", makeJpeg(300, 400, 10, 10, 10));
    photos.write("Garden/c.jpg", makeJpeg(64, 64, 90, 90, 90));
    photos.write("Garden/broken.jpg", "not a picture");
    ShareServer server;
    server.port = 0; // any free port: only the preparer matters here
    ASSERT_TRUE(server.start(photos.path));
    pollWhileProgressing<uint32_t>(
        [&] { return server.prepared.load() == 4 && server.toPrepare.load() == 0; },
        [&] { return server.prepared.load(); });
    EXPECT_EQ(server.prepared.load(), 4u);
    EXPECT_EQ(server.toPrepare.load(), 0u);
    server.stop();
    for (const char* name : {"Trip/a.jpg", "Trip/sub/b.jpg", "Garden/c.jpg"})
        EXPECT_TRUE(std::filesystem::exists(shareCachePath(photos / name, preparedFill))) << name;
    EXPECT_EQ(cacheEntries().size(), 3u);
}

TEST_F(ShareCache, ANewRootWakesThePreparerAtOnce)
{
    TempFolder first;
    first.write("Old/broken.jpg", "not a picture");
    ShareServer server;
    server.port = 0;
    ASSERT_TRUE(server.start(first.path));
    // The first pass tries its one photo; then the preparer waits ten minutes, or for a new root.
    pollUntilDone([&] { return server.prepared.load() == 1 && server.toPrepare.load() == 0; });
    ASSERT_EQ(server.prepared.load(), 1u);
    server.setRoot(photos.path);
    const std::string cached = shareCachePath(photo, preparedFill);
    pollUntilDone([&] { return std::filesystem::exists(cached); });
    EXPECT_TRUE(std::filesystem::exists(cached));
    server.stop();
}

TEST_F(ShareCache, StartingRemovesOnlyWhatAKilledRunWasStoring)
{
    std::filesystem::create_directories(shareCacheFolder());
    const std::string dead =
        shareCacheFolder() + "/" + temporaryNameOf("0123456789abcdef.jpg", endedProcessId(), 5);
    const std::string live = shareCacheFolder() + "/" + temporaryNameOf("fedcba9876543210.jpg", getpid(), 6);
    writeWholeFile(dead, "half a JPEG");
    writeWholeFile(live, "a JPEG being stored");
    TempFolder empty;
    ShareServer server;
    server.port = 0;
    ASSERT_TRUE(server.start(empty.path));
    EXPECT_TRUE(pollUntilDone([&] { return !std::filesystem::exists(dead); }));
    server.stop();
    EXPECT_TRUE(std::filesystem::exists(live));
}

} // namespace
