// Headset: the OpenXR layer: the probe for a runtime and a head-mounted system, the session on the
// renderer's EGL context with its eye swapchains, the session events, the frame loop, the controller
// actions and haptics. It reaches the runtime only through the Khronos loader.
//
// Index of the implementation files:
//   headset_instance.cpp  construction, the probe, the instance, xrResultText
//   headset_session.cpp   createSession, the session events, destroySession
//   headset_frame.cpp     beginFrame, submitEye, endFrame
//   headset_actions.cpp   the action set and bindings, syncInput, pulse
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/eye_image_copy.h"
#include "headset/openxr_api.h"
#include "scene/headset_input.h"

// The graphics adapter a headset runtime asks for. The OpenGL binding names none, so it stays
// unknown here, and unknown compares as "no mismatch".
struct HeadsetAdapterId
{
    std::array<uint8_t, 16> bytes = {};
    bool known = false;
};

// The renderer's EGL objects the session is bound to.
struct HeadsetGraphics
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr; // may be none: the context was made without a config
    EGLContext context = EGL_NO_CONTEXT;
};

// One eye's swapchain and its images (GL texture names owned by the runtime).
struct EyeSwapchain
{
    XrSwapchain handle = XR_NULL_HANDLE;
    std::vector<XrSwapchainImageOpenGLKHR> images;
    int32_t pendingImage = -1; // acquired but not yet waited for and released; -1 none
    bool released = false;     // an image has been released since the swapchain was made
};

// The runtime extensions the session needs, both required.
inline constexpr const char* eglBindingExtension = "XR_MNDX_egl_enable";
inline constexpr const char* openGlExtension = "XR_KHR_opengl_enable";
// Swapchain formats in order of preference; the runtime's own order does not matter.
inline constexpr int64_t preferredSwapchainFormats[] = {GL_SRGB8_ALPHA8, GL_RGBA8};

// Main thread only, every operation. Never copied.
class Headset
{
  public:
    Headset();
    ~Headset();
    Headset(const Headset&) = delete;
    Headset& operator=(const Headset&) = delete;

    // True when a session exists or a head-mounted system with its graphics requirements is known;
    // otherwise status says why not.
    bool probe();
    // Makes the session on the renderer's EGL context; true when a session exists afterwards.
    bool createSession(const HeadsetGraphics& graphics);
    // Drains the runtime's events; true only when the session reached the exiting state.
    bool pollEvents();
    void destroySession();
    void destroyInstance();

    // Waits for and begins a frame; true when it was begun, so endFrame is due. shouldRender is
    // true only when both eyes were located into input.
    bool beginFrame(bool& shouldRender);
    // Copies one eye's rendered image (a GL texture of eyeWidth x eyeHeight, rows top first) into
    // that eye's swapchain.
    void submitEye(int32_t eye, uint32_t texture);
    // Ends the begun frame, with the eyes' projection layer when it is ready.
    void endFrame();

    // The action set, its actions, bindings and hand spaces; called by createSession.
    void createActions();
    // Reads both controllers at the given time into input.hands.
    void syncInput(XrTime time);
    // One vibration of a controller (hand 0 left, 1 right); nothing unless the session is focused.
    void pulse(int32_t hand, float amplitude, float seconds);

    // Members in the order the record lists them.
    HeadsetInput input; // the per-frame record handed to the Scene
    int32_t eyeWidth = 0;
    int32_t eyeHeight = 0;
    XrInstance instance = XR_NULL_HANDLE;
    XrSystemId systemId = XR_NULL_SYSTEM_ID; // 0 = none found yet
    XrSession session = XR_NULL_HANDLE;
    XrSpace localSpace = XR_NULL_HANDLE;
    int32_t sessionState = 0; // the last XrSessionState the runtime reported
    bool running = false;     // xrBeginSession succeeded and xrEndSession has not been called since
    bool focused = false;     // the last state was focused
    std::string status = "Looking for a headset"; // the panel's headset line while there is no session
    std::string runtimeName;
    HeadsetAdapterId adapterLuid; // the adapter the runtime requires: unknown with OpenGL
    std::array<EyeSwapchain, 2> swapchains;
    int64_t swapchainFormat = 0; // the GL format of both swapchains; 0 = none
    std::vector<XrView> views;   // the located views of the current frame
    XrTime predictedDisplayTime = 0;
    bool frameBegun = false; // xrBeginFrame was called and xrEndFrame is due
    bool layerReady = false; // an eye image was copied into its swapchain this frame
    XrActionSet actionSet = XR_NULL_HANDLE;
    XrAction aim = XR_NULL_HANDLE, swim = XR_NULL_HANDLE, nextShape = XR_NULL_HANDLE, move = XR_NULL_HANDLE,
             cruise = XR_NULL_HANDLE, shuffle = XR_NULL_HANDLE, menu = XR_NULL_HANDLE, haptic = XR_NULL_HANDLE;
    std::array<XrPath, 2> handPaths = {XR_NULL_PATH, XR_NULL_PATH}; // "/user/hand/left", "/user/hand/right"
    std::array<XrSpace, 2> handSpaces = {XR_NULL_HANDLE, XR_NULL_HANDLE};

  private:
    bool readSwapchains();
    XrCompositionLayerProjectionView layerViews[2] = {}; // filled by endFrame, kept to avoid allocation
    EyeImageCopy eyeCopy;                                // framebuffers of the eye copies
};

// Main thread only. The result's name from the runtime when an instance is given and the call
// succeeds, else "XrResult " and the number in decimal.
std::string xrResultText(XrInstance instance, XrResult result);

// Main thread only. Suggests one interaction profile's bindings: each pair is an action and a
// binding path. A refusal is logged; nothing else happens.
void suggestBindings(Headset& headset, const char* profile,
                     const std::vector<std::pair<XrAction, const char*>>& bindings);
