// The main loop's timing rules driven with given times, and the relaunch rule with given adapters.
#include <gtest/gtest.h>

#include "app/loop_schedule.h"

namespace {

struct ProbeStep
{
    double now;
    bool hasSession;
    bool expectProbe;
    bool sessionFails; // the probe's session start fails
};

TEST(LoopSchedule, ProbesAtOnceThenEveryTwoSecondsAndFiveAfterAFailedSession)
{
    const ProbeStep steps[] = {
        {0.0, false, true, false},                              // the first pass probes at once
        {1.0, false, false, false}, {2.0, false, false, false}, // exactly 2 s is not yet more than 2 s
        {2.01, false, true, true},                              // due; its session start fails
        {4.5, false, false, false},                             // a failure waits 5 s, not 2 s
        {7.0, false, false, false}, {7.02, false, true, false},
        {9.5, true, false, false}, // no probes while a session exists
        {20.0, true, false, false}, {20.0, false, true, false},
    };
    LoopSchedule schedule;
    for (const ProbeStep& step : steps) {
        SCOPED_TRACE(step.now);
        EXPECT_EQ(schedule.headsetProbeDue(step.now, step.hasSession), step.expectProbe);
        if (step.sessionFails) schedule.sessionStartFailed(step.now);
    }
}

TEST(LoopSchedule, TimeStepIsCappedAfterAStall)
{
    LoopSchedule schedule;
    schedule.lastTime = 10.0;
    EXPECT_FLOAT_EQ(schedule.timeStep(10.016), 0.016f);
    EXPECT_FLOAT_EQ(schedule.timeStep(13.016), 0.05f); // a 3-second stall moves by 0.05 s only
    EXPECT_FLOAT_EQ(schedule.timeStep(13.026), 0.01f);
}

TEST(LoopSchedule, ReloadFollowsTheLastChangeAndIsDroppedWhileBusy)
{
    LoopSchedule schedule;
    EXPECT_FALSE(schedule.reloadDue(5.0, false)); // no change, no reload
    schedule.folderChanged(1.0);
    schedule.folderChanged(2.0); // a second change restarts the wait
    EXPECT_FALSE(schedule.reloadDue(3.0, false));
    EXPECT_FALSE(schedule.reloadDue(3.5, false));
    EXPECT_TRUE(schedule.reloadDue(3.51, false));
    EXPECT_FALSE(schedule.reloadDue(10.0, false)); // consumed

    schedule.folderChanged(20.0);
    EXPECT_FALSE(schedule.reloadDue(21.6, true));  // due while busy: dropped
    EXPECT_FALSE(schedule.reloadDue(30.0, false)); // and not postponed
}

TEST(LoopSchedule, SharingRetriesEveryFiveSecondsWhileOnAndDown)
{
    LoopSchedule schedule;
    EXPECT_FALSE(schedule.shareRetryDue(6.0, false, false)); // sharing off
    EXPECT_FALSE(schedule.shareRetryDue(6.0, true, true));   // server running
    EXPECT_TRUE(schedule.shareRetryDue(6.0, true, false));
    EXPECT_FALSE(schedule.shareRetryDue(11.0, true, false));
    EXPECT_TRUE(schedule.shareRetryDue(11.01, true, false));
}

TEST(RelaunchRule, RelaunchesAFirstProcessOnceAndWarnsARelaunchedOneOnce)
{
    const std::array<uint8_t, 16> deviceAdapter{1, 2, 3};
    const std::array<uint8_t, 16> otherAdapter{9, 9, 9};
    struct Case
    {
        const char* name;
        bool headsetKnown;
        const std::array<uint8_t, 16>* headset;
        bool relaunched;
        RelaunchAction first;
        RelaunchAction second;
    };
    const Case cases[] = {
        {"same adapter", true, &deviceAdapter, false, RelaunchAction::proceed, RelaunchAction::proceed},
        {"unknown adapter", false, &otherAdapter, false, RelaunchAction::proceed, RelaunchAction::proceed},
        {"first process, other adapter", true, &otherAdapter, false, RelaunchAction::relaunch,
         RelaunchAction::relaunch},
        {"relaunched, other adapter", true, &otherAdapter, true, RelaunchAction::warnAndProceed,
         RelaunchAction::proceed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool warned = false;
        EXPECT_EQ(relaunchRule(deviceAdapter, true, *c.headset, c.headsetKnown, c.relaunched, warned),
                  c.first);
        EXPECT_EQ(relaunchRule(deviceAdapter, true, *c.headset, c.headsetKnown, c.relaunched, warned),
                  c.second);
    }
    bool warned = false;
    EXPECT_EQ(relaunchRule(deviceAdapter, false, otherAdapter, true, false, warned), RelaunchAction::proceed);
}

} // namespace
