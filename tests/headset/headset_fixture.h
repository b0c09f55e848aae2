// The fixture of the headset tests: a renderer on EGL's surfaceless platform for the session's
// context, the test runtime chosen and reset, a temporary home for the log, and a Headset.
// After each test the runtime must have found nothing a validating runtime would refuse.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "graphics/gfx_fixture.h"
#include "headset/headset.h"
#include "support/temp_home.h"
#include "test_runtime_access.h"

class HeadsetTest : public GfxTest
{
  protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        runtime = testRuntimeState();
        ASSERT_NE(runtime, nullptr) << "the test runtime library could not be loaded";
        runtime->reset();
        home.emplace();
        chooseTestRuntime(environment);
        headset = std::make_unique<Headset>();
    }

    void TearDown() override
    {
        headset.reset();
        if (runtime) {
            for (const std::string& error : runtime->errors)
                ADD_FAILURE() << "the runtime refused: " << error;
            EXPECT_TRUE(runtime->liveTextures.empty()) << "swapchain images left behind";
        }
    }

    HeadsetGraphics graphics() const { return HeadsetGraphics{gfx->device, gfx->config, gfx->context}; }

    // Probes, makes the session and handles the runtime's first events: the session runs, focused.
    void startSession()
    {
        ASSERT_TRUE(headset->probe()) << headset->status;
        ASSERT_TRUE(headset->createSession(graphics())) << headset->status;
        EXPECT_FALSE(headset->pollEvents());
        ASSERT_TRUE(headset->running);
        ASSERT_TRUE(headset->focused);
    }

    // Sets a scripted failure: the next `times` calls of function return result.
    void failNext(const char* function, XrResult result, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            runtime->failures[function].push_back(result);
    }

    int calls(const char* function) const
    {
        const auto found = runtime->counts.find(function);
        return found == runtime->counts.end() ? 0 : found->second;
    }

    TestRuntimeState* runtime = nullptr;
    std::optional<TemporaryHome> home;
    ScopedEnvironment environment;
    std::unique_ptr<Headset> headset;
};
