// The window's mouse on the swarm: what a point of the client area picks, a click that focuses and
// a second click that opens, clicks on empty space, and hovering during a flight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/placed_swarm.h"
#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"
#include "support/temp_home.h"

namespace {

constexpr int32_t width = 800;
constexpr int32_t height = 600;

class Pointer : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        settleSwarm(scene);
        scene.updateCameraBasis(nullptr);
    }
    RecordingGpuSink sink;
    Scene scene{&sink, nullptr};
};

} // namespace

TEST_F(Pointer, PickFindsTheNearestItemUnderTheCursorWithinReach)
{
    struct Case
    {
        const char* name;
        std::vector<Float3> items;
        float x, y;
        int32_t picked;
    };
    // A 0.7 m item 3 m ahead spans 0.35 / 3 / tan 31° of the half height: about 58 pixels.
    const Case cases[] = {
        {"centre", {{0, 0, -3}}, 400, 300, 0},
        {"inside its square", {{0, 0, -3}}, 400, 350, 0},
        {"outside its square", {{0, 0, -3}}, 400, 370, -1},
        {"nearest of two", {{0, 0, -6}, {0, 0, -3}}, 400, 300, 1},
        {"nearer than 0.3 m", {{0, 0, -0.25f}}, 400, 300, -1},
        {"beyond the fog", {{0, 0, -80}}, 400, 300, -1},
        {"behind", {{0, 0, 3}}, 400, 300, -1},
        {"to the right", {{1, 0, -3}}, 400 + 400 * (1.0f / 3.0f) / (0.60086f * 800.0f / 600.0f), 300, 0},
    };
    for (const Case& c : cases) {
        settleSwarm(scene);
        for (const Float3& p : c.items)
            placeItem(scene, p, 0);
        EXPECT_EQ(scene.pick(c.x, c.y, width, height), c.picked) << c.name;
    }
    settleSwarm(scene);
    EXPECT_EQ(scene.pick(400, 300, 0, 0), -1) << "a collapsed window picks nothing, and stays finite";
}

TEST_F(Pointer, ASecondClickOnTheArrivedAtPhotoOpensIt)
{
    struct Case
    {
        const char* name;
        std::string path;
        int32_t sample;
        bool installed, arrived;
        std::vector<std::string> opened;
        std::string status;
    };
    const std::string notice = "That's a sample landscape. Put your photos in /home/someone/Pictures";
    const Case cases[] = {
        {"photo", "/photos/beach.JPG", 0, true, true, {"/photos/beach.JPG"}, ""},
        {"not a picture", "/photos/notes.txt", 0, true, true, {}, ""},
        {"sample landscape", "", 3, true, true, {}, notice},
        {"no opener installed", "/photos/beach.jpg", 0, false, true, {}, ""},
        {"not yet arrived", "/photos/beach.jpg", 0, true, false, {}, ""},
    };
    for (const Case& c : cases) {
        Scene s(&sink, nullptr);
        settleSwarm(s);
        s.settings.photoFolder = "/home/someone/Pictures";
        s.photos.resize(2);
        s.photos[1].path = c.path;
        s.photos[1].sampleIndex = c.sample;
        std::vector<std::string> opened;
        if (c.installed) s.openFile = [&opened](const std::string& path) { opened.push_back(path); };
        placeItem(s, {0, 0, -3}, 1);
        s.updateCameraBasis(nullptr);

        s.select(400, 300, width, height);
        ASSERT_TRUE(s.focusing) << c.name;
        EXPECT_EQ(s.focusIndex, 0);
        EXPECT_EQ(s.hoverIndex, 0);
        EXPECT_TRUE(opened.empty()) << "the first click only focuses";

        // 0.7 m item: the flight ends 1.62 m in front of it, at z = -1.38.
        s.cameraPos = {0, 0, c.arrived ? -1.0f : 0.0f};
        s.updateCameraBasis(nullptr);
        s.select(400, 300, width, height);
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(s.statusText, c.status) << c.name;
        EXPECT_TRUE(s.focusing) << c.name;
    }
}

TEST_F(Pointer, AClickOnEmptySpaceDropsFocusAndHoverAndHoverWaitsForTheFlight)
{
    placeItem(scene, {0, 0, -3}, 0);
    placeItem(scene, {1, 0, -3}, 0);
    scene.select(400, 300, width, height);
    ASSERT_TRUE(scene.focusing);
    scene.hover(10, 10, width, height);
    EXPECT_EQ(scene.hoverIndex, 0) << "the hover stays on the focused item during a flight";

    scene.select(10, 10, width, height);
    EXPECT_FALSE(scene.focusing);
    EXPECT_EQ(scene.hoverIndex, -1);
    scene.hover(400, 300, width, height);
    EXPECT_EQ(scene.hoverIndex, 0);
    scene.hover(10, 10, width, height);
    EXPECT_EQ(scene.hoverIndex, -1);
}

TEST_F(Pointer, AlbumCoversOpenAndCloseTheirAlbum)
{
    scene.tags.columns = {"audio"};
    scene.tags.rows["1.jpg"] = {"/albums/Blue"};
    scene.tags.found = true;
    scene.photos.resize(2);
    scene.photos[0].path = "/m/0.jpg";
    scene.photos[1].path = "/m/1.jpg";
    const int32_t plain = placeItem(scene, {-1, 0, -3}, 0);
    const int32_t cover = placeItem(scene, {0, 0, -3}, 1);
    const float coverX = 400.0f;
    const float plainX = 400.0f - 400.0f * (1.0f / 3.0f) / (0.60086f * 800.0f / 600.0f);
    ASSERT_EQ(scene.pick(plainX, 300, width, height), plain);

    // Without listening a cover is an ordinary photo.
    scene.select(coverX, 300, width, height);
    EXPECT_EQ(scene.albumPhoto, -1);
    EXPECT_EQ(scene.focusIndex, cover);

    scene.canListen = true;
    const auto open = [&] {
        scene.select(coverX, 300, width, height);
        ASSERT_EQ(scene.albumPhoto, 1);
        EXPECT_EQ(scene.albumFolder, "/albums/Blue");
        EXPECT_EQ(scene.focusIndex, cover);
    };
    open();
    scene.select(coverX, 300, width, height);
    EXPECT_EQ(scene.albumPhoto, -1) << "the open album's cover closes it";
    EXPECT_EQ(scene.focusIndex, -1) << "and the camera flies back";

    open();
    scene.select(10, 10, width, height);
    EXPECT_EQ(scene.albumPhoto, -1) << "a click on empty space closes the album first";
    EXPECT_TRUE(scene.focusing);

    open();
    scene.clearFocus();
    EXPECT_EQ(scene.albumPhoto, -1);
    scene.clearFocus();
    EXPECT_FALSE(scene.focusing);
    EXPECT_EQ(scene.hoverIndex, -1);

    open();
    scene.select(plainX, 300, width, height);
    EXPECT_EQ(scene.focusIndex, plain) << "another photo is focused; the album stays open until left";
    EXPECT_EQ(scene.albumPhoto, 1);
}
