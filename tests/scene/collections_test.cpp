// The Scene's collections: the listing and its order, where a name's pictures come from, opening
// with its fallbacks, index checks and first-time scans, switching with remembered cameras, the
// recent list, forgetting, and start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "imaging/photo_loader.h"
#include "movies/film_scanner.h"
#include "music/album_scanner.h"
#include "music/scan_marker.h"
#include "scene/collection_list.h"
#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"
#include "support/jpeg_bytes.h"
#include "support/polling.h"
#include "support/scan_wait.h"
#include "support/temp_home.h"
#include "scene/when_taken_index.h"

namespace {

const std::string pc = "PC \xC2\xB7 ";

// Four photos in two cities: "city" is worth grouping by, "title" (all different) is not.
const char* cityIndex = "file,city,title\r\na.jpg,Rome,One\r\nb.jpg,Rome,Two\r\n"
                        "c.jpg,Paris,Three\r\nd.jpg,Paris,Four\r\n";

class CollectionsHome : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        photoFolder = home.path + "/pics";
        std::filesystem::create_directories(photoFolder);
    }

    void makeCollection(const std::string& name) const
    {
        std::filesystem::create_directories(photoFolder + "/" + name);
    }

    // A Scene on the photo folder, opened on the given collection, with its camera at a known place.
    void openOn(Scene& scene, const std::string& name) const
    {
        scene.settings.photoFolder = photoFolder;
        scene.settings.collection = name;
        scene.openCollection();
    }

    std::string photoFolder;
};

void placeCamera(Scene& scene, float x, float yawDegrees)
{
    scene.cameraPos = Float3{x, 2.0f, -3.0f};
    scene.rigYaw = x / 10.0f;
    scene.yaw = yawDegrees;
    scene.pitch = -yawDegrees / 2.0f;
}

} // namespace

TEST_F(CollectionsHome, ListingSortsFoldersAddsKeptAndSharedNamesAndSkipsUnusableOnes)
{
    for (const char* name : {"beta", "Alpha", "alpha2", "\xC3\x84pfel", "back\\slash", ".hidden",
                             "line\nfeed", "carriage\rreturn"})
        makeCollection(name);
    home.write("pics/loose.jpg", "not a folder");

    Scene scene(nullptr, nullptr);
    scene.settings.photoFolder = photoFolder;
    scene.listCollections();
    EXPECT_EQ(scene.collections,
              (std::vector<std::string>{"Alpha", "alpha2", "back\\slash", "beta", "\xC3\x84pfel"}));

    // Kept collections join the sorted part unless the exact name is there; a sharing PC's names
    // follow in their own order.
    scene.keep.root = home.path + "/keep";
    for (const char* name : {"Alpha", "alpine", "odd\nname"})
        std::filesystem::create_directories(scene.keep.root + "/photos/" + name);
    scene.pcBaseUrl = "http://127.0.0.1:8770";
    scene.pcShared = {"Zoo", "Holiday", "bad\rname"};
    scene.listCollections();
    EXPECT_EQ(scene.collections, (std::vector<std::string>{"Alpha", "alpha2", "alpine", "back\\slash", "beta",
                                                           "\xC3\x84pfel", pc + "Zoo", pc + "Holiday"}));
}

TEST_F(CollectionsHome, AFolderNameThatIsNotUtf8IsStillACollection)
{
    for (const char* name : {"R\xE9union", "Trips", "tab\there"})
        makeCollection(name);
    home.write("pics/R\xE9union/_nuvra.csv", "file,place\nplage.jpg,beach\n");
    Scene scene(nullptr, nullptr);
    openOn(scene, "R\xE9union");
    EXPECT_EQ(scene.collections, (std::vector<std::string>{"R\xE9union", "Trips"}));
    EXPECT_EQ(scene.settings.collection, "R\xE9union");
    EXPECT_EQ(scene.collectionSource(), photoFolder + "/R\xE9union");
    EXPECT_TRUE(scene.tags.found);
}

