// The probe, the session and its events through the real loader and the test runtime: each
// failure's status text, the format and usage choices, and the session's life from ready to exiting.
#include "headset_fixture.h"

#include <stdlib.h>

#include <functional>
#include <optional>

namespace {

class HeadsetSession : public HeadsetTest
{
};

TEST_F(HeadsetSession, NoRuntimeManifestSaysNoRuntimeWasFound)
{
    ScopedEnvironment missing;
    chooseTestRuntime(missing, false);
    EXPECT_FALSE(headset->probe());
    EXPECT_EQ(headset->status, "No VR runtime found. Install and start an OpenXR runtime.");
    EXPECT_EQ(headset->instance, XR_NULL_HANDLE);
    EXPECT_FALSE(headset->adapterLuid.known);
}

TEST_F(HeadsetSession, EachFailureGivesItsStatusText)
{
    struct Case
    {
        const char* name;
        std::function<void(HeadsetTest&, TestRuntimeState&)> arrange;
        bool throughSession; // the failure comes from createSession rather than the probe
        const char* status;
        int instancesAfterRetry; // instances made once a second probe has run
        bool listsChanged = false; // the runtime's extension list was changed under the loader
    };
    const auto fail = [](const char* function, XrResult result, int times = 1) {
        return [=](HeadsetTest&, TestRuntimeState& runtime) {
            for (int i = 0; i < times; ++i)
                runtime.failures[function].push_back(result);
        };
    };
    const Case cases[] = {
        {"extensions missing", [](HeadsetTest&, TestRuntimeState& r) { r.extensions = {"XR_KHR_opengl_enable"}; },
         false, "The VR runtime doesn't support XR_MNDX_egl_enable and XR_KHR_opengl_enable.", 0, true},
        {"runtime not running", fail("xrCreateInstance", XR_ERROR_RUNTIME_UNAVAILABLE), false,
         "The VR runtime isn't running. Start your OpenXR runtime.", 1},
        {"other instance failure", fail("xrCreateInstance", XR_ERROR_INITIALIZATION_FAILED), false,
         "Couldn't start OpenXR (-6).", 1},
        {"no head-mounted display", fail("xrGetSystem", XR_ERROR_FORM_FACTOR_UNAVAILABLE), false,
         "Put on your Quest and connect it to your OpenXR runtime.", 1},
        {"instance lost", fail("xrGetSystem", XR_ERROR_INSTANCE_LOST), false,
         "Headset not ready (XR_ERROR_INSTANCE_LOST).", 2},
        {"runtime failure", fail("xrGetSystem", XR_ERROR_RUNTIME_FAILURE), false,
         "Headset not ready (XR_ERROR_RUNTIME_FAILURE).", 2},
        {"other system failure", fail("xrGetSystem", XR_ERROR_OUT_OF_MEMORY), false,
         "Headset not ready (XR_ERROR_OUT_OF_MEMORY).", 1},
        {"no graphics requirements", fail("xrGetOpenGLGraphicsRequirementsKHR", XR_ERROR_RUNTIME_FAILURE), false,
         "Headset graphics requirements unavailable.", 1},
        {"session refused", fail("xrCreateSession", XR_ERROR_LIMIT_REACHED), true,
         "Couldn't start VR: XR_ERROR_LIMIT_REACHED", 1},
        {"session system invalid", fail("xrCreateSession", XR_ERROR_SYSTEM_INVALID), true,
         "Couldn't start VR: XR_ERROR_SYSTEM_INVALID", 2},
        {"one view", [](HeadsetTest&, TestRuntimeState& r) { r.viewCount = 1; }, true, "Headset has no stereo view.",
         1},
        {"view list grows", [](HeadsetTest&, TestRuntimeState& r) {
             r.growingList = "xrEnumerateViewConfigurationViews";
             r.growListsBy = 1;
         }, true,
         "Headset has no stereo view.", 1},
        {"no RGBA format", [](HeadsetTest&, TestRuntimeState& r) { r.formats = {GL_RGB10_A2}; }, true,
         "Headset has no RGBA swapchain format.", 1},
        {"swapchain refused twice", fail("xrCreateSwapchain", XR_ERROR_OUT_OF_MEMORY, 2), true,
         "Couldn't create eye images: XR_ERROR_OUT_OF_MEMORY", 1},
        {"swapchain images unreadable", fail("xrEnumerateSwapchainImages", XR_ERROR_RUNTIME_FAILURE), true,
         "Couldn't create eye images: XR_ERROR_RUNTIME_FAILURE", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime->reset();
        headset = std::make_unique<Headset>();
        c.arrange(*this, *runtime);
        bool done = headset->probe();
        if (c.throughSession) {
            ASSERT_TRUE(done) << headset->status;
            done = headset->createSession(graphics());
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(headset->status, c.status);
        EXPECT_EQ(headset->session, XR_NULL_HANDLE);
        EXPECT_FALSE(runtime->sessionAlive);
        headset->probe();
        EXPECT_EQ(runtime->instancesCreated, c.instancesAfterRetry);
        headset.reset();
        EXPECT_FALSE(runtime->instanceAlive);
        EXPECT_TRUE(runtime->liveTextures.empty());
        EXPECT_TRUE(runtime->errors.empty()) << runtime->errors.front();
        if (c.listsChanged) {
            // The loader keeps the extension list it read when it loaded the runtime until an
            // instance attempt unloads it; a real runtime's list does not change while loaded.
            runtime->reset();
            Headset{}.probe();
        }
    }
}

TEST(HeadsetLoaderMessages, QuietUnlessTheUserAskedForThem)
{
    struct Case
    {
        std::optional<std::string> before;
        std::string after;
    };
    const Case cases[] = {{std::nullopt, "none"}, {std::string("all"), "all"}, {std::string(""), ""}};
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        environment.set("XR_LOADER_DEBUG", c.before);
        const Headset headset;
        const char* value = getenv("XR_LOADER_DEBUG");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value, c.after);
    }
}

TEST_F(HeadsetSession, ResultTextNamesTheResultOnlyWithAnInstance)
{
    EXPECT_EQ(xrResultText(XR_NULL_HANDLE, XR_ERROR_RUNTIME_FAILURE), "XrResult -2");
    ASSERT_TRUE(headset->probe());
    EXPECT_EQ(xrResultText(headset->instance, XR_ERROR_RUNTIME_FAILURE), "XR_ERROR_RUNTIME_FAILURE");
}

TEST_F(HeadsetSession, ProbeFindsTheHeadsetWithAnUnknownAdapter)
{
    ASSERT_TRUE(headset->probe());
    EXPECT_EQ(headset->status, "Headset found: Test Headset");
    EXPECT_EQ(headset->runtimeName, "Nuvra test runtime");
    EXPECT_FALSE(headset->adapterLuid.known);
    // A known system is not asked for again.
    EXPECT_TRUE(headset->probe());
    EXPECT_EQ(calls("xrGetSystem"), 1);
    EXPECT_EQ(calls("xrCreateInstance"), 1);
}

TEST_F(HeadsetSession, SessionBindsTheRenderersContextAndPrefersTheSrgbFormat)
{
    runtime->formats = {GL_RGBA8, GL_SRGB8_ALPHA8};
    ASSERT_TRUE(headset->probe());
    ASSERT_TRUE(headset->createSession(graphics())) << headset->status;
    EXPECT_EQ(headset->status, "Starting in the headset");
    EXPECT_EQ(runtime->binding.display, gfx->device);
    EXPECT_EQ(runtime->binding.context, gfx->context);
    EXPECT_EQ(headset->swapchainFormat, GL_SRGB8_ALPHA8);
    EXPECT_EQ(runtime->swapchainFormats, (std::vector<int64_t>{GL_SRGB8_ALPHA8, GL_SRGB8_ALPHA8}));
    EXPECT_EQ(headset->eyeWidth, 64);
    EXPECT_EQ(headset->eyeHeight, 48);
    EXPECT_EQ(headset->views.size(), 2u);
    for (const EyeSwapchain& eye : headset->swapchains)
        EXPECT_EQ(eye.images.size(), 3u);
    const XrSwapchainUsageFlags full = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT |
                                       XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
    EXPECT_EQ(runtime->swapchainUsages, (std::vector<XrSwapchainUsageFlags>{full, full}));
    // A second call finds the session.
    EXPECT_TRUE(headset->createSession(graphics()));
    EXPECT_EQ(runtime->sessionsCreated, 1);
}

TEST_F(HeadsetSession, RefusedTransferUsageIsRetriedWithout)
{
    runtime->refuseTransferUsage = true;
    ASSERT_TRUE(headset->probe());
    ASSERT_TRUE(headset->createSession(graphics())) << headset->status;
    const XrSwapchainUsageFlags plain = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
    EXPECT_EQ(runtime->swapchainUsages, (std::vector<XrSwapchainUsageFlags>{plain, plain}));
    EXPECT_EQ(calls("xrCreateSwapchain"), 4);
}

TEST_F(HeadsetSession, ReadyRunsStoppingPausesLossPendingProbesAgainExitingQuits)
{
    startSession();
    EXPECT_EQ(headset->status, "In the headset");
    EXPECT_EQ(headset->sessionState, XR_SESSION_STATE_FOCUSED);

    runtime->events.push_back(XR_SESSION_STATE_STOPPING);
    EXPECT_FALSE(headset->pollEvents());
    EXPECT_FALSE(headset->running);
    EXPECT_FALSE(headset->focused);
    EXPECT_NE(headset->session, XR_NULL_HANDLE);
    EXPECT_EQ(headset->status, "Paused in the headset");
    EXPECT_EQ(calls("xrEndSession"), 1);
    // Ready again (the runtime also reported idle after the end): running once more.
    runtime->events.push_back(XR_SESSION_STATE_READY);
    EXPECT_FALSE(headset->pollEvents());
    EXPECT_TRUE(headset->running);

    runtime->events.push_back(XR_SESSION_STATE_LOSS_PENDING);
    runtime->events.push_back(XR_SESSION_STATE_FOCUSED); // left for the next pass
    EXPECT_FALSE(headset->pollEvents());
    EXPECT_EQ(headset->session, XR_NULL_HANDLE);
    EXPECT_EQ(headset->systemId, XR_NULL_SYSTEM_ID);
    EXPECT_FALSE(headset->running);
    EXPECT_EQ(headset->status, "Headset disconnected. Connect it to your OpenXR runtime again to continue.");
    EXPECT_EQ(runtime->events.size(), 1u);
    runtime->events.clear();

    // The next probe finds the system anew on the same instance, and a new session starts.
    startSession();
    EXPECT_EQ(calls("xrGetSystem"), 2);
    EXPECT_EQ(runtime->instancesCreated, 1);
    EXPECT_EQ(runtime->sessionsCreated, 2);

    runtime->events.push_back(XR_SESSION_STATE_EXITING);
    EXPECT_TRUE(headset->pollEvents());
    EXPECT_EQ(headset->session, XR_NULL_HANDLE);
    EXPECT_FALSE(runtime->sessionAlive);
}

TEST_F(HeadsetSession, InstanceLossPendingDropsSessionAndInstance)
{
    startSession();
    runtime->events.push_back(-1);
    EXPECT_FALSE(headset->pollEvents());
    EXPECT_EQ(headset->status, "The VR runtime stopped. Waiting for it to come back.");
    EXPECT_EQ(headset->session, XR_NULL_HANDLE);
    EXPECT_EQ(headset->instance, XR_NULL_HANDLE);
    EXPECT_EQ(headset->actionSet, XR_NULL_HANDLE);
    EXPECT_FALSE(runtime->instanceAlive);
    // The runtime is back: everything is rebuilt, actions included.
    startSession();
    EXPECT_EQ(runtime->instancesCreated, 2);
    EXPECT_EQ(calls("xrCreateActionSet"), 2);
}

} // namespace
