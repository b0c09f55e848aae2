// The Scene's when-taken thread: which loads hand their folder over, the index loaded into the
// collection it was made for (and no other), and a Scene destroyed while its thread still reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "scene/exif_fixtures.h"
#include "scene/scene.h"
#include "support/temp_home.h"
#include "scene/when_taken_index.h"

namespace {

constexpr int pollCap = 10000; // 1 ms apart: ten seconds at most

std::string jpegWith(const std::string& taken, const std::string& camera)
{
    ExifLayout layout;
    if (!taken.empty()) layout.sub = {{exifDateTimeOriginal, taken}};
    if (!camera.empty()) layout.first = {{exifModel, camera}};
    return exifJpeg(layout);
}

// Waits until the thread has reported its end; false when the cap was hit.
bool awaitDone(const Scene& scene)
{
    for (int i = 0; i < pollCap; ++i) {
        if (scene.whenTakenDone.load()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

class WhenTakenScene : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        scene.settings.photoFolder = home.path + "/pics";
        scene.settings.collection = "Trips";
        source = scene.settings.photoFolder + "/Trips";
    }
    // Photos of the collection, one per (name, bytes), in that order.
    void addPhotos(const std::vector<std::pair<std::string, std::string>>& files)
    {
        for (const auto& [name, bytes] : files) {
            Photo photo;
            photo.path = home.write("pics/Trips/" + name, bytes);
            scene.photos.push_back(photo);
        }
        scene.photos.push_back(Photo{}); // a sample or a photo whose thumbnail has not arrived
        scene.photoCount = static_cast<int32_t>(scene.photos.size());
    }

    Scene scene{nullptr, nullptr};
    std::string source;
};

TEST_F(WhenTakenScene, IndexesAPlainFolderOnceAndLoadsTheResult)
{
    addPhotos({{"a.jpg", jpegWith("1999:12:31 23:59:59", "Cam X")},
               {"b.jpg", jpegWith("", "Cam Y")},
               {"c.jpg", "\xFF\xD8\xFF\xD9"}});
    scene.now = 2;
    scene.startWhenTakenIndex();
    EXPECT_EQ(scene.whenTakenPath, whenTakenIndexPath(source));
    ASSERT_TRUE(awaitDone(scene));
    EXPECT_FALSE(scene.whenTakenBusy.load());
    EXPECT_EQ(scene.whenTakenCount.load(), 2);

    scene.takeWhenTakenIndex();
    EXPECT_FALSE(scene.whenTakenDone.load());
    EXPECT_TRUE(scene.tags.found);
    EXPECT_EQ(scene.tags.rows.size(), 2u);
    EXPECT_EQ(scene.tags.value(scene.photos[0], "decade"), "1990s");
    EXPECT_EQ(scene.facetCacheTime, -1.0);
    EXPECT_EQ(scene.statusText, "Sorted out when 2 of these were taken \xC2\xB7 group them in Tune");
    EXPECT_EQ(scene.statusUntil, 7.0);

    // The folder was handed over once in this run: a later load of it starts nothing.
    scene.tags.clear();
    scene.startWhenTakenIndex();
    EXPECT_FALSE(scene.whenTakenBusy.load());
    EXPECT_FALSE(scene.whenTakenDone.load());
}

TEST_F(WhenTakenScene, PhotosOfOneNameInTwoFoldersKeepTheirOwnDates)
{
    // Cameras number their pictures alike: a/IMG_0001.jpg and b/IMG_0001.jpg are different photos.
    addPhotos({{"a/IMG_0001.jpg", jpegWith("2001:01:01 10:00:00", "Cam A")},
               {"b/IMG_0001.jpg", jpegWith("2012:12:12 10:00:00", "Cam B")}});
    scene.startWhenTakenIndex();
    ASSERT_TRUE(awaitDone(scene));
    scene.takeWhenTakenIndex();
    EXPECT_EQ(scene.tags.value(scene.photos[0], "year"), "2001");
    EXPECT_EQ(scene.tags.value(scene.photos[1], "year"), "2012");
    EXPECT_EQ(scene.tags.value(scene.photos[1], "camera"), "Cam B");

    // Read again when the collection is next opened.
    scene.openCollection();
    EXPECT_EQ(scene.tags.path, whenTakenIndexPath(source));
    EXPECT_EQ(scene.tags.value(scene.photos[0], "camera"), "Cam A");
    EXPECT_EQ(scene.tags.value(scene.photos[1], "year"), "2012");
}

TEST_F(WhenTakenScene, AFolderWithoutDatesWritesNothingAndShowsNothing)
{
    addPhotos({{"a.jpg", "\xFF\xD8\xFF\xD9"}, {"b.png", "\x89PNG\r\n\x1A\n"}});
    scene.startWhenTakenIndex();
    ASSERT_TRUE(awaitDone(scene));
    scene.takeWhenTakenIndex();
    EXPECT_EQ(scene.whenTakenCount.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(whenTakenIndexPath(source)));
    EXPECT_FALSE(scene.tags.found);
    EXPECT_EQ(scene.statusText, "");
    EXPECT_EQ(scene.indexedFolders.count(source), 1u);
}

TEST_F(WhenTakenScene, TheResultGoesOnlyToTheCollectionItWasMadeFor)
{
    addPhotos({{"a.jpg", jpegWith("2001:02:03 04:05:06", "Cam X")}});
    scene.startWhenTakenIndex();
    scene.settings.collection = "Cats"; // opened while the thread ran; it has no index either
    ASSERT_TRUE(awaitDone(scene));
    scene.takeWhenTakenIndex();
    EXPECT_FALSE(scene.whenTakenDone.load());
    EXPECT_FALSE(scene.tags.found);
    EXPECT_EQ(scene.statusText, "");
    // The file is there for the next time Trips is opened.
    EXPECT_TRUE(std::filesystem::exists(whenTakenIndexPath(source)));
}

TEST_F(WhenTakenScene, StartsNoThreadWhereThereIsNothingToIndex)
{
    struct Case
    {
        const char* name;
        bool found;
        std::string photoFolder;
        std::string collection;
        bool busy;
    };
    const Case cases[] = {
        {"index found", true, home.path + "/pics", "Trips", false},
        {"thread busy", false, home.path + "/pics", "Trips", true},
        {"sharing PC", false, home.path + "/pics", "PC \xC2\xB7 Trips", false},
        {"no index name", false, ":::", "", false},
    };
    for (const Case& c : cases) {
        Scene other(nullptr, nullptr);
        other.pcBaseUrl = "http://127.0.0.1:9";
        other.pcShared = {"Trips"};
        other.settings.photoFolder = c.photoFolder;
        other.settings.collection = c.collection;
        other.tags.found = c.found;
        other.whenTakenBusy = c.busy;
        other.photos.push_back(Photo{home.write("pics/Trips/a.jpg", jpegWith("", "Cam")), "", 1, 0, 0});
        other.startWhenTakenIndex();
        EXPECT_TRUE(other.indexedFolders.empty()) << c.name;
        EXPECT_EQ(other.whenTakenPath, "") << c.name;
        other.whenTakenBusy = false;
    }
}

TEST_F(WhenTakenScene, DestroyingTheSceneMidRunStopsAndJoinsTheThread)
{
    const std::string photo = home.write("pics/Trips/a.jpg", jpegWith("1999:12:31 23:59:59", "Cam X"));
    auto owned = std::make_unique<Scene>(nullptr, nullptr);
    owned->settings.photoFolder = scene.settings.photoFolder;
    owned->settings.collection = "Trips";
    owned->photos.assign(8192, Photo{photo, "", 1, 0, 0});
    owned->startWhenTakenIndex();
    ASSERT_TRUE(owned->whenTakenBusy.load() || owned->whenTakenDone.load());
    // Freed at once: the thread must be gone before the atomics it writes are.
    owned.reset();
    // Stopped between photos it writes nothing; finished first, it wrote the whole index.
    const std::string index = readWholeFile(whenTakenIndexPath(source));
    EXPECT_TRUE(index.empty() || std::count(index.begin(), index.end(), '\n') == 8193);
}

TEST_F(WhenTakenScene, ReopeningTheCollectionReadsTheWrittenIndex)
{
    addPhotos({{"a.jpg", jpegWith("2001:02:03 04:05:06", "Cam X")}});
    scene.startWhenTakenIndex();
    ASSERT_TRUE(awaitDone(scene));
    scene.takeWhenTakenIndex();
    scene.tags.clear();

    scene.openCollection();
    EXPECT_EQ(scene.settings.collection, "Trips");
    EXPECT_TRUE(scene.tags.found);
    EXPECT_EQ(scene.tags.path, whenTakenIndexPath(source));
    EXPECT_EQ(scene.tags.value(scene.photos[0], "camera"), "Cam X");
}
