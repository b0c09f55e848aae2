// The test runtime's whole state: what it offers, what it was told to fail, what it recorded and
// what it found wrong. The runtime library owns one; tests reach it through the exported
// nuvraTestRuntimeState and change or read it between the application's calls.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "headset/openxr_api.h"

// One suggested binding as the runtime received it, paths turned back into text.
struct RecordedBinding
{
    std::string action; // the action's name
    std::string path;
};

struct RecordedHaptic
{
    std::string hand; // the subaction path
    int64_t duration = 0;
    float frequency = 0;
    float amplitude = 0;
};

// One xrEndFrame as the runtime received it.
struct RecordedEndFrame
{
    uint32_t layerCount = 0;
    uint32_t viewCount = 0;                   // of the first layer, when it is a projection
    uint32_t swapchainImages[2] = {0, 0};     // GL names of the images last released, per view
    XrExtent2Di extents[2] = {};              // the views' sub-image sizes
    XrFovf fovs[2] = {};                      // the views' fields of view
};

// An input the bound actions read: a value per binding path ("/user/hand/left/input/trigger/value").
struct InputValue
{
    float x = 0;
    float y = 0;
};

struct TestRuntimeState
{
    // What the runtime offers.
    std::vector<std::string> extensions = {"XR_KHR_opengl_enable", "XR_MNDX_egl_enable"};
    std::vector<int64_t> formats = {GL_RGBA8, GL_SRGB8_ALPHA8};
    uint32_t viewCount = 2;
    uint32_t eyeWidth = 64, eyeHeight = 48;
    uint32_t imageCount = 3;
    XrFovf fov = {-0.785398163f, 0.785398163f, 0.785398163f, -0.785398163f}; // 90 degrees each way
    XrPosef headPose = {{0, 0, 0, 1}, {0, 1.6f, 0}};
    XrViewStateFlags viewStateFlags = XR_VIEW_STATE_ORIENTATION_VALID_BIT | XR_VIEW_STATE_POSITION_VALID_BIT;
    bool shouldRender = true;
    bool refuseTransferUsage = false; // swapchains with the transfer-destination usage are refused
    std::string growingList;          // the function whose list grows between the count and the fill
    uint32_t growListsBy = 0;         // by this many entries
    bool autoStates = true;           // session states advance as a real runtime's would
    std::string profile = "/interaction_profiles/oculus/touch_controller"; // the controllers in use
    std::map<std::string, InputValue> inputs;                              // by binding path
    XrPosef aimPoses[2] = {{{0, 0, 0, 1}, {-0.2f, 1.3f, -0.3f}}, {{0, 0, 0, 1}, {0.2f, 1.3f, -0.3f}}};
    XrSpaceLocationFlags aimFlags = XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT;

    // Scripted results: the next calls of a function return these, one each, instead of working;
    // XR_SUCCESS lets that call work as usual.
    std::map<std::string, std::deque<XrResult>, std::less<>> failures;
    // Events waiting for xrPollEvent: session states (as numbers) or -1 for instance loss pending.
    std::deque<int32_t> events;

    // What the application did.
    std::vector<const char*> calls;    // function names in call order; reserved so steady frames do not allocate
    std::map<std::string, int, std::less<>> counts; // calls per function
    int instancesCreated = 0;
    int sessionsCreated = 0;
    XrGraphicsBindingEGLMNDX binding = {};
    std::vector<XrSwapchainUsageFlags> swapchainUsages; // per successful xrCreateSwapchain
    std::vector<int64_t> swapchainFormats;
    std::map<std::string, std::vector<RecordedBinding>> bindings; // by profile
    std::vector<RecordedHaptic> haptics;
    std::vector<RecordedEndFrame> endFrames;
    std::vector<std::string> errors; // what a validating runtime would refuse; tests expect none

    // Live objects.
    bool instanceAlive = false;
    bool sessionAlive = false;
    int32_t sessionState = 0;
    bool exitRequested = false;
    bool requirementsAsked = false;
    std::vector<uint32_t> liveTextures; // swapchain images not yet deleted

    // Back to a fresh runtime, with room reserved so recording steady frames does not allocate.
    void reset()
    {
        *this = TestRuntimeState{};
        calls.reserve(1 << 18);
        endFrames.reserve(1 << 14);
        haptics.reserve(1024);
    }
};

// The exported accessor; the runtime library defines it.
extern "C" TestRuntimeState* nuvraTestRuntimeState();
