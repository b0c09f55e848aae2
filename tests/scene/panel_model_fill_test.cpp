// Filling the panel model from the Scene: the compass heading, the status fade, the counts, the
// nearest picture's group value and the album card's facts and lookup line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "panel_records/panel_model.h"
#include "scene/camera_math.h"
#include "scene/collection_list.h"
#include "scene/scene.h"
#include "support/temp_folder.h"

TEST(PanelModelFill, HeadingIsACompassAngleBelow360)
{
    const struct
    {
        Float3 forward;
        float heading;
    } cases[] = {
        {{0, 0, -1}, 0},
        {{1, 0, 0}, 90},
        {{0, 0, 1}, 180},
        {{-1, 0, 0}, 270},
        {{-1e-8f, 0, -1}, 0}, // a hair west of north would round to 360 itself
    };
    for (const auto& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.forward = c.forward;
        const float heading = scene.buildPanelModel(0).heading;
        EXPECT_NEAR(heading, c.heading, 1e-3) << c.forward.x << " " << c.forward.z;
        EXPECT_LT(heading, 360.0f);
    }
}

TEST(PanelModelFill, AnOpenPcCollectionIsKeptWhenItsFolderIsOnThisHeadset)
{
    TempFolder home;
    const std::string pc(pcPrefix);
    const struct
    {
        std::string collection;
        bool pcCollection;
        bool kept;
    } cases[] = {
        {pc + "Holiday", true, true},
        {pc + "Zoo", true, false},
        {"Holiday", false, false}, // a folder of this device shares the name but is no PC collection
    };
    for (const auto& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.keep.root = home / "keep";
        std::filesystem::create_directories(scene.keep.root + "/photos/Holiday");
        scene.pcBaseUrl = "http://127.0.0.1:8770";
        scene.settings.collection = c.collection;
        const PanelModel model = scene.buildPanelModel(0);
        EXPECT_TRUE(model.keepAvailable) << c.collection;
        EXPECT_EQ(model.pcCollection, c.pcCollection) << c.collection;
        EXPECT_EQ(model.collectionKept, c.kept) << c.collection;
    }
}

TEST(PanelModelFill, StatusFadesOverItsLastThreeTenthsOfASecond)
{
    const struct
    {
        double left;
        float alpha;
    } cases[] = {{-1, 0}, {0, 0}, {0.15, 0.5f}, {0.3, 1}, {5, 1}};
    for (const auto& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.setStatus("Sphere", 10);
        const PanelModel model = scene.buildPanelModel(scene.statusUntil - c.left);
        EXPECT_NEAR(model.statusAlpha, c.alpha, 1e-5) << c.left;
        EXPECT_EQ(model.statusText, "Sphere");
    }
}

TEST(PanelModelFill, CountsAndTheNearestPicturesGroupValue)
{
    Scene scene(nullptr, nullptr);
    scene.photos.resize(3);
    for (size_t i = 0; i < 3; ++i)
        scene.photos[i].path = "/p/" + std::to_string(i) + ".jpg";
    scene.photoCount = 12345;
    scene.tags.columns = {"year"};
    scene.tags.groupable = {"year"};
    scene.tags.rows = {{"0.jpg", {"1999"}}, {"1.jpg", {"2005"}}, {"2.jpg", {"2011"}}};
    scene.filtered = {0, 2};
    scene.groupCounts = {{"2005", 7}};
    scene.settings.endless = false;
    scene.settings.drift = 0;
    scene.instCount = 2;
    scene.insts[0].tile.x = 2;
    scene.insts[0].from = scene.insts[0].to = Float4{0, 0, -50, 1};
    scene.insts[1].tile.x = 1;
    scene.insts[1].from = scene.insts[1].to = Float4{0, 0, -2, 1};

    PanelModel model = scene.buildPanelModel(0);
    EXPECT_EQ(model.countText, "12,345 of yours");
    EXPECT_EQ(model.shownCount, 2);
    EXPECT_EQ(model.totalCount, 12345);
    EXPECT_TRUE(model.aroundValue.empty()); // no group chosen

    scene.settings.group = "year";
    model = scene.buildPanelModel(0);
    EXPECT_EQ(model.aroundValue, "2005");
    EXPECT_EQ(model.aroundCount, 7);

    // An instance whose tile holds no valid photo index names nothing.
    for (const float tile : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 3.0f, 1e20f}) {
        scene.insts[1].tile.x = tile;
        model = scene.buildPanelModel(0);
        EXPECT_TRUE(model.aroundValue.empty()) << tile;
        EXPECT_EQ(model.aroundCount, 0) << tile;
    }
}