TEST_F(CollectionsHome, TheWhenTakenIndexFolderIsNoCollection)
{
    // The index folder sits in the default photo folder; a folder of that name elsewhere is the user's.
    const std::string defaultFolder = defaultPhotoFolder();
    for (const std::string& folder : {defaultFolder + "/_index", defaultFolder + "/Trips", photoFolder + "/_index"})
        std::filesystem::create_directories(folder);

    Scene scene(nullptr, nullptr);
    for (const std::string& written : {defaultFolder, defaultFolder + "/"}) {
        scene.settings.photoFolder = written;
        scene.listCollections();
        EXPECT_EQ(scene.collections, (std::vector<std::string>{"Trips"})) << written;
    }
    scene.settings.photoFolder = photoFolder;
    scene.listCollections();
    EXPECT_EQ(scene.collections, (std::vector<std::string>{"_index"}));
}

TEST_F(CollectionsHome, SourceOfEachKindOfName)
{
    Scene scene(nullptr, nullptr);
    scene.keep.root = home.path + "/keep";
    std::filesystem::create_directories(scene.keep.root + "/photos/Kept");
    const std::string base = "http://127.0.0.1:8770";

    struct Case
    {
        std::string folder, name, baseUrl;
        std::vector<std::string> shared;
        std::string source;
    };
    const Case cases[] = {
        {"/data/pics", "", "", {}, "/data/pics"},
        {"/data/pics", "Trips", "", {}, "/data/pics/Trips"},
        // A backslash is part of a folder name here; "/" stays the separator.
        {"/data/pi\\cs", "Trips", "", {}, "/data/pi\\cs/Trips"},
        {"/data/pics", "Kept", "", {}, home.path + "/keep/photos/Kept"},
        {"/data/pics", pc + "Holiday", "", {"Holiday"}, "/data/pics"},
        {"/data/pics", pc + "Holiday", base, {"Holiday"}, base + "/nuvra/c/Holiday"},
        {"/data/pics", pc + "My Trip", base, {"My Trip"}, base + "/nuvra/c/My Trip"},
        {"/data/pics", pc + "Holiday", base, {"Cats"}, "/data/pics"},
        {"/data/pics", pc, base, {""}, base + "/nuvra/c/"},
    };
    for (const Case& c : cases) {
        scene.settings.photoFolder = c.folder;
        scene.settings.collection = c.name;
        scene.pcBaseUrl = c.baseUrl;
        scene.pcShared = c.shared;
        EXPECT_EQ(scene.collectionSource(), c.source) << c.name;
    }
}

TEST_F(CollectionsHome, OpeningFallsBackToAllPhotosAndDropsVanishedRecentEntries)
{
    makeCollection("Trips");
    Scene scene(nullptr, nullptr);
    scene.recent = {"Trips", "Gone", "", pc + "Holiday"};

    openOn(scene, "Gone");
    EXPECT_EQ(scene.settings.collection, "");
    EXPECT_EQ(scene.recent, (std::vector<std::string>{"Trips", "", pc + "Holiday"}));
    EXPECT_EQ(scene.settings.open, "Trips|*|" + pc + "Holiday");
    EXPECT_TRUE(scene.statusText.empty()); // silently

    // A sharing PC's name survives while no PC is known, and shows the photo folder.
    openOn(scene, pc + "Holiday");
    EXPECT_EQ(scene.settings.collection, pc + "Holiday");
    EXPECT_EQ(scene.collectionSource(), photoFolder);

    // Once a PC is known that no longer offers it, it is dropped.
    scene.pcBaseUrl = "http://127.0.0.1:8770";
    scene.pcShared = {"Cats"};
    openOn(scene, pc + "Holiday");
    EXPECT_EQ(scene.settings.collection, "");
    EXPECT_EQ(scene.recent, (std::vector<std::string>{"Trips", "", pc + "Holiday"})); // PC names stay
}

