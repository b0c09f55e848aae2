// Passes of the real main loop on an injected clock, with no window or device: the headset probe
// comes at once and then every 2 s, and a stall moves the Scene by at most 0.05 s.
#include <gtest/gtest.h>

#include "app/app.h"
#include "support/temp_home.h"

namespace {

double fakeNow = 0.0;
double fakeClock()
{
    return fakeNow;
}

class AppLoop : public SceneHome
{
};

TEST_F(AppLoop, ProbesOnScheduleAndCapsTheStepOnTheInjectedClock)
{
    App app;
    app.clock = fakeClock;
    app.schedule.lastTime = 100.0;
    struct Pass
    {
        double now;
        double lastProbe; // expected after the pass
        float clockStep;  // expected Scene clock advance of the pass
    };
    const Pass passes[] = {
        {100.0, 100.0, 0.0f},                            // the first pass probes at once
        {100.016, 100.0, 0.016f}, {101.5, 100.0, 0.05f}, // a long frame moves by 0.05 s only
        {102.1, 102.1, 0.05f},                           // 2 s after the last probe
        {105.1, 105.1, 0.05f},                           // a 3-second stall
        {105.11, 105.1, 0.01f},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.now);
        fakeNow = pass.now;
        const float before = app.scene.clock;
        EXPECT_TRUE(app.loopPass());
        EXPECT_DOUBLE_EQ(app.schedule.lastHeadsetProbe, pass.lastProbe);
        EXPECT_NEAR(app.scene.clock - before, pass.clockStep, 1e-4f);
        EXPECT_DOUBLE_EQ(app.schedule.lastTime, pass.now);
    }
    EXPECT_EQ(app.framesDrawn, 6);
}

TEST_F(AppLoop, CloseEndsTheLoopBeforeAnythingElseRuns)
{
    App app;
    app.clock = fakeClock;
    fakeNow = 50.0;
    app.quitRequested = true;
    EXPECT_FALSE(app.loopPass());
    EXPECT_EQ(app.framesDrawn, 0);
    EXPECT_DOUBLE_EQ(app.schedule.lastHeadsetProbe, -10.0);
}

} // namespace

namespace {

TEST(RelaunchedFlag, FoundAnywhereInTheArgumentsAlsoInsideALongerOne)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool relaunched;
    };
    const Case cases[] = {
        {{"nuvra"}, false},
        {{"nuvra", "--relaunched"}, true},
        {{"nuvra", "x", "--relaunched=yes"}, true},
        {{"nuvra", "--relaunch"}, false},
        {{"--relaunched"}, false}, // the program's own name is not an argument
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        std::vector<std::string> copies = c.arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        EXPECT_EQ(hasRelaunchedFlag(static_cast<int>(argv.size()), argv.data()), c.relaunched)
            << c.arguments.back();
    }
}

} // namespace
