// Headset: the headset layer as the shell sees it: probe, session, frame loop, input and haptics.
// For now it finds no runtime, so it never makes a session and every frame stays on the desktop.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scene/headset_input.h"

// The graphics adapter a headset runtime asks for; unknown compares as "no mismatch".
struct HeadsetAdapterId
{
    std::array<uint8_t, 16> bytes = {};
    bool known = false;
};

// Main thread only, every operation. Never copied.
class Headset
{
  public:
    Headset() = default;
    ~Headset();
    Headset(const Headset&) = delete;
    Headset& operator=(const Headset&) = delete;

    // True when a session exists or a headset with its adapter requirement is known; sets status.
    bool probe();
    // Makes the session on the renderer's device (an EGL display handle here); false on failure.
    bool createSession(void* device);
    // Handles the runtime's events; true when the session is exiting and the program should end.
    bool pollEvents();
    // Begins a headset frame; shouldRender says whether its views are wanted.
    bool beginFrame(bool& shouldRender);
    // Hands one eye's finished image (a GL texture name) to the headset.
    void submitEye(int32_t eye, uint32_t texture);
    void endFrame();
    void destroySession();
    // A controller vibration; nothing without a session.
    void pulse(int32_t hand, float amplitude, float seconds);

    std::string status = "Looking for a headset"; // the panel's headset line while there is no session
    HeadsetAdapterId adapterLuid;                 // the adapter the runtime requires
    void* session = nullptr;                      // null while there is no session
    bool running = false;                         // the session runs (frames are wanted)
    bool focused = false;                         // the session has the input focus
    int32_t eyeWidth = 0;                         // recommended eye image size, pixels
    int32_t eyeHeight = 0;
    HeadsetInput input; // the last frame's head and controllers
};
