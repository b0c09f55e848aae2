// Keeping a shared collection on the device and taking it off again: against the real sharing
// server for the main paths, against small fake PCs for listings no real server sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/files.h"
#include "sharing/keep_fixture.h"
#include "sharing/keep_routines.h"
#include "support/allocation_watch.h"
#include "support/jpeg_bytes.h"

namespace {

using KeptList = std::map<std::string, std::string>; // path -> signature

// A kept list read back, whatever the order of its lines; a path listed twice shows as missing.
KeptList readKeptList(const std::string& file)
{
    KeptList kept;
    const std::string text = readWholeFile(file);
    forEachTabLine(text, [&](std::string_view path, std::string_view signature, std::size_t) {
        if (!kept.emplace(path, signature).second) kept.erase(std::string(path));
    });
    return kept;
}

// The signature the PC's file gives: its size "|" its stamp.
std::string signatureOf(const std::string& pcFile)
{
    uint64_t size = 0;
    int64_t stamp = 0;
    EXPECT_TRUE(fileStat(pcFile, size, stamp));
    return std::to_string(size) + "|" + std::to_string(stamp);
}

class KeepCollection : public KeepJobsOnShareServer
{
  protected:
    void SetUp() override
    {
        KeepJobsOnShareServer::SetUp();
        photoA = makeJpeg(64, 48, 200, 40, 40);
        photoB = makeJpeg(32, 32, 40, 200, 40);
        shared.write("Trip/a.jpg", photoA);
        shared.write("Trip/sub/b.jpg", photoB);
        shared.write("Trip/what?.jpg", photoB); // listed by the PC, but no address can ask for it again
        shared.write("Trip/_nuvra.csv", "file,title\na.jpg,Sea\n");
        kept = store->collectionFolder("Trip");
    }

