// Listing a source: the listing order, the shared collection's lines, the names left out, the cap
// of 8,192, sample landscapes for empty sources, a listing overtaken by a newer load, and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <tuple>

#include "foundation/files.h"
#include "foundation/paths.h"
#include "imaging/landscape.h"
#include "imaging/listing.h"
#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"
#include "loader_test_support.h"
#include "support/allocation_watch.h"
#include "support/loopback_http_server.h"

using namespace loadertest;

namespace {

std::map<int, std::string> sourcesByIndex(const std::vector<ThumbnailResult>& results)
{
    std::map<int, std::string> sources;
    for (const ThumbnailResult& result : results)
        sources[result.index] = result.source;
    return sources;
}

// Whether the program's log holds the message as a whole line, polled: the listing writes its
// line just after it commits, so it may come a moment after the load is seen to be listed.
bool logShows(const std::string& message)
{
    return pollUntil([&] {
        std::ifstream file(logFilePath(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str().find("  " + message + "\n") != std::string::npos;
    });
}

} // namespace

TEST(Listing, OrderFoldsAsciiCaseThenBreaksTiesByRawBytes)
{
    struct Case
    {
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"b.jpg", "A.jpg", "a2.jpg"}, {"A.jpg", "a2.jpg", "b.jpg"}}, // '.' sorts before '2'
        {{"a.jpg", "A.jpg", "B.jpg"}, {"A.jpg", "a.jpg", "B.jpg"}},   // equal once folded: raw bytes
        {{"ab", "a"}, {"a", "ab"}},                                   // a prefix comes first
        {{"Z", "a", "["}, {"[", "a", "Z"}},                           // 'Z' counts as 'z', after '['
        {{"\xC3\xA9.jpg", "z.jpg"}, {"z.jpg", "\xC3\xA9.jpg"}},       // UTF-8 bytes as unsigned
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = c.names;
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return listedBefore(a, b); });
        EXPECT_EQ(names, c.sorted);
    }
}

TEST(Listing, SharedListingLinesNeedTwoTabs)
{
    struct Case
    {
        std::string line;
        bool usable;
        uint64_t size;
        int64_t stamp;
        std::string path;
    };
    const Case cases[] = {
        {"120\t5\tx/y.jpg", true, 120, 5, "x/y.jpg"},
        {"7\t1", false, 0, 0, ""},
        {"12\t34\t", true, 12, 34, ""},
        {"5\t\tq.jpg", true, 5, 0, "q.jpg"},
        {"5\t", false, 0, 0, ""}, // the first TAB ends the line
        {"", false, 0, 0, ""},
        {"abc\t1\tp.jpg", true, 0, 1, "p.jpg"},
        {"18446744073709551615\t0\ta\tb.jpg", true, 18446744073709551615ull, 0, "a\tb.jpg"},
        // A size too large for 64 bits reads as the largest.
        {"99999999999999999999123\t0\tbig.jpg", true, 18446744073709551615ull, 0, "big.jpg"},
        {"3\t1\tc.jpg\r", true, 3, 1, "c.jpg\r"},
        {"4\t133456789012345678x\td.jpg", true, 4, 133456789012345678, "d.jpg"},
        {"4\t-20\te.jpg", true, 4, -20, "e.jpg"},
        {"4\t99999999999999999999\tf.jpg", true, 4, INT64_MAX, "f.jpg"},
    };
    for (const Case& c : cases) {
        SharedListingLine parsed;
        ASSERT_EQ(readSharedListingLine(c.line, parsed), c.usable) << c.line;
        if (!c.usable) continue;
        EXPECT_EQ(std::make_tuple(parsed.size, parsed.stamp, std::string(parsed.relativePath)),
                  std::make_tuple(c.size, c.stamp, c.path))
            << c.line;
    }
}

