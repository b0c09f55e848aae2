// The when-taken index file: folder names flattened into file names, the lines written for a folder
// of photos built in code, what is not written, and the owner that stops and joins the thread.
#include "scene/when_taken_index.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/hash.h"
#include "foundation/paths.h"
#include "scene/exif_fixtures.h"
#include "support/temp_home.h"
#include "scene/tag_table.h"
#include "support/temp_folder.h"

namespace {

std::string jpegWith(const std::string& taken, const std::string& camera)
{
    ExifLayout layout;
    if (!taken.empty()) layout.sub = {{exifDateTimeOriginal, taken}};
    if (!camera.empty()) layout.first = {{exifModel, camera}};
    return exifJpeg(layout);
}

} // namespace

TEST(WhenTakenIndex, FolderNamesBecomeFileNames)
{
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Users\\me\\Pictures\\Nuvra\\Trips", "C-Users-me-Pictures-Nuvra-Trips"},
        {"/home/me/Pictures/Nuvra/Trips", "home-me-Pictures-Nuvra-Trips"},
        {"a:b/c", "a-b-c"},
        {":::", ""},
        {"", ""},
        {"a//\"*<>?|b", "a-b"},
        {" -x y- . ", "x y"},
        {"tab\there\x01", "tab-here"},
        {"caf\xC3\xA9\x7F", "caf\xC3\xA9\x7F"},
        {std::string(100, 'a') + "/" + std::string(100, 'b'),
         std::string(19, 'a') + "-" + std::string(100, 'b')},
    };
    for (const auto& [folder, name] : cases)
        EXPECT_EQ(sanitizeFileName(folder), name) << folder;
}

TEST(WhenTakenIndex, BaseNameKeepsTheLastComponentAndItsCase)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/a/b/IMG_1.JPG", "IMG_1.JPG"}, {"C:\\x\\y.jpg", "y.jpg"}, {"plain.jpg", "plain.jpg"}, {"dir/", ""}};
    for (const auto& [path, name] : cases)
        EXPECT_EQ(baseName(path), name) << path;
}

class WhenTakenIndexFile : public SceneHome
{
};

TEST_F(WhenTakenIndexFile, IndexPathLivesInTheIndexFolder)
{
    EXPECT_EQ(whenTakenIndexPath("a:b/c"), indexDir() + "/a-b-c-" + hashHex16(fnv1a64("a:b/c")).substr(0, 8) + ".csv");
    EXPECT_EQ(whenTakenIndexPath(":::"), "");
    // Folders whose names flatten alike keep indexes of their own; a trailing '/' names the same folder.
    const std::string trips = whenTakenIndexPath("/p/Trips");
    EXPECT_NE(trips, whenTakenIndexPath("/p/Trips."));
    EXPECT_NE(whenTakenIndexPath("/p/a:b"), whenTakenIndexPath("/p/a-b"));
    EXPECT_EQ(trips, whenTakenIndexPath("/p/Trips/"));
}

TEST_F(WhenTakenIndexFile, PhotosBelowTheFolderAreWrittenByTheirRelativePath)
{
    TempFolder photos;
    const std::vector<std::string> paths = {
        photos.write("a/IMG_0001.jpg", jpegWith("2001:01:01 00:00:00", "")),
        photos.write("b/c/IMG_0001.jpg", jpegWith("2002:02:02 00:00:00", "")),
        photos.write("IMG_0002.jpg", jpegWith("2003:03:03 00:00:00", "")),
    };
    const std::string indexPath = home.path + "/index/folder.csv";
    ASSERT_EQ(writeWhenTakenIndex(photos.path + "/", paths, indexPath), 3);
    EXPECT_EQ(readWholeFile(indexPath), "file,taken,year,month,decade,camera\n"
                                        "a/IMG_0001.jpg,2001:01:01 00:00:00,2001,01,2000s,\n"
                                        "b/c/IMG_0001.jpg,2002:02:02 00:00:00,2002,02,2000s,\n"
                                        "IMG_0002.jpg,2003:03:03 00:00:00,2003,03,2000s,\n");
    EXPECT_EQ(whenTakenFileField("/elsewhere/x.jpg", photos.path), "x.jpg");
}

