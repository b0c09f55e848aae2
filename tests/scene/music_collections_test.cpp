// Music and movie collections: the name a chosen folder gets, reusing a collection of that source
// in any ASCII case, numbering clashing names, refusing while a scan runs for another collection,
// the failure text, and the switches that stop a scan.
#include "scene/music_collections.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "movies/movie_marker.h"
#include "music/music_marker.h"
#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"
#include "support/scan_wait.h"
#include "support/temp_home.h"

TEST(MusicCollections, NamesComeFromTheChosenFoldersLastComponent)
{
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\Media\\Jazz\\", "Jazz"},
        {"/media/Jazz//", "Jazz"},
        {"Jazz", "Jazz"},
        {"/x/. . ", "Music"},
        {"/x/..", "Music"},
        {"/", "Music"},
        {"\\\\", "Music"},
        {"/x/a<b>c:d\"e|f?g*h\x01i\tj", "a b c d e f g h i j"},
        {"/x/ Caf\xC3\xA9 ", " Caf\xC3\xA9 "},
        {"/x/.hidden", "hidden"},
    };
    for (const auto& [folder, name] : cases)
        EXPECT_EQ(collectionNameForFolder(folder, "Music"), name) << folder;
    EXPECT_EQ(collectionNameForFolder("/x/...", "Movies"), "Movies");
}

TEST(MusicCollections, ContainsNoCaseFoldsOnlyAsciiLetters)
{
    const std::vector<std::string> names = {"Music", "music 2", "\xC3\x84pfel"};
    EXPECT_TRUE(containsNoCase(names, "MUSIC"));
    EXPECT_TRUE(containsNoCase(names, "Music 2"));
    EXPECT_FALSE(containsNoCase(names, "\xC3\xA4pfel"));
    EXPECT_FALSE(containsNoCase(names, "music 3"));
}

class MusicCollectionScene : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        photoFolder = home.path + "/pics";
        std::filesystem::create_directories(photoFolder);
        scene.settings.photoFolder = photoFolder;
        scene.listCollections();
    }
    void TearDown() override
    {
        // A test that raised a scanner's flag by hand lowers it again.
        scene.albumScanner.running = false;
        scene.filmScanner.running = false;
        SceneHome::TearDown();
    }
    // The album scan a made collection starts ends by itself (its source does not exist); the
    // next collection is made once it has.
    void waitForAlbumScan() { ASSERT_TRUE(waitForScan(scene.albumScanner)); }
    // The film scan a made collection starts ends by itself the same way; a test that raises the
    // flag by hand waits for it first, or the ending scan would lower the flag again.
    void waitForFilmScan() { ASSERT_TRUE(waitForScan(scene.filmScanner)); }
    void makeFolder(const std::string& name)
    {
        std::filesystem::create_directories(photoFolder + "/" + name);
        scene.listCollections();
    }

    std::string photoFolder;
    RecordingGpuSink sink;
    Scene scene{&sink, nullptr};
};

TEST_F(MusicCollectionScene, MakesOpensAndLaterReusesACollectionForAFolder)
{
    const std::string chosen = home.path + "/Media/Jazz/";
    ASSERT_TRUE(scene.makeMusicCollection(chosen));
    EXPECT_EQ(scene.settings.collection, "Jazz");
    EXPECT_EQ(readWholeFile(photoFolder + "/Jazz/_nuvra.ini"), "kind=music\r\nsource=" + chosen + "\r\n");
    EXPECT_EQ(scene.musicFolder, chosen);
    // The new collection's album scan has started (the status line shows the collection's name or,
    // when that scan already ended and another starts, the scan's own text).
    EXPECT_EQ(scene.albumScanner.collectionFolder, photoFolder + "/Jazz");

    // Chosen again in other capitals from another collection: the same collection opens.
    waitForAlbumScan();
    scene.openCollectionNamed("");
    ASSERT_TRUE(scene.makeMusicCollection(home.path + "/Media/JAZZ/"));
    EXPECT_EQ(scene.settings.collection, "Jazz");
    EXPECT_FALSE(std::filesystem::exists(photoFolder + "/Jazz 2"));
    // A trailing separator counts: without it the source differs, so a new collection is made.
    waitForAlbumScan();
    ASSERT_TRUE(scene.makeMusicCollection(home.path + "/Media/Jazz"));
    EXPECT_EQ(scene.settings.collection, "Jazz 2");

    // A movie collection for the same folder is another kind of collection.
    ASSERT_TRUE(scene.makeMovieCollection(chosen));
    EXPECT_EQ(scene.settings.collection, "Jazz 3");
    EXPECT_EQ(readMovieSource(photoFolder + "/Jazz 3"), chosen);
}