TEST_F(CollectionsHome, OpeningReadsTheIndexAndKeepsOnlyGroupableGroupAndFilter)
{
    makeCollection("Trips");
    home.write("pics/Trips/_nuvra.csv", cityIndex);
    Scene scene(nullptr, nullptr);
    scene.albumPhoto = 3;
    scene.albumFolder = "/music/Some album";
    scene.filtered = {1, 2};

    struct Case
    {
        std::string group, filter, groupAfter, filterAfter;
    };
    const Case cases[] = {
        {"city", "city=Rome;title=One", "city", "city=Rome"},
        {"title", "title=One|Two", "", ""},
        {"", "nowhere=x;city=Paris|Rome", "", "city=Paris|Rome"},
    };
    for (const Case& c : cases) {
        scene.settings.group = c.group;
        scene.settings.filter = c.filter;
        openOn(scene, "Trips");
        EXPECT_TRUE(scene.tags.found);
        EXPECT_EQ(scene.tags.rows.size(), 4u);
        EXPECT_EQ(scene.settings.group, c.groupAfter) << c.group;
        EXPECT_EQ(scene.settings.filter, c.filterAfter) << c.filter;
        EXPECT_EQ(scene.tagFilter.size(), c.filterAfter.empty() ? 0u : 1u);
        EXPECT_TRUE(scene.filtered.empty());
        EXPECT_EQ(scene.albumPhoto, -1);
        EXPECT_TRUE(scene.albumFolder.empty());
        // The test machine has no sound device: listening stays off without a notice.
        EXPECT_FALSE(scene.canListen);
        EXPECT_TRUE(scene.listenNotice.empty());
    }

    // A collection without an index leaves the table empty and clears what grouped by it.
    makeCollection("Plain");
    scene.settings.group = "city";
    openOn(scene, "Plain");
    EXPECT_FALSE(scene.tags.found);
    EXPECT_TRUE(scene.tags.rows.empty());
    EXPECT_EQ(scene.settings.group, "");
}

TEST_F(CollectionsHome, WithoutItsOwnIndexTheWhenTakenIndexIsRead)
{
    makeCollection("Trips");
    const std::string indexPath = whenTakenIndexPath(photoFolder + "/Trips");
    ASSERT_FALSE(indexPath.empty());
    std::filesystem::create_directories(std::filesystem::path(indexPath).parent_path());
    {
        std::ofstream out(indexPath, std::ios::binary);
        out << "file,taken,year,month,decade,camera\n"
               "a.jpg,2019-05-01,2019,05,2010s,Cam\nb.jpg,2021-01-02,2021,01,2020s,Cam\n";
    }
    home.write("pics/Trips/_nuvra.ini", "kind=music\r\nsource=/srv/albums\r\n");

    Scene scene(nullptr, nullptr);
    openOn(scene, "Trips");
    EXPECT_TRUE(scene.tags.found);
    EXPECT_EQ(scene.tags.rows.size(), 2u);
    EXPECT_TRUE(scene.scannedSources.empty()); // an index was read: no first-time scan

    home.write("pics/Trips/_nuvra.csv", cityIndex); // the collection's own index comes first
    openOn(scene, "Trips");
    EXPECT_EQ(scene.tags.rows.size(), 4u);
}

