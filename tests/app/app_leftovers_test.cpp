// The real App's start sweeps the screenshot folder for pictures a killed run was saving, also when
// the photo folder lies elsewhere and the screenshots are no collection of it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/sdl_events.h"
#include "support/ended_process.h"
#include "support/loopback_http_server.h"
#include "support/temp_home.h"

namespace {

// Far more passes than one sweep of a small folder takes, even under the sanitizers.
constexpr int64_t passCap = 4000;

class AppLeftovers : public SceneHome
{
};

TEST_F(AppLeftovers, StartSweepsTheScreenshotFolder)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const long ended = endedProcessId();
    ASSERT_GT(ended, 0);
    // A screenshot is written into a temporary file, itself written through one of its own.
    const std::string dead = "Pictures/Nuvra/Pictures of Nuvra/" +
                             temporaryNameOf(temporaryNameOf("nuvra-1.png", ended, 1), ended, 2);
    const std::string live =
        "Pictures/Nuvra/Pictures of Nuvra/" + temporaryNameOf("nuvra-2.png", getpid(), 3);
    home.write(dead, "half a picture");
    home.write(live, "a picture being saved");
    std::filesystem::create_directories(home / "elsewhere");
    home.write("config/Nuvra/settings.ini", "photoFolder=" + (home / "elsewhere") + "\n");

    int64_t passes = 0;
    bool quitting = false;
    {
        App app;
        // No network in tests: the version check asks a closed local port.
        app.versionUrl = "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/nuvra/get/version.txt";
        app.afterPass = [&](App& running) {
            ++passes;
            if (!quitting && (running.scene.temporarySweep.idle() || passes > passCap)) {
                quitting = true;
                pushQuit();
            }
        };
        ASSERT_EQ(app.run(false), 0);
        EXPECT_EQ(app.scene.settings.photoFolder, home / "elsewhere");
    }
    EXPECT_LE(passes, passCap) << "the sweep did not end within " << passCap << " passes";
    EXPECT_FALSE(std::filesystem::exists(home / dead));
    EXPECT_TRUE(std::filesystem::exists(home / live));
}

} // namespace