TEST(Listing, NamesWithControlBytesOrBadUtf8AreNotListable)
{
    struct Case
    {
        std::string name;
        bool listable;
    };
    const Case cases[] = {
        {"a.jpg", true},
        {"trip/\xC3\xA9t\xC3\xA9.jpg", true},
        {"", true},
        {"a\nb.jpg", false},
        {"c.jpg\r", false},
        {"tab\tbed.jpg", false},
        {"del\x7F.jpg", false},
        {"\xFF.jpg", false},
        {"cut\xC3", false},
        {"\xC0\xAF.jpg", false},
        {"\xED\xA0\x80.jpg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isListableName(c.name), c.listable) << c.name;
}

TEST(Listing, FolderPicturesGetIndicesInListingOrderWithOrWithoutTrailingSlash)
{
    std::string folder = makeTestFolder("Ordered");
    for (const char* name : {"b.png", "A.png", "a2.png"})
        ASSERT_TRUE(writePng(folder + "/" + name, 8, 8, 90, 90, 200));
    PhotoLoader loader(6);
    const std::map<int, std::string> expected = {
        {0, folder + "/A.png"}, {1, folder + "/a2.png"}, {2, folder + "/b.png"}};

    std::vector<ThumbnailResult> first;
    ASSERT_TRUE(loadCompletely(loader, folder, first));
    EXPECT_EQ(sourcesByIndex(first), expected);
    EXPECT_FALSE(loader.showingSamples.load());
    EXPECT_EQ(loader.fromCache.load(), 0);
    EXPECT_TRUE(logShows("Photo folder " + folder + ": 3 images, 0 cached"));

    // The same folder written with a trailing slash is the same collection: same paths, same cells.
    std::vector<ThumbnailResult> second;
    ASSERT_TRUE(loadCompletely(loader, folder + "/", second));
    EXPECT_EQ(sourcesByIndex(second), expected);
    EXPECT_EQ(loader.fromCache.load(), 3);
    EXPECT_TRUE(logShows("Photo folder " + folder + "/: 3 images, 3 cached"));
}

TEST(Listing, NamesThatAreNotUtf8AreListedAndLoadedAndControlBytesAreLeftOutWithALogLine)
{
    std::string folder = makeTestFolder("Latin");
    // Latin-1 names, as old cameras and archives write them: a picture and a whole subfolder.
    ASSERT_TRUE(writePng(folder + "/caf\xE9.png", 8, 4, 200, 30, 30));
    std::filesystem::create_directories(folder + "/R\xE9union");
    ASSERT_TRUE(writePng(folder + "/R\xE9union/plage.png", 8, 4, 30, 200, 30));
    ASSERT_TRUE(writePng(folder + "/line\nbreak.png", 8, 4, 30, 30, 200));
    std::filesystem::create_directories(folder + "/tab\tbed");
    ASSERT_TRUE(writePng(folder + "/tab\tbed/x.png", 8, 4, 30, 30, 200));

    PhotoLoader loader(6);
    std::vector<ThumbnailResult> results;
    ASSERT_TRUE(loadCompletely(loader, folder, results));
    EXPECT_EQ(loader.total.load(), 2);
    EXPECT_EQ(loader.unreadable.load(), 0);
    const std::map<int, std::string> expected = {{0, folder + "/caf\xE9.png"},
                                                 {1, folder + "/R\xE9union/plage.png"}};
    EXPECT_EQ(sourcesByIndex(results), expected);
    for (const ThumbnailResult& result : results)
        EXPECT_FLOAT_EQ(result.aspect, 2.0f);
    EXPECT_TRUE(logShows("Photo folder " + folder + ": left out 2 names holding control characters"));
}

TEST(Listing, AFolderOfMoreThan8192PicturesIsCutAfterTheListingOrder)
{
    std::string folder = makeTestFolder("many");
    // 8,191 empty files (they cannot be decoded), then two pictures that sort last: "zzz.png" gets
    // the last index and "~.png" ('~' comes after 'z') is the one left out.
    for (int i = 0; i < maxListed - 1; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/p%05d.jpg", i);
        ASSERT_TRUE(writeBytes(folder + name, ""));
    }
    ASSERT_TRUE(writePng(folder + "/zzz.png", 8, 8, 1, 2, 3));
    ASSERT_TRUE(writePng(folder + "/~.png", 8, 8, 1, 2, 3));

    PhotoLoader loader(6);
    std::vector<ThumbnailResult> results;
    ASSERT_TRUE(loadCompletely(loader, folder, results));
    EXPECT_EQ(loader.total.load(), maxListed);
    EXPECT_EQ(loader.overLimit.load(), 1);
    EXPECT_EQ(loader.unreadable.load(), maxListed - 1);
    EXPECT_EQ(loader.done.load(), maxListed);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].index, maxListed - 1);
    EXPECT_EQ(results[0].source, folder + "/zzz.png");
}