TEST_F(CollectionsHome, MarkersNameTheSourcesAndAFirstTimeScanIsTriedOncePerSource)
{
    for (const char* name : {"Music", "Films\\old", "Indexed music"})
        makeCollection(name);
    home.write("pics/Music/_nuvra.ini", "kind=music\r\nsource=/srv/albums\r\n");
    home.write("pics/Films\\old/_nuvra.ini", "kind=movies\r\nsource=/srv/films\r\n");
    home.write("pics/Indexed music/_nuvra.ini", "kind=music\r\nsource=/srv/more\r\n");
    home.write("pics/Indexed music/_nuvra.csv", cityIndex);
    home.write("pics/_nuvra.ini", "kind=music\r\nsource=/srv/all\r\n");

    Scene scene(nullptr, nullptr);
    openOn(scene, "Music");
    EXPECT_EQ(scene.musicFolder, "/srv/albums");
    EXPECT_TRUE(scene.movieFolder.empty());
    openOn(scene, "Films\\old"); // a backslash is part of the name, not a separator
    EXPECT_TRUE(scene.musicFolder.empty());
    EXPECT_EQ(scene.movieFolder, "/srv/films");
    EXPECT_EQ(scene.scannedSources.size(), 2u);
    EXPECT_TRUE(scene.scannedSources.count(photoFolder + "/Music"));
    EXPECT_TRUE(scene.scannedSources.count(photoFolder + "/Films\\old"));

    // Reopening adds nothing; an index of its own, a running scanner or All photos start nothing.
    openOn(scene, "Music");
    openOn(scene, "Indexed music");
    EXPECT_EQ(scene.musicFolder, "/srv/more");
    openOn(scene, "");
    EXPECT_TRUE(scene.musicFolder.empty());
    EXPECT_EQ(scene.scannedSources.size(), 2u);

    makeCollection("Later");
    home.write("pics/Later/_nuvra.ini", "kind=music\r\nsource=/srv/later\r\n");
    // The first scan (its source does not exist) ends by itself before a running one is pretended.
    ASSERT_TRUE(waitForScan(scene.albumScanner));
    scene.albumScanner.running = true;
    openOn(scene, "Later");
    scene.albumScanner.running = false;
    EXPECT_EQ(scene.scannedSources.size(), 2u);
}

TEST_F(CollectionsHome, AScanCutShortIsTriedOncePerRunAndResumesWithOnePictureAndOneRowPerItem)
{
    home.write("albums/One/t.mp3", "not really audio");
    home.write("albums/Two/t.mp3", "not really audio");
    std::filesystem::create_directories(home.path + "/films/Alien (1979)");
    std::filesystem::create_directories(home.path + "/films/Heat (1995)");
    makeCollection("Music");
    makeCollection("Films");
    home.write("pics/Music/_nuvra.ini", "kind=music\r\nsource=" + home.path + "/albums\r\n");
    home.write("pics/Films/_nuvra.ini", "kind=movies\r\nsource=" + home.path + "/films\r\n");
    {
        // A first scan of each, then what a kill leaves: every picture stored, the index written
        // once with only its first row, and the scan's mark.
        AlbumScanner albums;
        FilmScanner films;
        ASSERT_TRUE(albums.start(photoFolder + "/Music"));
        ASSERT_TRUE(films.start(photoFolder + "/Films"));
        ASSERT_TRUE(waitForScan(albums));
        ASSERT_TRUE(waitForScan(films));
    }
    for (const char* name : {"Music", "Films"}) {
        const std::string folder = photoFolder + "/" + name;
        const std::string index = readWholeFile(folder + "/_nuvra.csv");
        const std::size_t secondRow = index.find("\r\n", index.find("\r\n") + 2) + 2;
        home.write(std::string("pics/") + name + "/_nuvra.csv", index.substr(0, secondRow));
        home.write(std::string("pics/") + name + "/" + std::string(scanMarkerName), "");
    }
    {
        // A run while both sources are away (an unplugged drive): each scan ends unable to reach
        // its source and keeps the mark. With the drive back, reopening in that run tries no second
        // scan: the scanners stay idle with the failed scans' status.
        for (const char* source : {"/albums", "/films"})
            std::filesystem::rename(home.path + source, home.path + source + " away");
        Scene away(nullptr, nullptr);
        const auto idle = [&] { return !away.albumScanner.running.load() && !away.filmScanner.running.load(); };
        for (const char* name : {"Music", "Films"}) {
            openOn(away, name);
            ASSERT_TRUE(waitForScan(away.albumScanner)) << name;
            ASSERT_TRUE(waitForScan(away.filmScanner)) << name;
        }
        for (const char* source : {"/albums", "/films"})
            std::filesystem::rename(home.path + source + " away", home.path + source);
        for (const char* name : {"Music", "Films"}) {
            openOn(away, name);
            EXPECT_TRUE(idle()) << name;
            EXPECT_TRUE(scanWasCutShort(photoFolder + "/" + name)) << name;
        }
        EXPECT_EQ(away.albumScanner.status().message, "Couldn't reach " + home.path + "/albums");
        EXPECT_EQ(away.filmScanner.status().message, "Couldn't reach " + home.path + "/films");
    }

    // The next run resumes both.
    Scene scene(nullptr, nullptr);
    for (const char* name : {"Music", "Films"}) {
        openOn(scene, name);
        ASSERT_TRUE(waitForScan(scene.albumScanner)) << name;
        ASSERT_TRUE(waitForScan(scene.filmScanner)) << name;

        const std::string folder = photoFolder + "/" + name;
        std::vector<std::string> pictures;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            if (file != "_nuvra.csv" && file != "_nuvra.ini") pictures.push_back(file);
        }
        std::sort(pictures.begin(), pictures.end());
        std::vector<std::string> indexed;
        std::string index = readWholeFile(folder + "/_nuvra.csv");
        for (std::size_t start = index.find("\r\n") + 2; start < index.size(); start = index.find("\r\n", start) + 2)
            indexed.push_back(index.substr(start, index.find(',', start) - start));
        std::sort(indexed.begin(), indexed.end());
        const std::vector<std::string> expected =
            std::string(name) == "Music" ? std::vector<std::string>{"One.png", "Two.png"}
                                         : std::vector<std::string>{"Alien.png", "Heat.png"};
        EXPECT_EQ(pictures, expected) << name; // the mark is gone with the finished scan
        EXPECT_EQ(indexed, expected) << name;
    }
}