    std::string photoA, photoB, kept;
};

TEST_F(KeepCollection, FirstKeepCopiesEveryPhotoThenIsUpToDateThenFetchesAChangedStamp)
{
    store->keepCollection(baseUrl, "Trip");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept Trip: 2 new photos");
    EXPECT_EQ(readWholeFile(kept + "/a.jpg"), photoA);
    EXPECT_EQ(readWholeFile(kept + "/sub/b.jpg"), photoB);
    EXPECT_FALSE(std::filesystem::exists(kept + "/what?.jpg"));
    EXPECT_EQ(readWholeFile(kept + "/_nuvra.csv"), "file,title\na.jpg,Sea\n");
    EXPECT_EQ(readKeptList(kept + "/_nuvra_kept.tsv"),
              (KeptList{{"a.jpg", signatureOf(shared / "Trip/a.jpg")},
                        {"sub/b.jpg", signatureOf(shared / "Trip/sub/b.jpg")}}));
    const int64_t bytes = static_cast<int64_t>(photoA.size() + photoB.size());
    EXPECT_EQ(store->status().bytesTotal, bytes);
    EXPECT_EQ(store->status().bytesDone, bytes);
    EXPECT_EQ(store->status().jobText, "Trip");
    EXPECT_EQ(store->changeCount.load(), 2); // the first photo, then the end
    EXPECT_EQ(store->keptCollections(), std::vector<std::string>{"Trip"});

    store->keepCollection(baseUrl, "Trip");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Trip is up to date on this headset");
    EXPECT_EQ(store->status().bytesTotal, 0);

    // The same size with a new stamp: the PC's photo changed, so it comes again.
    std::string changed = photoA;
    changed[changed.size() - 3] ^= 0x55;
    shared.write("Trip/a.jpg", changed);
    const auto stamp = std::filesystem::last_write_time(shared / "Trip/a.jpg");
    std::filesystem::last_write_time(shared / "Trip/a.jpg", stamp + std::chrono::seconds(10));
    store->keepCollection(baseUrl, "Trip");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept Trip: 1 new photos");
    EXPECT_EQ(readWholeFile(kept + "/a.jpg"), changed);
    EXPECT_EQ(readKeptList(kept + "/_nuvra_kept.tsv"),
              (KeptList{{"a.jpg", signatureOf(shared / "Trip/a.jpg")},
                        {"sub/b.jpg", signatureOf(shared / "Trip/sub/b.jpg")}}));
}

TEST_F(KeepCollection, WithoutAKeptListPhotosOfTheListedSizeCount)
{
    // Copied by hand: no kept list, so the sizes alone decide and nothing is fetched.
    device.write("photos/Trip/a.jpg", std::string(photoA.size(), 'h'));
    device.write("photos/Trip/sub/b.jpg", std::string(photoB.size(), 'h'));
    const int requestsBefore = server.requestCount.load();
    store->keepCollection(baseUrl, "Trip");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Trip is up to date on this headset");
    EXPECT_EQ(server.requestCount.load() - requestsBefore, 2); // the listing and the index
    EXPECT_EQ(readKeptList(kept + "/_nuvra_kept.tsv"),
              (KeptList{{"a.jpg", signatureOf(shared / "Trip/a.jpg")},
                        {"sub/b.jpg", signatureOf(shared / "Trip/sub/b.jpg")}}));
}

TEST_F(KeepCollection, TheRoomRuleKeepsTenGibibytesFree)
{
    const int64_t bytes = static_cast<int64_t>(photoA.size() + photoB.size());
    freeBytes = 10 * gibibyte + bytes - 1;
    store->keepCollection(baseUrl, "Trip");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Not enough room for Trip (0.0 GB)");
    EXPECT_EQ(readWholeFile(kept + "/_nuvra.csv"), "file,title\na.jpg,Sea\n"); // the index came first
    EXPECT_FALSE(std::filesystem::exists(kept + "/a.jpg"));
    EXPECT_FALSE(std::filesystem::exists(kept + "/_nuvra_kept.tsv"));

    freeBytes = 10 * gibibyte + bytes;
    store->keepCollection(baseUrl, "Trip");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept Trip: 2 new photos");
}

TEST_F(KeepCollection, TakingOffRemovesExactlyTheKeptCopy)
{
    store->keepCollection(baseUrl, "Trip");
    ASSERT_TRUE(finish());
    const std::string secret = outside.write("folder/secret.jpg");
    const std::string lone = outside.write("lone.jpg");
    std::filesystem::create_directory_symlink(outside / "folder", kept + "/sub/linked");
    std::filesystem::create_symlink(lone, kept + "/lone.jpg");
    const int32_t changes = store->changeCount.load();

    store->takeOff("Trip");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Took Trip off this headset");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(kept)));
    EXPECT_EQ(readWholeFile(secret), "x");
    EXPECT_EQ(readWholeFile(lone), "x");
    EXPECT_EQ(store->changeCount.load(), changes + 1);
    EXPECT_TRUE(store->keptCollections().empty());

    device.write("photos/Left/.hidden/a.jpg");
    store->takeOff("Left");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Couldn't take all of Left off this headset");
}

struct FakeCollectionCase
{
    std::string listing; // the PC's list reply; empty for a PC that does not answer it
    int64_t freeBytes;
    std::string result;
};

TEST_F(KeepJobs, RefusedKeepsSayWhy)
{
    const std::string huge = "9223372036854775807\t5\ta.jpg\n9223372036854775807\t5\tb.jpg\n";
    const std::vector<FakeCollectionCase> cases = {
        {"", 20 * gibibyte, "Couldn't reach the PC for Pics"},
        {"\n", 20 * gibibyte, "Pics is up to date on this headset"},
        {"\n", 5 * gibibyte, "Not enough room for Pics (0.0 GB)"},
        {"\n", -1, "Not enough room for Pics (0.0 GB)"}, // the free-space query failed
        {"1000\t5\ta.jpg\n", 10 * gibibyte + 999, "Not enough room for Pics (0.0 GB)"},
        // Sizes that overflow when summed count as more than any volume holds.
        {huge, INT64_MAX, "Not enough room for Pics (8589934592.0 GB)"},
    };
    for (const FakeCollectionCase& fake : cases) {
        SCOPED_TRACE(fake.result + " from " + fake.listing);
        LoopbackHttpServer pc(answerByPath([&](const std::string& path, int& status, std::string& body) {
            if (path == "/nuvra/c/Pics/list" && !fake.listing.empty()) {
                status = 200;
                body = fake.listing;
            }
        }));
        freeBytes = fake.freeBytes;
        store->keepCollection(pc.baseUrl(), "Pics");
        ASSERT_TRUE(finish());
        EXPECT_EQ(resultText(), fake.result);
        EXPECT_FALSE(std::filesystem::exists(store->collectionFolder("Pics") + "/a.jpg"));
    }
    EXPECT_EQ(readWholeFile(store->collectionFolder("Pics") + "/_nuvra_kept.tsv"),
              ""); // from the up-to-date keep
}

TEST_F(KeepJobs, UnsafeListedPathsAreIgnoredAndOversizedPhotosFail)
{
    const std::string listing =
        "1\t5\t../x.jpg\n1\t5\ta//b.jpg\n1\t5\tC:/x.jpg\n1\t5\t/abs.jpg\n"
        "1\t5\ttab\tname.jpg\n1\t5\t.hidden.jpg\n1\t5\twhat?.jpg\n1\t5\tback\\slash.jpg\n"
        "1\t5\tok.jpg\r\n3\t5\tbig.jpg\n";
    LoopbackHttpServer pc(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 200;
        if (path == "/nuvra/c/Odd/list")
            body = listing;
        else if (path == "/nuvra/c/Odd/file/ok.jpg")
            body = "y";
        else if (path == "/nuvra/c/Odd/file/big.jpg")
            body = "0123456789"; // more than the 3 bytes listed
        else
            status = 404;
    }));
    const std::string kept = store->collectionFolder("Odd");
    device.write("photos/Odd/big.jpg", "ol"); // an old copy of another size
    store->keepCollection(pc.baseUrl(), "Odd");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept Odd: 1 new photos (1 failed)");
    std::vector<std::string> asked;
    for (const std::string& request : pc.requests())
        asked.push_back(requestPath(request));
    EXPECT_EQ(asked, (std::vector<std::string>{"/nuvra/c/Odd/list", "/nuvra/c/Odd/_nuvra.csv",
                                               "/nuvra/c/Odd/file/ok.jpg", "/nuvra/c/Odd/file/big.jpg"}));
    EXPECT_EQ(readWholeFile(kept + "/ok.jpg"), "y");
    EXPECT_EQ(readWholeFile(kept + "/big.jpg"), "ol"); // a failed fetch keeps the old copy
    EXPECT_EQ(readWholeFile(kept + "/_nuvra_kept.tsv"), "ok.jpg\t1|5\n");
    EXPECT_FALSE(std::filesystem::exists(outside.path + "/../x.jpg"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kept))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"_nuvra_kept.tsv", "big.jpg", "ok.jpg"}));
}