TEST_F(WhenTakenIndexFile, WritesOneLinePerPhotoWithADateOrACamera)
{
    TempFolder photos;
    const std::vector<std::string> paths = {
        photos.write("One.JPG", jpegWith("1999:12:31 23:59:59", "Cam X")),
        photos.write("two.png", "\x89PNG\r\n\x1A\n" + jpegWith("2001:01:01 00:00:00", "P").substr(2)),
        photos.write("three.jpg", jpegWith("", "Only, \"Camera\"")),
        photos.write("four.jpg", "\xFF\xD8\xFF\xD9"),
        photos.write("five.jpg", jpegWith("0000:00:00 00:00:00", "")),
        photos.write("six.jpg", jpegWith("1,99:0\":0", "Cam\nZ")),
        photos.write("seven.jpg", jpegWith("2020-01-01", "")),
        photos.path + "/missing.jpg",
    };
    const std::string indexPath = home.path + "/index/folder.csv";

    ASSERT_EQ(writeWhenTakenIndex(photos.path, paths, indexPath), 4);
    EXPECT_EQ(readWholeFile(indexPath), "file,taken,year,month,decade,camera\n"
                                        "One.JPG,1999:12:31 23:59:59,1999,12,1990s,Cam X\n"
                                        "three.jpg,,,,,\"Only, \"\"Camera\"\"\"\n"
                                        "five.jpg,0000:00:00 00:00:00,0000,00,0000s,\n"
                                        "six.jpg,\"1,99:0\"\":0\",\"1,99\",\"0\"\"\",\"1,90s\",Cam Z\n");
    // No temporary file is left beside the index.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path + "/index"),
                            std::filesystem::directory_iterator()),
              1);

    // Read back as a collection index: quoted fields stay in their own columns.
    TagTable table;
    table.load(indexPath);
    EXPECT_EQ(table.columns, (std::vector<std::string>{"taken", "year", "month", "decade", "camera"}));
    EXPECT_EQ(table.rows["three.jpg"].at(4), "Only, \"Camera\"");
    EXPECT_EQ(table.rows["six.jpg"].at(1), "1,99");
    EXPECT_EQ(table.rows["six.jpg"].at(4), "Cam Z");
    EXPECT_EQ(table.rows["one.jpg"].at(3), "1990s");
}

TEST_F(WhenTakenIndexFile, WritesNothingWithoutLinesOrWhenStopped)
{
    TempFolder photos;
    const std::string indexPath = home.path + "/index/folder.csv";
    const std::vector<std::string> noExif = {photos.write("a.jpg", "\xFF\xD8\xFF\xD9"),
                                             photos.write("b.txt", "text")};
    EXPECT_EQ(writeWhenTakenIndex(photos.path, noExif, indexPath), 0);
    EXPECT_EQ(writeWhenTakenIndex(photos.path, {}, indexPath), 0);

    // A block that ends past the first 64 KiB of its file is not read.
    ExifLayout far;
    far.first = {{exifModel, "Far"}};
    far.segmentBefore = 65500;
    const std::vector<std::string> farOnly = {photos.write("far.jpg", exifJpeg(far))};
    EXPECT_EQ(writeWhenTakenIndex(photos.path, farOnly, indexPath), 0);

    const std::atomic<bool> stop{true};
    const std::vector<std::string> good = {photos.write("good.jpg", jpegWith("", "Cam"))};
    EXPECT_EQ(writeWhenTakenIndex(photos.path, good, indexPath, &stop), 0);
    EXPECT_FALSE(std::filesystem::exists(indexPath));

    EXPECT_EQ(writeWhenTakenIndex(photos.path, good, ""), 0);
    EXPECT_EQ(writeWhenTakenIndex(photos.path, good, indexPath), 1);
}

TEST(WhenTakenThread, DestroyingTheOwnerStopsAndJoinsARunningJob)
{
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> finished{false};
    {
        WhenTakenThread owner;
        owner.start([&](const std::atomic<bool>& stop) {
            started = true;
            // Bounded: a missing stop fails the test instead of hanging it.
            for (int i = 0; i < 10000 && !stop.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = stop.load();
            finished = true;
        });
        for (int i = 0; i < 10000 && !started.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(started.load());
    }
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(sawStop.load());
}

TEST(WhenTakenThread, StartingAgainJoinsTheEarlierJob)
{
    WhenTakenThread owner;
    std::atomic<int> runs{0};
    for (int i = 0; i < 3; ++i)
        owner.start([&](const std::atomic<bool>&) { ++runs; });
    owner.stopAndJoin();
    EXPECT_EQ(runs.load(), 3);
}