TEST_F(CollectionsHome, AScanThatCannotReachItsSourceSaysSoHoweverSoonItEnds)
{
    // The drive unplugged before the program starts: the scan ends within milliseconds, before any
    // frame looks. The status line still says so, for its whole time, over the report of the load
    // of the pictures the collection already holds.
    for (const std::string kind : {"music", "movies"}) {
        SCOPED_TRACE(kind);
        makeCollection(kind);
        const std::string source = home.path + "/unplugged/" + kind;
        home.write("pics/" + kind + "/_nuvra.ini", "kind=" + kind + "\r\nsource=" + source + "\r\n");
        home.write("pics/" + kind + "/Filed.jpg", makeJpeg(16, 16, 200, 30, 30));
        PhotoLoader loader(2);
        Scene scene(nullptr, &loader);
        openOn(scene, kind);
        ASSERT_TRUE(waitForScan(scene.albumScanner));
        ASSERT_TRUE(waitForScan(scene.filmScanner));
        scene.update(1.0);
        EXPECT_EQ(scene.statusText, "Couldn't reach " + source);
        EXPECT_DOUBLE_EQ(scene.statusUntil, 7.0);
        ASSERT_TRUE(pollUntilDone([&] {
            scene.update(2.0);
            return scene.loadReported;
        }));
        scene.update(6.9);
        EXPECT_EQ(scene.statusText, "Couldn't reach " + source);
        // Reported once: later frames leave the line alone.
        scene.setStatus("Later", 5.0);
        scene.update(8.0);
        EXPECT_EQ(scene.statusText, "Later");
    }
}

