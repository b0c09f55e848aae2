// Headset without a runtime: every probe reports that none was found and no session is made.
// The shell's desktop path runs through these operations unchanged.
#include "headset/headset.h"

Headset::~Headset()
{
    destroySession();
}

bool Headset::probe()
{
    if (session) return true;
    status = "No VR runtime found. Install and open the Meta Quest Link app.";
    return false;
}

bool Headset::createSession(void*)
{
    if (session) return true;
    return false;
}

bool Headset::pollEvents()
{
    return false;
}

bool Headset::beginFrame(bool& shouldRender)
{
    shouldRender = false;
    return false;
}

void Headset::submitEye(int32_t, uint32_t) {}

void Headset::endFrame() {}

void Headset::destroySession()
{
    session = nullptr;
    running = false;
    focused = false;
}

void Headset::pulse(int32_t, float, float) {}
