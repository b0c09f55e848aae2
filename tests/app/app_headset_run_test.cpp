// The real App run in-process on SDL's offscreen driver with the test runtime behind the Khronos
// loader: the session starts, the loop reports VR running, the eyes reach the swapchains in a
// stereo layer, and when the runtime asks the session to exit the program ends cleanly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/app.h"
#include "app/sdl_events.h"
#include "support/temp_home.h"
#include "test_runtime_access.h"

namespace {

// Far more passes than starting a session and drawing a few frames take, even under the sanitizers.
constexpr int64_t passCap = 2000;
// Layered frames to see before the runtime asks the session to end.
constexpr size_t layeredFramesWanted = 6;

class AppHeadsetRun : public SceneHome
{
};

TEST_F(AppHeadsetRun, ReachesVrRunningDrawsIntoTheSwapchainsAndQuitsWhenTheSessionExits)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TestRuntimeState* runtime = testRuntimeState();
    ASSERT_NE(runtime, nullptr);
    runtime->reset();
    ScopedEnvironment environment;
    chooseTestRuntime(environment);

    int64_t passes = 0;
    bool capHit = false;
    bool vrRunningSeen = false;
    bool exitAsked = false;
    int64_t layeredFrames = 0;
    size_t endFramesSeen = 0;
    bool eyeImageDrawn = false;
    int exitCode = -1;
    {
        App app;
        app.afterPass = [&](App& running) {
            ++passes;
            if (passes > passCap && !capHit) {
                capHit = true;
                pushQuit();
                return;
            }
            vrRunningSeen = vrRunningSeen || running.vrWasRunning;
            // Count each ended frame once: a pass need not end a frame of its own.
            const bool frameEnded = runtime->endFrames.size() > endFramesSeen;
            endFramesSeen = runtime->endFrames.size();
            if (!frameEnded || runtime->endFrames.back().layerCount != 1) return;
            ++layeredFrames;
            if (!eyeImageDrawn) {
                // The swarm's background and photos in the released image: not one flat value.
                const RecordedEndFrame& ended = runtime->endFrames.back();
                const int width = running.headset.eyeWidth, height = running.headset.eyeHeight;
                std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
                glPixelStorei(GL_PACK_ALIGNMENT, 4);
                glGetTextureImage(ended.swapchainImages[0], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                  static_cast<GLsizei>(pixels.size()), pixels.data());
                for (size_t i = 0; i < pixels.size(); i += 4)
                    eyeImageDrawn = eyeImageDrawn || pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0;
            }
            if (layeredFrames >= static_cast<int64_t>(layeredFramesWanted) && !exitAsked) {
                exitAsked = true;
                runtime->exitRequested = true;
                runtime->events.push_back(XR_SESSION_STATE_STOPPING);
            }
        };
        exitCode = app.run(false);
        EXPECT_EQ(app.headset.session, XR_NULL_HANDLE);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(capHit) << "the run did not finish within " << passCap << " passes";
    EXPECT_TRUE(vrRunningSeen);
    EXPECT_TRUE(exitAsked);
    EXPECT_TRUE(eyeImageDrawn);
    EXPECT_GE(layeredFrames, static_cast<int64_t>(layeredFramesWanted));
    EXPECT_EQ(runtime->sessionsCreated, 1);
    EXPECT_FALSE(runtime->sessionAlive);
    EXPECT_FALSE(runtime->instanceAlive);
    EXPECT_TRUE(runtime->liveTextures.empty());
    for (const std::string& error : runtime->errors)
        ADD_FAILURE() << "the runtime refused: " << error;
}

} // namespace