TEST_F(CollectionsHome, AScanRefusedForAnIndexItCannotReadSaysWhy)
{
    // An index too large to read is left as it is: the scan files nothing, and the status line says so.
    const struct
    {
        std::string kind;
        std::string items;
    } cases[] = {{"music", "albums"}, {"movies", "films"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        makeCollection(c.kind);
        home.write("pics/" + c.kind + "/_nuvra.ini", "kind=" + c.kind + "\r\nsource=" + home.path + "/src\r\n");
        const std::string index = home.write("pics/" + c.kind + "/_nuvra.csv", "");
        std::filesystem::resize_file(index, 256ull * 1024 * 1024 + 1);
        Scene scene(nullptr, nullptr);
        openOn(scene, c.kind);
        ASSERT_TRUE(waitForScan(scene.albumScanner));
        ASSERT_TRUE(waitForScan(scene.filmScanner));
        scene.update(1.0);
        EXPECT_EQ(scene.statusText, "Couldn't read " + index + ", so the " + c.items + " were not scanned");
        std::filesystem::remove(index);
    }
}

TEST_F(CollectionsHome, OpeningStartsTheLoaderOnTheSource)
{
    makeCollection("Trips");
    PhotoLoader loader(2);
    Scene scene(nullptr, &loader);
    const int32_t before = loader.generation.load();
    openOn(scene, "Trips");
    EXPECT_EQ(loader.generation.load(), before + 1);
    openOn(scene, "Trips"); // a reopen loads again
    EXPECT_EQ(loader.generation.load(), before + 2);
}

TEST_F(CollectionsHome, SwitchingSavesSettingsRemembersAndRestoresEachCamera)
{
    makeCollection("Trips");
    std::filesystem::create_directories(home.path + "/config/Nuvra/collections");
    home.write("config/Nuvra/collections/Trips.ini", "layout=helix\n");
    RecordingGpuSink sink;
    Scene scene(&sink, nullptr);
    scene.settings.photoFolder = photoFolder;
    scene.start(10.0);
    EXPECT_EQ(scene.recent, (std::vector<std::string>{""}));

    placeCamera(scene, 4.0f, 30.0f);
    scene.openCollectionNamed("Trips");
    EXPECT_EQ(scene.settings.collection, "Trips");
    EXPECT_EQ(scene.settings.layout, "helix"); // the collection's own settings file was read
    EXPECT_EQ(scene.statusText, "Trips");
    EXPECT_DOUBLE_EQ(scene.statusUntil, 12.0);
    EXPECT_EQ(scene.recent, (std::vector<std::string>{"", "Trips"}));
    const std::string saved = readWholeFile(globalSettingsFile());
    EXPECT_NE(saved.find("collection=Trips\n"), std::string::npos);
    EXPECT_NE(saved.find("open=*|Trips\n"), std::string::npos);
    EXPECT_EQ(scene.cameraPos.x, 4.0f); // nothing remembered for Trips yet: the camera stays

    placeCamera(scene, 9.0f, -50.0f);
    scene.velocity = Float3{1, 2, 3};
    scene.focusing = true;
    scene.openCollectionNamed("");
    EXPECT_EQ(scene.statusText, "All photos");
    EXPECT_EQ(scene.cameraPos.x, 4.0f);
    EXPECT_EQ(scene.cameraPos.y, 2.0f);
    EXPECT_EQ(scene.rigYaw, 0.4f);
    EXPECT_EQ(scene.yaw, 30.0f);
    EXPECT_EQ(scene.pitch, -15.0f);
    EXPECT_EQ(scene.velocity.x, 0.0f);
    EXPECT_EQ(scene.velocity.z, 0.0f);
    EXPECT_FALSE(scene.focusing);

    scene.openCollectionNamed("Trips");
    EXPECT_EQ(scene.cameraPos.x, 9.0f);
    EXPECT_EQ(scene.yaw, -50.0f);

    // The open collection again: no reload, no status.
    scene.setStatus("Earlier", 1.0);
    sink.calls.clear();
    scene.openCollectionNamed("Trips");
    EXPECT_EQ(scene.statusText, "Earlier");
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(CollectionsHome, RememberingANinthNameDropsTheOldestAndItsView)
{
    Scene scene(nullptr, nullptr);
    for (int i = 1; i <= 8; ++i) {
        scene.rememberCollection("c" + std::to_string(i));
        scene.savedViews["c" + std::to_string(i)].yaw = static_cast<float>(i);
    }
    scene.rememberCollection("c3"); // already there: only stored
    EXPECT_EQ(scene.recent.size(), 8u);
    EXPECT_EQ(scene.settings.open, "c1|c2|c3|c4|c5|c6|c7|c8");

    scene.rememberCollection("c9");
    EXPECT_EQ(scene.recent.size(), 8u);
    EXPECT_EQ(scene.recent.front(), "c2");
    EXPECT_EQ(scene.recent.back(), "c9");
    EXPECT_FALSE(scene.savedViews.count("c1"));
    EXPECT_TRUE(scene.savedViews.count("c2"));
    EXPECT_EQ(scene.settings.open, "c2|c3|c4|c5|c6|c7|c8|c9");

    // A hand-edited list of more than 8 keeps them until the next new name, which trims to 8.
    scene.settings.open = "a|b|c|d|e|f|g|h|i|j";
    scene.parseRecentSetting();
    EXPECT_EQ(scene.recent.size(), 10u);
    scene.rememberCollection("k");
    EXPECT_EQ(scene.settings.open, "d|e|f|g|h|i|j|k");
}

TEST_F(CollectionsHome, ForgettingKeepsTheLastEntryAndLeavesTheOpenCollectionForItsNeighbour)
{
    for (const char* name : {"A", "B", "C"})
        makeCollection(name);
    RecordingGpuSink sink;
    Scene scene(&sink, nullptr);
    scene.settings.photoFolder = photoFolder;
    scene.settings.collection = "A";
    scene.start(0.0);
    EXPECT_EQ(scene.recent, (std::vector<std::string>{"A"}));

    scene.forgetCollection("A"); // the only entry
    scene.forgetCollection("Z"); // not in the list
    EXPECT_EQ(scene.recent, (std::vector<std::string>{"A"}));

    scene.openCollectionNamed("B");
    scene.openCollectionNamed("C");
    scene.openCollectionNamed("A");
    ASSERT_EQ(scene.recent, (std::vector<std::string>{"A", "B", "C"}));

    // Not the open one: removed, its view erased, the settings saved.
    scene.forgetCollection("B");
    EXPECT_EQ(scene.recent, (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(scene.savedViews.count("B"));
    EXPECT_NE(readWholeFile(globalSettingsFile()).find("open=A|C\n"), std::string::npos);
    EXPECT_EQ(scene.settings.collection, "A");

    // The open one at the front: the entry after it opens, and the switch stores A's camera again.
    placeCamera(scene, 7.0f, 12.0f);
    scene.forgetCollection("A");
    EXPECT_EQ(scene.settings.collection, "C");
    EXPECT_EQ(scene.statusText, "C");
    EXPECT_EQ(scene.recent, (std::vector<std::string>{"C"}));
    ASSERT_TRUE(scene.savedViews.count("A"));
    EXPECT_EQ(scene.savedViews["A"].position.x, 7.0f);

    // Reopening it later in the run restores that camera.
    placeCamera(scene, -1.0f, 0.0f);
    scene.openCollectionNamed("A");
    EXPECT_EQ(scene.cameraPos.x, 7.0f);
    EXPECT_EQ(scene.yaw, 12.0f);
    EXPECT_EQ(scene.recent, (std::vector<std::string>{"C", "A"}));

    // The open one further down: the entry before it opens.
    scene.openCollectionNamed("B");
    scene.forgetCollection("B");
    EXPECT_EQ(scene.settings.collection, "A");
}

TEST_F(CollectionsHome, StartReadsTheRecentListOpensRemembersAndLaysOut)
{
    makeCollection("Trips");
    PhotoLoader loader(2);
    RecordingGpuSink sink;
    Scene scene(&sink, &loader);
    scene.settings.photoFolder = photoFolder;
    scene.settings.collection = "Trips";
    scene.settings.open = "Cats||*";
    scene.settings.count = 50;
    const int32_t generation = loader.generation.load();
    scene.start(3.0);

    EXPECT_EQ(scene.recent, (std::vector<std::string>{"", "Trips"})); // Cats vanished, Trips remembered
    EXPECT_EQ(scene.settings.open, "*|Trips");
    EXPECT_EQ(loader.generation.load(), generation + 1);
    EXPECT_EQ(scene.instCount, 50);
    EXPECT_NE(std::find(sink.calls.begin(), sink.calls.end(), "uploadInstances"), sink.calls.end());
}
