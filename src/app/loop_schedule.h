// LoopSchedule: the main loop's timing decisions (headset probes, the time step, the sharing
// retry, the reload after folder changes) and the relaunch rule, kept apart from any window or device.
#pragma once

#include <array>
#include <cstdint>

// Probe every 2 s while there is no session; a failed session start waits 5 s in all.
inline constexpr double headsetProbeInterval = 2.0;
inline constexpr double sessionRetryExtra = 3.0;
// The Scene never moves by more than this per frame, however long the frame took.
inline constexpr double maxTimeStep = 0.05;
// A reload follows this long after the last relevant folder change.
inline constexpr double folderReloadDelay = 1.5;
// While sharing is on but the server is down, it is tried again this often.
inline constexpr double shareRetryInterval = 5.0;

// Main thread only. Times are seconds on the loop's clock.
struct LoopSchedule
{
    double lastTime = 0.0;           // time of the previous pass
    double lastHeadsetProbe = -10.0; // -10 makes the first pass probe at once
    double lastFolderChange = 0.0;   // last relevant change not yet reloaded; 0 means none
    double lastShareRetry = 0.0;     // time of the last sharing retry

    // True (and the probe time taken) when a probe is due: no session and more than 2 s since the last.
    bool headsetProbeDue(double now, bool hasSession);
    // A session start failed at now: the next probe comes 5 s later instead of 2 s.
    void sessionStartFailed(double now);
    // The pass's time step, at most 0.05 s; lastTime moves on to now.
    float timeStep(double now);
    // A relevant folder change was seen: the reload wait starts again.
    void folderChanged(double now);
    // True when the reload falls due now and the Scene is not busy; a due reload is consumed
    // either way, so one that meets a busy Scene is dropped rather than postponed.
    bool reloadDue(double now, bool sceneBusy);
    // True (and the retry time taken) when sharing is on, the server is down and 5 s have passed.
    bool shareRetryDue(double now, bool shareOn, bool serverRunning);
};

// What a probe that found a headset asks of the loop.
enum class RelaunchAction
{
    proceed,        // same adapter (or unknown): go on to the session
    relaunch,       // a first process on the wrong adapter: save, start again, leave the loop
    warnAndProceed, // a relaunched process still on the wrong adapter, first time: log, then go on
};

// Any thread. The relaunch rule for one probe. Adapters differ only when both are known and their
// bytes differ. mismatchWarned is set by the one warnAndProceed answer and quiets later ones.
RelaunchAction relaunchRule(const std::array<uint8_t, 16>& deviceAdapter, bool deviceKnown,
                            const std::array<uint8_t, 16>& headsetAdapter, bool headsetKnown, bool relaunched,
                            bool& mismatchWarned);