TEST_F(KeepJobs, APhotoShorterThanListedFailsAndNothingOfItIsKept)
{
    // The PC answers whole (its Content-Length matches), but with fewer bytes than its list says.
    LoopbackHttpServer pc(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 200;
        if (path == "/nuvra/c/Cut/list")
            body = "5\t5\tshort.jpg\n";
        else if (path == "/nuvra/c/Cut/file/short.jpg")
            body = "ab";
        else
            status = 404;
    }));
    store->keepCollection(pc.baseUrl(), "Cut");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept Cut: 0 new photos (1 failed)");
    const std::string kept = store->collectionFolder("Cut");
    EXPECT_EQ(readWholeFile(kept + "/_nuvra_kept.tsv"), "");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kept))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"_nuvra_kept.tsv"});
}

TEST_F(KeepJobs, AListingIsReadInPlaceWhateverItsLinesHold)
{
    if (!AllocationWatch::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    // 1 MiB of lines holding only a TAB around two photos, one of them already kept: the keep holds
    // the reply and a position per photo, never a copy of every line.
    std::string listing;
    for (int i = 0; i < 256 * 1024; ++i)
        listing += "\t\n";
    listing += "1\t5\tok.jpg\n2\t6\there.jpg\n";
    for (int i = 0; i < 256 * 1024; ++i)
        listing += "\t\n";
    LoopbackHttpServer pc(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 200;
        if (path == "/nuvra/c/Odd/list")
            body = listing;
        else if (path == "/nuvra/c/Odd/file/ok.jpg")
            body = "y";
        else
            status = 404;
    }));
    const std::string kept = store->collectionFolder("Odd");
    device.write("photos/Odd/here.jpg", "hh");
    device.write("photos/Odd/_nuvra_kept.tsv", "gone.jpg\t3|3\nhere.jpg\t1|1\nhere.jpg\t2|6\n");
    int64_t held = 0;
    {
        AllocationWatch watch;
        store->keepCollection(pc.baseUrl(), "Odd");
        ASSERT_TRUE(finish());
        held = watch.mostBytesHeld();
    }
    EXPECT_EQ(resultText(), "Kept Odd: 1 new photos");
    EXPECT_EQ(readWholeFile(kept + "/ok.jpg"), "y");
    // The kept photo's last line in the old list holds its signature; it comes first in the new list.
    EXPECT_EQ(readWholeFile(kept + "/_nuvra_kept.tsv"), "here.jpg\t2|6\nok.jpg\t1|5\n");
    // The reply on both ends of the connection, the receiving copy growing by doubling; a record
    // per line would be many times the listing.
    EXPECT_LT(held, int64_t(6 * listing.size()));
}