TEST(Listing, EmptyFolderShowsAllSampleLandscapes)
{
    PhotoLoader loader(6);
    std::vector<ThumbnailResult> results;
    ASSERT_TRUE(loadCompletely(loader, makeTestFolder("empty"), results));
    EXPECT_TRUE(loader.showingSamples.load());
    EXPECT_EQ(loader.total.load(), sampleCount);
    ASSERT_EQ(static_cast<int>(results.size()), sampleCount);
    std::set<int> indices;
    for (const ThumbnailResult& result : results) {
        indices.insert(result.index);
        EXPECT_EQ(result.sampleIndex, result.index + 1);
        EXPECT_TRUE(result.source.empty());
        LandscapeInfo info = landscapeInfo(result.index + 1);
        EXPECT_EQ(result.caption, info.name);
        EXPECT_EQ(result.aspect, info.aspect);
        EXPECT_EQ(result.colourKey, static_cast<float>(info.paletteIndex));
    }
    EXPECT_EQ(static_cast<int>(indices.size()), sampleCount);
    EXPECT_EQ(*indices.begin(), 0);
}

TEST(Listing, StaleSampleJobDeliversNothing)
{
    PhotoLoader loader(2);
    WorkerGate gate(loader);
    ASSERT_TRUE(pollUntil([&] { return gate.allHeld(); }));
    loader.startLoad(makeTestFolder("stale-sample"));
    PhotoLoader::runSampleJob(SampleJob{&loader, 0, 5});
    EXPECT_TRUE(loader.takeThumbnails(0).empty());
    EXPECT_EQ(loader.done.load(), 0);
}

TEST(Listing, MissingAndUnreachableSourcesAlsoShowSamples)
{
    LoopbackHttpServer server(answerByPath([](const std::string&, int& status, std::string& body) {
        status = 404;
        body = "no such collection";
    }));
    struct Case
    {
        std::string source;
        int status; // the status logged as the reason the list could not be had; -1: a folder
    };
    const Case cases[] = {
        {makeTestFolder("missing-parent") + "/not/there", -1},
        {"http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/nuvra/c/Gone", 0},
        {server.baseUrl() + "/nuvra/c/Unknown", 404},
    };
    for (const Case& c : cases) {
        const std::string& source = c.source;
        PhotoLoader loader(6);
        WorkerGate gate(loader);
        ASSERT_TRUE(pollUntil([&] { return gate.allHeld(); }));
        loader.startLoad(source);
        // One worker runs the listing alone; the sample jobs it queues wait behind the gate.
        gate.release(1);
        ASSERT_TRUE(pollUntil([&] { return loader.listed.load(); })) << source;
        EXPECT_TRUE(loader.showingSamples.load());
        EXPECT_EQ(loader.total.load(), sampleCount);
        if (c.status >= 0) {
            EXPECT_TRUE(logShows("Shared collection " + source + ": couldn't list it (" +
                                 std::to_string(c.status) + ")"));
        }
        EXPECT_TRUE(logShows("Photo folder " + source + ": no images"));
        std::lock_guard<std::mutex> lock(loader.jobsMutex);
        EXPECT_GE(static_cast<int>(loader.jobs.size()), sampleCount - 1) << source;
    }
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(Listing, SharedCollectionIsListedFromItsComputer)
{
    const std::string jpeg = makeJpeg(64, 48, 30, 160, 60);
    LoopbackHttpServer server(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 404;
        if (path == "/nuvra/c/Trips/list") {
            status = 200;
            body = "120\t5\tx/y.jpg\n7\t1\n300\t9\tB.jpg\n44\t9\ta.jpg\n5\t1\tbad\x01.jpg\n9\t9\tc.jpg\r\n";
        } else if (path.rfind("/nuvra/c/Trips/file/", 0) == 0) {
            status = 200;
            body = jpeg;
        }
    }));
    const std::string source = server.baseUrl() + "/nuvra/c/Trips";
    PhotoLoader loader(6);
    std::vector<ThumbnailResult> results;
    ASSERT_TRUE(loadCompletely(loader, source, results));
    EXPECT_EQ(loader.total.load(), 3);
    EXPECT_EQ(loader.unreadable.load(), 0);
    const std::map<int, std::string> expected = {
        {0, source + "/file/a.jpg"}, {1, source + "/file/B.jpg"}, {2, source + "/file/x/y.jpg"}};
    EXPECT_EQ(sourcesByIndex(results), expected);
    for (const ThumbnailResult& result : results)
        EXPECT_FLOAT_EQ(result.aspect, 64.0f / 48.0f);

    // Cells are keyed by the collection's name, the relative path and the listed size and stamp.
    uint64_t size = 0;
    int64_t time = 0;
    ASSERT_TRUE(fileStat(thumbCellPath(cellsFolder(), "Trips", "x/y.jpg", 120, 5), size, time));
    EXPECT_EQ(size, cellFileSize);
}