namespace {

// 300 photos, each with a value of its own in the group column "name", laid out as a sphere.
void fillNamedSwarm(Scene& scene)
{
    constexpr int32_t total = 300;
    scene.tags.columns = {"name"};
    scene.tags.groupable = {"name"};
    scene.photos.resize(total);
    for (int32_t i = 0; i < total; ++i) {
        const std::string file = "p" + std::to_string(i) + ".jpg";
        scene.photos[static_cast<size_t>(i)].path = "/p/" + file;
        scene.tags.rows[file] = {"value " + std::to_string(i)};
    }
    scene.photoCount = total;
    scene.settings.count = total;
    scene.settings.group = "name";
    scene.settings.layout = "sphere";
    scene.settings.drift = 5.0f;
    scene.settings.comfort = false;
    scene.settings.endless = false;
    scene.applyLayout();
    scene.mix = 1.0f;
}

// The instance a full walk over itemPosition finds nearest the eye, and the group value it shows.
int32_t walkedNearest(const Scene& scene)
{
    float best = 1e30f;
    int32_t nearest = -1;
    for (int32_t i = 0; i < scene.instCount; ++i) {
        const Float3 d = scene.itemPosition(i) - scene.eyePos;
        if (dot(d, d) < best) {
            best = dot(d, d);
            nearest = i;
        }
    }
    return nearest;
}

std::string shownValue(const Scene& scene, int32_t instance)
{
    const auto photo = static_cast<size_t>(scene.insts[static_cast<size_t>(instance)].tile.x);
    return scene.tags.value(scene.photos[photo], "name");
}

} // namespace

