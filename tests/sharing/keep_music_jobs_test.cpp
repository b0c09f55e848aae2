// Measuring and keeping album music against the real sharing server: the measurement's key, the
// albums copied until the device runs low, and the texts the panel shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "sharing/album_list_entry.h"
#include "sharing/keep_fixture.h"
#include "sharing/keep_routines.h"

namespace {

// Bytes of the regular files in the subfolders of the folder: the kept tracks under root + "/music".
int64_t bytesUnder(const std::string& folder)
{
    int64_t bytes = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it.depth() > 0 && it->is_regular_file()) bytes += static_cast<int64_t>(it->file_size());
    return bytes;
}

// A music collection on the PC whose index lists three albums and one whose folder is gone.
class KeepMusic : public KeepJobsOnShareServer
{
  protected:
    void SetUp() override
    {
        KeepJobsOnShareServer::SetUp();
        outside.write("First/01.flac", std::string(1000, 'a'));
        outside.write("First/Disc 1/02.mp3", std::string(10, 'b'));
        outside.write("Second/01.flac", std::string(500, 'c'));
        outside.write("Third/01.flac", std::string(300, 'd'));
        std::string index = "file,audio\n";
        for (const char* name : {"First", "Second", "Third", "Gone"}) {
            albums.push_back({outside / name, name});
            index += std::string(name) + ".jpg," + (outside / name) + "\n";
        }
        shared.write("Music/_nuvra.ini", "kind=music\r\nsource=" + outside.path + "\r\n");
        shared.write("Music/_nuvra.csv", index);
    }

    std::vector<AlbumListEntry> albums;
};

TEST_F(KeepMusic, MeasuringAnswersOnlyItsOwnKey)
{
    int32_t count = -7;
    int64_t bytes = -7;
    store->measureAlbums(baseUrl, albums, "Music|");
    EXPECT_FALSE(store->measured("Music|", count, bytes));
    ASSERT_TRUE(finish());
    ASSERT_TRUE(store->measured("Music|", count, bytes));
    EXPECT_EQ(count, 3); // the gone album's listing failed
    EXPECT_EQ(bytes, 1810);
    int32_t otherCount = -7;
    EXPECT_FALSE(store->measured("Music|genre=Jazz", otherCount, bytes));
    EXPECT_EQ(otherCount, -7);

    // A newer request, or a music keep, replaces the key before the older job stores its counts.
    store->measureAlbums(baseUrl, albums, "Music|kept");
    store->keepMusic(baseUrl, {});
    ASSERT_TRUE(finish());
    EXPECT_FALSE(store->measured("Music|kept", count, bytes));
    EXPECT_EQ(store->measureKey, "");
    store->measureAlbums(baseUrl, albums, "Music|old");
    store->measureAlbums(baseUrl, {albums[2]}, "Music|new");
    ASSERT_TRUE(finish());
    EXPECT_FALSE(store->measured("Music|old", count, bytes));
    ASSERT_TRUE(store->measured("Music|new", count, bytes));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bytes, 300);
}

TEST_F(KeepMusic, KeepsAlbumsUntilTheDeviceRunsLowThenTheRest)
{
    // Room for the first two albums beyond the reserve, shrinking as tracks arrive.
    int64_t allowance = 1010 + 500;
    freeSpace = [&] { return 10 * gibibyte + allowance - bytesUnder(device / "music"); };
    store->measureAlbums(baseUrl, albums, "Music|");
    store->keepMusic(baseUrl, albums);
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Stopped: the headset is nearly full (2 albums kept)");
    EXPECT_EQ(store->status().jobText, "Music: 3 of 4 albums");
    EXPECT_EQ(store->status().bytesTotal, 1810);
    EXPECT_EQ(store->status().bytesDone, 1510);
    int32_t count = 0;
    int64_t bytes = 0;
    EXPECT_FALSE(store->measured("Music|", count, bytes)); // the keep emptied the key
    const std::string first = device / ("music/" + keptAlbumId(outside / "First"));
    EXPECT_EQ(store->keptAlbumFolder(outside / "FIRST"), first);
    EXPECT_EQ(readWholeFile(first + "/Disc 1/02.mp3"), std::string(10, 'b'));
    EXPECT_EQ(readWholeFile(first + "/01.flac"), std::string(1000, 'a'));
    EXPECT_EQ(store->keptAlbumFolder(outside / "Third"), "");
    EXPECT_EQ(store->changeCount.load(), 2);

    allowance = gibibyte;
    store->keepMusic(baseUrl, albums);
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept music for 1 album");
    EXPECT_EQ(readWholeFile(store->keptAlbumFolder(outside / "Third") + "/01.flac"), std::string(300, 'd'));
    std::string keptList;
    for (const char* name : {"First", "Second", "Third"})
        keptList += keptAlbumId(outside / name) + "\t" + (outside / name) + "\n";
    EXPECT_EQ(readWholeFile(device / "music/_kept.txt"), keptList);

    store->keepMusic(baseUrl, albums);
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept music for 0 albums");
    store->measureAlbums(baseUrl, albums, "Music|");
    ASSERT_TRUE(finish());
    ASSERT_TRUE(store->measured("Music|", count, bytes));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bytes, 0);
}

TEST_F(KeepJobs, AnAlbumWithAFailedTrackIsTriedAgainForTheMissingTracksOnly)
{
    std::atomic<bool> secondTrackServed{false};
    LoopbackHttpServer pc(answerByPath([&](const std::string& path, int& status, std::string& body) {
        status = 200;
        if (path.rfind("/nuvra/tracks?", 0) == 0)
            body = "5\t01.flac\n5\t../escape.flac\n5\t02.flac\n";
        else if (path.find("file=01.flac") != std::string::npos)
            body = "one..";
        else if (path.find("file=02.flac") != std::string::npos && secondTrackServed)
            body = "two..";
        else
            status = 404;
    }));
    const std::vector<AlbumListEntry> album = {{"D:\\Music\\Album", "Album"}};
    store->keepMusic(pc.baseUrl(), album);
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept music for 0 albums");
    const std::string local = device / ("music/" + keptAlbumId("d:\\music\\album"));
    EXPECT_EQ(readWholeFile(local + "/01.flac"), "one..");
    EXPECT_EQ(store->keptAlbumFolder("D:\\Music\\Album"), "");

    secondTrackServed = true;
    const int asked = pc.requestCount();
    store->keepMusic(pc.baseUrl(), album);
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept music for 1 album");
    EXPECT_EQ(store->keptAlbumFolder("d:\\music\\ALBUM"), local);
    EXPECT_EQ(readWholeFile(local + "/02.flac"), "two..");
    const std::vector<std::string> lines = pc.requestLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(asked + 2)); // the listing and the missing track
    EXPECT_EQ(requestPath(lines.back()), "/nuvra/track?folder=D%3A%5CMusic%5CAlbum&file=02.flac");
}

TEST_F(KeepJobs, AlbumFoldersWithControlBytesAreNeverAskedFor)
{
    LoopbackHttpServer pc(answerByPath([](const std::string&, int& status, std::string& body) {
        status = 200;
        body = "1\t01.flac\n";
    }));
    const std::vector<AlbumListEntry> albums = {{"D:\\Music\tTabbed", "Tabbed"},
                                                {"D:\\Music\nLined", "Lined"}};
    store->measureAlbums(pc.baseUrl(), albums, "key");
    store->keepMusic(pc.baseUrl(), albums);
    ASSERT_TRUE(finish());
    EXPECT_EQ(resultText(), "Kept music for 0 albums");
    EXPECT_EQ(pc.requestCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(device / "music/_kept.txt"));
}

} // namespace
