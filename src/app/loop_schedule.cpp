// The main loop's timing rules and the relaunch rule as plain decisions on given times and ids,
// so every rule can be driven by tests without a window, a device or a headset.
#include "app/loop_schedule.h"

#include <algorithm>

bool LoopSchedule::headsetProbeDue(double now, bool hasSession)
{
    if (hasSession || now - lastHeadsetProbe <= headsetProbeInterval) return false;
    lastHeadsetProbe = now;
    return true;
}

void LoopSchedule::sessionStartFailed(double now)
{
    lastHeadsetProbe = now + sessionRetryExtra;
}

float LoopSchedule::timeStep(double now)
{
    const float step = static_cast<float>(std::min(now - lastTime, maxTimeStep));
    lastTime = now;
    return step;
}

void LoopSchedule::folderChanged(double now)
{
    lastFolderChange = now;
}

bool LoopSchedule::reloadDue(double now, bool sceneBusy)
{
    if (lastFolderChange <= 0.0 || now - lastFolderChange <= folderReloadDelay) return false;
    lastFolderChange = 0.0;
    return !sceneBusy;
}

bool LoopSchedule::shareRetryDue(double now, bool shareOn, bool serverRunning)
{
    if (!shareOn || serverRunning || now - lastShareRetry <= shareRetryInterval) return false;
    lastShareRetry = now;
    return true;
}

RelaunchAction relaunchRule(const std::array<uint8_t, 16>& deviceAdapter, bool deviceKnown,
                            const std::array<uint8_t, 16>& headsetAdapter, bool headsetKnown, bool relaunched,
                            bool& mismatchWarned)
{
    // An adapter nobody could name cannot be shown to be the wrong one.
    const bool differ = deviceKnown && headsetKnown && deviceAdapter != headsetAdapter;
    if (!differ) return RelaunchAction::proceed;
    if (!relaunched) return RelaunchAction::relaunch;
    if (mismatchWarned) return RelaunchAction::proceed;
    mismatchWarned = true;
    return RelaunchAction::warnAndProceed;
}