TEST_F(MusicCollectionScene, ClashingNamesAreNumberedIgnoringCase)
{
    makeFolder("Music");
    makeFolder("music 2");
    ASSERT_TRUE(scene.makeMusicCollection("/elsewhere/music"));
    EXPECT_EQ(scene.settings.collection, "music 3");
    EXPECT_EQ(readMusicSource(photoFolder + "/music 3"), "/elsewhere/music");

    // A plain folder that is not listed yet is not taken over either.
    std::filesystem::create_directories(photoFolder + "/Films");
    ASSERT_TRUE(scene.makeMovieCollection("/elsewhere/Films"));
    EXPECT_EQ(scene.settings.collection, "Films 2");
    EXPECT_FALSE(std::filesystem::exists(photoFolder + "/Films/_nuvra.ini"));
}

TEST_F(MusicCollectionScene, RefusesWhileItsScannerWorksForAnotherCollection)
{
    scene.now = 3;
    scene.albumScanner.running = true;
    scene.albumScanner.collectionFolder = "/elsewhere";
    EXPECT_FALSE(scene.makeMusicCollection("/media/Rock"));
    EXPECT_EQ(scene.statusText,
              "Still looking for albums for another collection; try again when that is done");
    EXPECT_EQ(scene.statusUntil, 7.0);
    EXPECT_FALSE(std::filesystem::exists(photoFolder + "/Rock"));
    // The film scanner is not busy: films go ahead.
    EXPECT_TRUE(scene.makeMovieCollection("/media/Films"));

    waitForFilmScan();
    scene.filmScanner.running = true;
    EXPECT_FALSE(scene.makeMovieCollection("/media/More Films"));
    EXPECT_EQ(scene.statusText,
              "Still looking for films for another collection; try again when that is done");
}

TEST_F(MusicCollectionScene, FailuresLeaveTheOpenCollectionAlone)
{
    EXPECT_FALSE(scene.makeMusicCollection(""));
    EXPECT_EQ(scene.statusText, "");

    // A source holding a line break could not be written as one marker line.
    EXPECT_FALSE(scene.makeMusicCollection("/media/Two\nLines"));
    EXPECT_EQ(scene.statusText, "Couldn't make a collection folder at " + photoFolder + "/Two Lines");
    EXPECT_FALSE(std::filesystem::exists(photoFolder + "/Two Lines"));

    // A photo folder that is a file cannot hold a collection.
    scene.settings.photoFolder = home.write("not-a-folder", "x");
    scene.now = 1;
    EXPECT_FALSE(scene.makeMovieCollection("/media/Films"));
    EXPECT_EQ(scene.statusText,
              "Couldn't make a collection folder at " + scene.settings.photoFolder + "/Films");
    EXPECT_EQ(scene.statusUntil, 6.0);
    EXPECT_EQ(scene.settings.collection, "");
}

TEST_F(MusicCollectionScene, SwitchesStopOnlyTheOpenCollectionsScan)
{
    struct Switch
    {
        const char* name;
        void (Scene::*press)();
        std::string Scene::*folder;
        std::atomic<bool>* running;
        std::string* scanned;
        const char* otherText;
    };
    const Switch switches[] = {
        {"albums", &Scene::startAlbumScan, &Scene::musicFolder, &scene.albumScanner.running,
         &scene.albumScanner.collectionFolder, "Already looking for albums for another collection"},
        {"films", &Scene::startFilmScan, &Scene::movieFolder, &scene.filmScanner.running,
         &scene.filmScanner.collectionFolder, "Already looking for films for another collection"},
    };
    makeFolder("Shelf");
    scene.openCollectionNamed("Shelf");
    for (const Switch& s : switches) {
        scene.statusText.clear();
        // A plain photo collection: the switch does nothing, whatever runs.
        scene.*s.folder = "";
        *s.running = true;
        *s.scanned = scene.collectionSource();
        (scene.*s.press)();
        EXPECT_EQ(scene.statusText, "") << s.name;

        scene.*s.folder = "/media/shelf";
        scene.now = 20;
        (scene.*s.press)();
        EXPECT_EQ(scene.statusText, "Stopping\xE2\x80\xA6") << s.name;
        EXPECT_EQ(scene.statusUntil, 22.0) << s.name;

        *s.scanned = "/somewhere/else";
        (scene.*s.press)();
        EXPECT_EQ(scene.statusText, s.otherText) << s.name;
        EXPECT_EQ(scene.statusUntil, 23.0) << s.name;

        // Idle, with a scanner that refuses to start: nothing is shown.
        *s.running = false;
        scene.statusText.clear();
        (scene.*s.press)();
        EXPECT_EQ(scene.statusText, "") << s.name;
    }
}