TEST(Listing, ASharedListingIsOrderedInPlaceWhateverItsLinesHold)
{
    if (!AllocationWatch::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    // 2 MiB of lines whose names hold a control byte, around one picture: the listing job holds the
    // reply and little beside it, never a record per line.
    std::string listing;
    for (int i = 0; i < 256 * 1024; ++i)
        listing += "\t\t\x01\n";
    listing += "44\t9\ta.jpg\n";
    for (int i = 0; i < 256 * 1024; ++i)
        listing += "\t\t\x01\n";
    const std::string jpeg = makeJpeg(64, 48, 30, 160, 60);
    LoopbackHttpServer server(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 200;
        body = path == "/nuvra/c/Many/list" ? listing : jpeg;
    }));
    const std::string source = server.baseUrl() + "/nuvra/c/Many";
    PhotoLoader loader(6);
    std::vector<ThumbnailResult> results;
    int64_t held = 0;
    {
        AllocationWatch watch;
        ASSERT_TRUE(loadCompletely(loader, source, results));
        held = watch.mostBytesHeld();
    }
    EXPECT_EQ(loader.total.load(), 1);
    EXPECT_EQ(loader.overLimit.load(), 0);
    EXPECT_EQ(sourcesByIndex(results), (std::map<int, std::string>{{0, source + "/file/a.jpg"}}));
    // The reply on both ends of the connection (the receiving copy growing by doubling) and one
    // thumbnail's decoding; a record per line would be many times the listing.
    EXPECT_LT(held, int64_t(6 * listing.size()));
}

TEST(Listing, AListingOvertakenByANewerLoadCommitsNothing)
{
    std::mutex mutex;
    std::condition_variable condition;
    bool answerList = false;
    LoopbackHttpServer server(answerByPath([&](const std::string&, int& status, std::string& body) {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [&] { return answerList; });
        status = 200;
        body = "1\t1\ta.jpg\n2\t2\tb.jpg\n3\t3\tc.jpg\n";
    }));
    auto letListAnswer = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            answerList = true;
        }
        condition.notify_all();
    };
    std::string folder = makeTestFolder("newer");
    ASSERT_TRUE(writePng(folder + "/only.png", 8, 8, 5, 5, 5));

    PhotoLoader loader(6);
    loader.startLoad(server.baseUrl() + "/nuvra/c/Slow");
    bool asked = pollUntil([&] { return server.requestCount() == 1; });
    std::vector<ThumbnailResult> results;
    bool loaded = loadCompletely(loader, folder, results);
    letListAnswer();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(waitForIdleWorkers(loader));

    EXPECT_TRUE(loader.listed.load());
    EXPECT_EQ(loader.total.load(), 1);
    EXPECT_EQ(loader.done.load(), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].source, folder + "/only.png");
    EXPECT_TRUE(loader.takeThumbnails(0).empty());
    std::lock_guard<std::mutex> lock(loader.jobsMutex);
    EXPECT_TRUE(loader.jobs.empty());
}
