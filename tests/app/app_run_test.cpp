// The real App run in-process on SDL's offscreen driver and surfaceless GL: an empty photo folder
// shows sample landscapes, F12 saves a picture of them, and closing ends the run cleanly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/app.h"
#include "app/sdl_events.h"
#include "imaging/photo_decoder.h"
#include "support/loopback_http_server.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Far more passes than loading 256 samples and one screenshot take, even under the sanitizers.
constexpr int64_t passCap = 4000;

class AppRun : public SceneHome
{
};

TEST_F(AppRun, ShowsSamplesForAnEmptyPhotoFolderSavesAScreenshotAndQuits)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The sphere is seen from outside, with the water around and between its photos. The shape
    // the program opens with wraps around the viewer and, once its photos have grown in, covers
    // nearly all of the picture.
    home.write("config/Nuvra/collections/_all.ini", "layout=sphere\n");
    int64_t passes = 0;
    bool capHit = false;
    bool samplesShown = false;
    bool screenshotAsked = false;
    int64_t quitAt = -1;
    int exitCode = -1;
    {
        App app;
        // The version check asks a closed local port instead of the real host: no network in tests.
        app.versionUrl = "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/nuvra/get/version.txt";
        app.afterPass = [&](App& running) {
            ++passes;
            if (passes > passCap && !capHit) {
                capHit = true;
                pushQuit();
                return;
            }
            PhotoLoader& loader = running.loader;
            const bool loaded = loader.listed && loader.total > 0 && loader.done == loader.total &&
                                static_cast<int32_t>(running.scene.photos.size()) == loader.total.load();
            // Taken once the blend into the shape has ended, so how much of the picture the photos
            // cover does not depend on how fast this machine ran the frames.
            if (!samplesShown && loaded && loader.showingSamples && running.scene.mix >= 1.0f) {
                samplesShown = true;
                // Without the panel the picture is the swarm alone, so its flat water can be checked.
                running.panel.visible = false;
                pushKey(SDLK_F12);
                screenshotAsked = true;
            }
            if (screenshotAsked && quitAt < 0 &&
                running.scene.statusText.rfind("Saved a 2,560 x 1,440 picture", 0) == 0) {
                quitAt = passes;
                pushQuit();
            }
        };
        exitCode = app.run(false);
        EXPECT_EQ(app.framesDrawn, passes);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(capHit) << "the run did not finish within " << passCap << " passes";
    EXPECT_TRUE(samplesShown);
    ASSERT_GT(quitAt, 0);

    const fs::path folder = fs::path(home.path) / "Pictures/Nuvra/Pictures of Nuvra";
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(folder))
        pictures.push_back(entry.path());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].extension(), ".png");
    Image picture;
    float aspect = 0;
    ASSERT_TRUE(decodePhoto(pictures[0].string(), 256, 144, picture, aspect));
    EXPECT_NEAR(aspect, 2560.0f / 1440.0f, 1e-3f);
    // The background is one colour; photos drawn over it make many pixels differ from a corner.
    const uint8_t* corner = picture.pixels.data();
    int differing = 0;
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        const int distance = std::abs(picture.pixels[i] - corner[0]) +
                             std::abs(picture.pixels[i + 1] - corner[1]) +
                             std::abs(picture.pixels[i + 2] - corner[2]);
        if (distance > 24) ++differing;
    }
    EXPECT_GT(differing, 256 * 144 / 50) << "the picture is nearly all background";

    // The water behind the swarm, (10, 15, 20), is the one flat colour among the photos, so it is
    // the picture's commonest; with red and blue swapped (RGBA written where the file wants BGRA)
    // it would read (20, 15, 10).
    std::map<uint32_t, int> counts;
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
        ++counts[uint32_t(picture.pixels[i]) << 16 | uint32_t(picture.pixels[i + 1]) << 8 | picture.pixels[i + 2]];
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    const int red = int(commonest->first >> 16), green = int(commonest->first >> 8 & 0xFF),
              blue = int(commonest->first & 0xFF);
    EXPECT_LE(std::abs(red - 10) + std::abs(green - 15) + std::abs(blue - 20), 2)
        << "the commonest colour is " << red << ", " << green << ", " << blue;
}

} // namespace