TEST_F(KeepJobs, ChangeCountRisesAtTheFirstFiftyFirstAndHundredFirstPhotoAndAtTheEnd)
{
    constexpr int photos = 120;
    std::string listing;
    for (int i = 1; i <= photos; ++i)
        listing += "1\t5\tp" + std::to_string(1000 + i) + ".jpg\n";
    std::mutex seenLock;
    std::vector<int32_t> seen; // the change count as each photo was asked for
    KeepStore* keeping = store.get();
    LoopbackHttpServer pc(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 200;
        if (path == "/nuvra/c/Many/list") {
            body = listing;
        } else if (path.rfind("/nuvra/c/Many/file/", 0) == 0) {
            body = "z";
            std::lock_guard<std::mutex> lock(seenLock);
            seen.push_back(keeping->changeCount.load());
        } else {
            status = 404;
        }
    }));
    store->keepCollection(pc.baseUrl(), "Many");
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept Many: 120 new photos");
    // Before photo k, photos 1 to k-1 are in: a rise after the 1st, 51st and 101st.
    std::vector<int32_t> expected;
    for (int k = 1; k <= photos; ++k)
        expected.push_back(k == 1 ? 0 : 1 + (k - 2) / 50);
    std::lock_guard<std::mutex> lock(seenLock);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(store->changeCount.load(), 4);
}

TEST_F(KeepJobs, DestroyingTheStoreStopsTheKeepBeforeItsNextPhoto)
{
    constexpr int photos = 100, stopAt = 30;
    std::string listing;
    for (int i = 1; i <= photos; ++i)
        listing += "1\t5\tp" + std::to_string(1000 + i) + ".jpg\n";
    std::atomic<int> asked{0};
    std::atomic<bool> stoppingSeen{false};
    KeepStore* keeping = store.get();
    LoopbackHttpServer pc(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 200;
        if (path.rfind("/nuvra/c/", 0) == 0 && path.size() > 5 &&
            path.compare(path.size() - 5, 5, "/list") == 0) {
            body = listing;
        } else if (path.rfind("/nuvra/c/Big/file/", 0) == 0) {
            body = "z";
            // The 30th photo is answered only once the store is being destroyed.
            if (++asked == stopAt) {
                stoppingSeen = eventually([&] {
                    std::lock_guard<std::mutex> lock(keeping->mutex);
                    return keeping->stopping;
                });
            }
        } else {
            status = 404;
        }
    }));
    store->keepCollection(pc.baseUrl(), "Big");
    store->keepCollection(pc.baseUrl(), "Second");
    ASSERT_TRUE(eventually([&] { return asked.load() == stopAt; }));
    const std::string kept = store->collectionFolder("Big");
    store.reset();
    EXPECT_TRUE(stoppingSeen.load());
    EXPECT_EQ(asked.load(), stopAt);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kept))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, stopAt);
    EXPECT_FALSE(std::filesystem::exists(kept + "/_nuvra_kept.tsv"));
    for (const std::string& request : pc.requests())
        EXPECT_EQ(requestPath(request).find("Second"), std::string::npos);
}

} // namespace