// The "Around you" value follows every change of where the items are drawn and of where the eye is,
// though fills that see the same placement share one search. Each step changes one input of the
// placement with the eye put where some instance lands after the change while another one was
// nearest before it, so a stale answer shows; then the eye moves onto yet another instance.
TEST(PanelModelFill, AroundYouFollowsEveryChangeOfThePlacement)
{
    const struct
    {
        const char* step;
        std::function<void(Scene&)> before, change;
    } steps[] = {
        {"blend", [](Scene&) {}, [](Scene& s) { s.mix = 0.3f; }},
        {"stagger",
         [](Scene& s) {
             s.mix = 0.5f;
             s.settings.stagger = 0.0f;
         },
         [](Scene& s) { s.settings.stagger = 1.0f; }},
        {"drift time", [](Scene&) {}, [](Scene& s) { s.time += 10.0f; }},
        {"drift amplitude", [](Scene&) {}, [](Scene& s) { s.settings.drift = 10.0f; }},
        {"comfort cap", [](Scene&) {}, [](Scene& s) { s.settings.comfort = true; }},
        {"endless",
         [](Scene& s) {
             s.wrap = {4, 4, 4};
         },
         [](Scene& s) { s.settings.endless = true; }},
        {"wrap box",
         [](Scene& s) {
             s.settings.endless = true;
             s.wrap = {4, 4, 4};
         },
         [](Scene& s) {
             s.wrap = {5, 3, 4};
         }},
        // At a blend of 0 a reshuffled layout keeps every item where it is drawn but for the drift,
        // which ripples a tiled item along its normal by where its new target lies. With the wrap
        // box (unused here) put back, only the count of applied layouts tells the change.
        {"new layout",
         [](Scene& s) {
             s.settings.layout = "cocoon";
             s.applyLayout();
         },
         [](Scene& s) {
             const Float3 wrap = s.wrap;
             s.settings.seed = 2;
             s.applyLayout();
             s.wrap = wrap;
         }},
    };
    for (const auto& st : steps) {
        Scene scene(nullptr, nullptr), changed(nullptr, nullptr);
        for (Scene* s : {&scene, &changed}) {
            fillNamedSwarm(*s);
            st.before(*s);
        }
        st.change(changed);
        bool telling = false;
        for (int32_t k = 0; k < changed.instCount && !telling; ++k) {
            scene.eyePos = changed.eyePos = changed.itemPosition(k);
            telling = walkedNearest(scene) != walkedNearest(changed);
        }
        ASSERT_TRUE(telling) << st.step << " moves no instance far enough";

        EXPECT_EQ(scene.buildPanelModel(0).aroundValue, shownValue(scene, walkedNearest(scene))) << st.step;
        st.change(scene);
        const int32_t after = walkedNearest(scene);
        EXPECT_EQ(scene.buildPanelModel(0).aroundValue, shownValue(scene, after)) << st.step;
        EXPECT_EQ(scene.buildPanelModel(0).aroundValue, shownValue(scene, after))
            << st.step << ", second fill";

        scene.eyePos = scene.itemPosition(after == 0 ? 1 : 0);
        EXPECT_EQ(scene.buildPanelModel(0).aroundValue, shownValue(scene, after == 0 ? 1 : 0))
            << st.step << ", eye moved";
    }
}

TEST(PanelModelFill, AlbumCardFactsSkipUnknownValues)
{
    const struct
    {
        std::vector<std::string> row; // title, artist, year, genre, kind
        const char* title;
        const char* facts;
    } cases[] = {
        {{"Kind of Blue", "Miles Davis", "1959", "Jazz", "Album"}, "Kind of Blue", "1959 · Jazz · Album"},
        {{"", "", "Unknown", "Jazz", "Album"}, "caption", "Jazz · Album"},
        {{"X", "", "Unknown", "Unknown", "Unknown"}, "X", ""},
    };
    for (const auto& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.photos.resize(1);
        scene.photos[0].path = "/m/a.jpg";
        scene.photos[0].caption = "caption";
        scene.tags.columns = {"title", "artist", "year", "genre", "kind"};
        scene.tags.rows = {{"a.jpg", c.row}};
        EXPECT_FALSE(scene.buildPanelModel(0).albumOpen);
        scene.albumPhoto = 0;
        const PanelModel model = scene.buildPanelModel(0);
        EXPECT_TRUE(model.albumOpen);
        EXPECT_EQ(model.albumTitle, c.title);
        EXPECT_EQ(model.albumArtist, c.row[1]);
        EXPECT_EQ(model.albumFacts, c.facts);
        EXPECT_EQ(model.playingIndex, -1);
    }
}

TEST(PanelModelFill, TheScanLineCountsNewAlbumsInTheSingularOnlyForOne)
{
    const std::pair<int32_t, std::string> cases[] = {
        {0, "3 folders, 0 new albums"}, {1, "3 folders, 1 new album"}, {2, "3 folders, 2 new albums"}};
    for (const auto& [added, line] : cases) {
        Scene scene(nullptr, nullptr);
        scene.settings.photoFolder = "/photos";
        scene.musicFolder = "/music";
        scene.albumScanner.collectionFolder = scene.collectionSource();
        ScanStatus status;
        status.running = true;
        status.folders = 3;
        status.added = added;
        scene.albumScanner.setStatus(status);
        const PanelModel model = scene.buildPanelModel(0);
        EXPECT_TRUE(model.scanning) << added;
        EXPECT_EQ(model.scanText, line);
    }
}
