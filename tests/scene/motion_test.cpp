// Moving the viewer, scripted with time steps and keys: the layout blend, drift time and cruising,
// key speeds, the window's turn toward a focused item, flights, the jump fade, straying from an
// album, the slow-down and bump near photos, mouse look, the wheel and the headset session edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "scene/camera_math.h"
#include "scene/placed_swarm.h"
#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"
#include "support/temp_home.h"

namespace {

constexpr float tolerance = 1e-4f;

void expectNear(Float3 actual, Float3 expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

float length(Float3 v)
{
    return std::sqrt(dot(v, v));
}

bool finite(Float3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class Motion : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        settleSwarm(scene);
    }
    RecordingGpuSink sink;
    Scene scene{&sink, nullptr};
};

} // namespace

TEST_F(Motion, LayoutBlendTakesAtLeastATenthOfASecond)
{
    struct Case
    {
        float morph;
        double mixStart, now;
        float mix;
    };
    const Case cases[] = {
        {0.0f, 10.0, 10.05, 0.5f}, {-3.0f, 10.0, 10.05, 0.5f}, {0.05f, 10.0, 10.05, 0.5f},
        {2.0f, 10.0, 10.5, 0.25f}, {2.0f, 10.0, 13.0, 1.0f},   {1.8f, -1e9, 0.0, 1.0f},
    };
    for (const Case& c : cases) {
        scene.settings.morph = c.morph;
        scene.mixStart = c.mixStart;
        scene.move(c.now, 0.016f, nullptr, {});
        EXPECT_FLOAT_EQ(scene.mix, c.mix) << "morph " << c.morph << " now " << c.now;
    }
}

TEST_F(Motion, StillStopsDriftTimeAndCruiseButNotClockKeysOrFlights)
{
    struct Case
    {
        bool still, comfort;
        float driftTime;
    };
    // Two steps of 0.05 s at drift speed 2: 0.2 s of drift time, half of it with comfort on.
    const Case cases[] = {{false, false, 0.2f}, {false, true, 0.1f}, {true, false, 0.0f}, {true, true, 0.0f}};
    for (const Case& c : cases) {
        Scene s(&sink, nullptr);
        settleSwarm(s);
        s.settings.still = c.still;
        s.settings.comfort = c.comfort;
        s.settings.driftSpeed = 2.0f;
        s.settings.cruise = 2.0f;
        s.move(1.0, 0.05f, nullptr, {});
        s.move(1.05, 0.05f, nullptr, {});
        EXPECT_NEAR(s.time, c.driftTime, 1e-6f);
        EXPECT_NEAR(s.clock, 0.1f, 1e-6f);
        // Cruising swims forward (-z) only while still is off.
        EXPECT_EQ(s.cameraPos.z < 0.0f, !c.still);

        MoveKeys up;
        up.up = true;
        s.move(1.1, 0.05f, nullptr, up);
        EXPECT_GT(s.cameraPos.y, 0.0f) << "keys move even when still";
    }
}

TEST_F(Motion, KeysSwimAtTheirSpeedInTheNormalisedDirection)
{
    struct Case
    {
        MoveKeys keys;
        float speed;
        Float3 direction;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {{.forward = true}, 3.5f, {0, 0, -1}},
        {{.forward = true, .right = true}, 3.5f, {r, 0, -r}},
        {{.forward = true, .right = true, .fast = true}, 10.0f, {r, 0, -r}},
        {{.left = true, .down = true, .fast = true}, 10.0f, {-r, -r, 0}},
        {{.forward = true, .back = true}, 0.0f, {0, 0, 0}},
    };
    const float dt = 0.05f;
    for (const Case& c : cases) {
        scene.velocity = {};
        scene.cameraPos = {};
        scene.move(2.0, dt, nullptr, c.keys);
        // One step of easing from rest toward the key velocity.
        expectNear(scene.velocity, c.direction * (c.speed * (1.0f - std::exp(-2.5f * dt))));
    }
}

TEST_F(Motion, OpposingKeysKeepAFocusFlightAndAnyKeyEndsIt)
{
    const int32_t item = placeItem(scene, {0, 0, -6}, 0);
    scene.focusItem(item, false);
    scene.move(1.0, 0.05f, nullptr, {.forward = true, .back = true});
    EXPECT_TRUE(scene.focusing);
    scene.move(1.05, 0.05f, nullptr, {.up = true});
    EXPECT_FALSE(scene.focusing);
}

TEST_F(Motion, WindowTurnsTowardTheFocusTheShortWayRound)
{
    scene.focusing = true;
    scene.focusIndex = 0;
    scene.focusTarget = {};
    scene.cameraPos = {};
    // Target yaw atan2(-d.x, -d.z) of d = (sin 10°, 0, cos 10°) is -170°; from 170° the short way is +20°.
    const float a10 = 10.0f * degreesToRadians;
    scene.lookTarget = {std::sin(a10), std::tan(a10), std::cos(a10)};
    scene.yaw = 170.0f;
    scene.pitch = 0.0f;
    const float dt = 0.05f;
    scene.move(1.0, dt, nullptr, {});
    const float a = 1.0f - std::exp(-3.0f * dt);
    EXPECT_NEAR(scene.yaw, 170.0f + 20.0f * a, 1e-3f);
    EXPECT_NEAR(scene.pitch, 10.0f * a, 1e-3f);

    // After a mouse drag the flight goes on but no longer turns the view.
    scene.look(0.0f, 0.0f, true);
    const float yaw = scene.yaw;
    scene.move(1.05, dt, nullptr, {});
    EXPECT_EQ(scene.yaw, yaw);
    EXPECT_TRUE(scene.focusing);
}

TEST_F(Motion, FlightToAPointEndsNearItAndAFlightToAnItemHolds)
{
    scene.focusing = true;
    scene.focusIndex = -1;
    scene.focusTarget = {0, 0, -2};
    int steps = 0;
    while (scene.focusing && steps < 200) {
        scene.move(1.0 + steps * 0.05, 0.05f, nullptr, {});
        ++steps;
    }
    ASSERT_LT(steps, 200);
    EXPECT_LT(length(scene.cameraPos - Float3{0, 0, -2}), 0.03f);
    expectNear(scene.velocity, {0, 0, 0}, 0.0f);

    const int32_t item = placeItem(scene, {0, 0, -8}, 0);
    scene.focusItem(item, false);
    for (int i = 0; i < 300; ++i)
        scene.move(20.0 + i * 0.05, 0.05f, nullptr, {});
    EXPECT_TRUE(scene.focusing);
    // 0.7 m item: the camera waits 0.7 x 1.6 + 0.5 m in front of it.
    expectNear(scene.cameraPos, {0, 0, -8 + 1.62f}, 1e-3f);
}

TEST_F(Motion, AZeroTimeStepStaysFinite)
{
    const int32_t item = placeItem(scene, {0, 0, -4}, 0);
    scene.settings.membrane = 0.9f;
    scene.focusItem(item, false);
    scene.move(1.0, 0.0f, nullptr, {});
    EXPECT_TRUE(finite(scene.velocity));
    EXPECT_TRUE(finite(scene.cameraPos));
    EXPECT_TRUE(std::isfinite(scene.mix) && std::isfinite(scene.vignette) && std::isfinite(scene.fade));

    scene.focusing = false;
    scene.move(1.0, 0.0f, nullptr, {.forward = true});
    EXPECT_TRUE(finite(scene.velocity));
    EXPECT_TRUE(finite(scene.cameraPos));
}

TEST_F(Motion, JumpGoesBlackHoldsStillThenPlacesAndClears)
{
    const int32_t item = placeItem(scene, {0, 0, -5}, 0);
    // Still moving when the jump starts; no cruise to swim on after it.
    scene.velocity = {0, 0, -1};
    scene.focusItem(item, true);
    EXPECT_FALSE(scene.focusing);
    const Float3 target{0, 0, -5 + 1.62f};
    expectNear(scene.teleportTarget, target);

    // Fading out over 0.15 s: the camera does not move until it jumps.
    scene.move(1.0, 0.05f, nullptr, {});
    scene.move(1.05, 0.05f, nullptr, {});
    expectNear(scene.cameraPos, {0, 0, 0}, 0.0f);
    EXPECT_NEAR(scene.fade, 2.0f / 3.0f, 1e-5f);
    scene.move(1.1, 0.05f, nullptr, {});
    EXPECT_EQ(scene.fade, 1.0f);
    EXPECT_TRUE(scene.teleportJumped);
    expectNear(scene.cameraPos, target);
    expectNear(scene.velocity, {0, 0, 0}, 0.0f);

    // Clearing over 0.25 s.
    for (int i = 0; i < 4; ++i)
        scene.move(1.15 + i * 0.05, 0.05f, nullptr, {});
    EXPECT_NEAR(scene.fade, 0.2f, 1e-5f);
    EXPECT_TRUE(scene.teleporting);
    scene.move(1.35, 0.05f, nullptr, {});
    EXPECT_EQ(scene.fade, 0.0f);
    EXPECT_FALSE(scene.teleporting);
    EXPECT_FALSE(scene.teleportJumped);
}

TEST_F(Motion, AnOpenAlbumIsLetGoOnlyWhenSwimmingAwayFromIt)
{
    struct Case
    {
        Float3 camera;
        bool flying;
        bool kept;
    };
    const Case cases[] = {
        {{0, 0, 2.4f}, false, true}, {{0, 0, 2.6f}, false, false}, {{0, 0, 2.6f}, true, true}};
    for (const Case& c : cases) {
        scene.albumPhoto = 4;
        scene.albumFolder = "Album";
        scene.albumViewPoint = {};
        scene.cameraPos = c.camera;
        scene.velocity = {};
        scene.focusing = c.flying;
        scene.focusIndex = -1;
        scene.focusTarget = c.camera;
        scene.move(1.0, 0.0f, nullptr, {});
        EXPECT_EQ(scene.albumPhoto, c.kept ? 4 : -1);
        EXPECT_EQ(scene.albumFolder.empty(), !c.kept);
    }
}

TEST_F(Motion, BumpNeedsMembraneSpeedEntryAndAnExpiredCooldown)
{
    struct Case
    {
        const char* name;
        float membrane, speed, cooldown;
        bool wasActive, inHeadset, comfort;
        float amplitude; // 0: no bump
    };
    // The eye sits 0.1 m from a 0.7 m item's edge (centre 0.45 m ahead).
    const Case cases[] = {
        {"desktop", 0.9f, 1.0f, 0.0f, false, false, true, 0.22f},
        {"fast is capped", 0.45f, 6.0f, 0.0f, false, false, false, 0.25f},
        {"headset comfort halves", 0.9f, 1.0f, 0.0f, false, true, true, 0.11f},
        {"headset without comfort", 0.9f, 1.0f, 0.0f, false, true, false, 0.22f},
        {"membrane off", 0.0f, 1.0f, 0.0f, false, false, false, 0.0f},
        {"too slow", 0.9f, 0.25f, 0.0f, false, false, false, 0.0f},
        {"cooling down", 0.9f, 1.0f, 0.5f, false, false, false, 0.0f},
        {"already inside", 0.9f, 1.0f, 0.0f, true, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        Scene s(&sink, nullptr);
        settleSwarm(s);
        placeItem(s, {0, 0, -0.45f}, 0);
        std::vector<std::pair<int32_t, float>> pulses;
        s.hapticPulse = [&pulses](int32_t hand, float amplitude, float seconds) {
            pulses.push_back({hand, amplitude});
            EXPECT_FLOAT_EQ(seconds, 0.07f);
        };
        s.settings.membrane = c.membrane;
        s.settings.comfort = c.comfort;
        s.velocity = {0, 0, -c.speed};
        s.bumpCooldown = c.cooldown;
        s.bumpActive = c.wasActive;
        s.clock = 7.0f;
        // dt 0 leaves the slow-down out, so the speed is the one given.
        s.proximity(0.0f, c.inHeadset);
        if (c.amplitude == 0.0f) {
            EXPECT_EQ(s.popT, -99.0f) << c.name;
            EXPECT_TRUE(pulses.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(s.popT, 7.0f) << c.name;
        EXPECT_NEAR(s.popAmp, c.amplitude, 1e-6f) << c.name;
        EXPECT_FLOAT_EQ(s.bumpCooldown, 0.9f) << c.name;
        using Pulses = std::vector<std::pair<int32_t, float>>;
        const Pulses expected = c.inHeadset ? Pulses{{0, 0.7f}, {1, 0.7f}} : Pulses{};
        EXPECT_EQ(pulses, expected) << c.name;
    }
    Scene off(&sink, nullptr);
    off.settings.membrane = 0.0f;
    off.nearestDistance = 0.0f;
    off.proximity(0.1f, false);
    EXPECT_EQ(off.nearestDistance, 1e9f);
}

TEST_F(Motion, ASecondBumpNeedsLeavingTheZoneAndWaitingOutTheCooldown)
{
    placeItem(scene, {0, 0, -0.45f}, 0);
    scene.settings.membrane = 0.9f;
    scene.velocity = {0, 0, -1};
    const auto check = [this](Float3 eye, float dt) {
        scene.eyePos = eye;
        scene.proximityFrame = 0; // measure now, not in two frames
        scene.velocity = {0, 0, -1};
        scene.proximity(dt, false);
        return scene.popT;
    };
    scene.clock = 1.0f;
    EXPECT_EQ(check({}, 0.0f), 1.0f);
    scene.clock = 3.0f;
    EXPECT_EQ(check({}, 2.0f), 1.0f) << "still inside the zone";
    EXPECT_EQ(check({0, 0, 1}, 0.0f), 1.0f) << "left the zone";
    scene.bumpCooldown = 0.5f;
    EXPECT_EQ(check({}, 0.0f), 1.0f) << "back in, but cooling down";
    EXPECT_EQ(check({0, 0, 1}, 0.0f), 1.0f);
    EXPECT_EQ(check({}, 0.5f), 3.0f) << "back in after the cooldown";
}

TEST_F(Motion, NearnessIsMeasuredEveryThirdCallAndSlowsTheViewer)
{
    placeItem(scene, {0, 0, -2.35f}, 0);
    scene.settings.membrane = 0.8f;
    scene.bumpCooldown = 10.0f;
    scene.velocity = {0, 0, -1};
    scene.proximity(0.05f, false);
    EXPECT_NEAR(scene.nearestDistance, 2.0f, 1e-5f);
    // c = 1 - 2 / 3 = 1/3; s = 0.05 x 2.2 x 0.8 x 1/9.
    EXPECT_NEAR(scene.velocity.z, -(1.0f - 0.05f * 2.2f * 0.8f / 9.0f), 1e-6f);

    scene.eyePos = {0, 0, -1};
    scene.proximity(0.0f, false);
    scene.proximity(0.0f, false);
    EXPECT_NEAR(scene.nearestDistance, 2.0f, 1e-5f) << "between measurements the last one stands";
    scene.proximity(0.0f, false);
    EXPECT_NEAR(scene.nearestDistance, 1.0f, 1e-5f);
}

TEST_F(Motion, TheNearnessSearchWalkedInThirdsFindsTheNearestOfAllInstances)
{
    // Nine items of 0.7 m in a row ahead of the eye; one is moved close between measurements, in
    // the first or the last third, or tied by a later one (the earlier instance must win).
    struct Case
    {
        const char* name;
        int32_t nearest;   // the instance moved to 1.35 m
        int32_t tiedLater; // a later instance moved to the same distance, -1 none
        bool countChanges; // an item is added between the thirds
        float expected;    // nearestDistance after the measuring call
    };
    const Case cases[] = {
        {"nearest in the first third", 1, -1, false, 1.0f},
        {"nearest in the last third", 7, -1, false, 1.0f},
        {"a tie keeps the earlier", 2, 8, false, 1.0f},
        {"a new count walks everything", 4, -1, true, 0.5f},
    };
    for (const Case& c : cases) {
        Scene s(&sink, nullptr);
        settleSwarm(s);
        for (int32_t i = 0; i < 9; ++i)
            placeItem(s, {0, 0, -5.0f - static_cast<float>(i)}, i);
        s.settings.membrane = 0.8f;
        s.bumpCooldown = 10.0f;
        s.proximity(0.0f, false);
        EXPECT_NEAR(s.nearestDistance, 4.65f, 1e-5f) << c.name;
        s.insts[static_cast<size_t>(c.nearest)].to.z = -1.35f;
        if (c.tiedLater >= 0) {
            // Larger, so it would leave a gap of 0.85 m were it taken.
            Inst& later = s.insts[static_cast<size_t>(c.tiedLater)];
            later.to.z = -1.35f;
            later.nfrom.w = later.nto.w = 1.0f;
        }
        s.proximity(0.0f, false);
        if (c.countChanges) placeItem(s, {0, 0, -0.85f}, 9);
        s.proximity(0.0f, false);
        EXPECT_NEAR(s.nearestDistance, 4.65f, 1e-5f) << c.name << ": the last measurement stands";
        s.proximity(0.0f, false);
        EXPECT_NEAR(s.nearestDistance, c.expected, 1e-5f) << c.name;
    }
}

TEST_F(Motion, CruiseInTheHeadsetWithComfortIsCapped)
{
    struct Case
    {
        bool headset, comfort;
        float speed;
    };
    const Case cases[] = {{false, true, 2.0f}, {true, false, 2.0f}, {true, true, 0.5f}};
    const HeadsetInput input;
    const float dt = 0.05f;
    for (const Case& c : cases) {
        scene.settings.cruise = 2.0f;
        scene.settings.comfort = c.comfort;
        scene.velocity = {};
        scene.focusing = false;
        scene.move(1.0, dt, c.headset ? &input : nullptr, {});
        EXPECT_NEAR(length(scene.velocity), c.speed * (1.0f - std::exp(-2.5f * dt)), 1e-5f);
    }
}

TEST_F(Motion, VignetteDarkensFastAndClearsSlowly)
{
    HeadsetInput input;
    scene.settings.comfort = true;
    scene.settings.cruise = 0.0f;
    scene.headsetPanelShown = false;
    const float dt = 0.05f;
    // Dolly pushes bring the speed to 3 m/s before each step's easing.
    scene.dolly(3.0f / 1.2f);
    const float speed = 3.0f * std::exp(-2.5f * dt);
    scene.move(1.0, dt, &input, {});
    const float target = std::clamp((speed - 0.15f) / 1.2f, 0.0f, 1.0f) * 0.75f;
    EXPECT_NEAR(scene.vignette, target * (1.0f - std::exp(-8.0f * dt)), 1e-5f);

    const float before = scene.vignette;
    scene.velocity = {};
    scene.move(1.05, dt, &input, {});
    EXPECT_NEAR(scene.vignette, before * std::exp(-3.0f * dt), 1e-5f);

    scene.move(1.1, dt, nullptr, {});
    EXPECT_LT(scene.vignette, before) << "no vignette target outside the headset";
}

TEST_F(Motion, CruiseToggleRemembersItsSpeed)
{
    struct Step
    {
        float settingBefore; // < 0: leave the setting as the last step left it
        float cruise;
        float remembered;
        const char* status;
    };
    const Step steps[] = {
        {-1.0f, 1.2f, 1.2f, "Cruising at 1.2 m/s"},
        {-1.0f, 0.0f, 1.2f, "Cruise paused"},
        {2.46f, 0.0f, 2.46f, "Cruise paused"},
        {-1.0f, 2.46f, 2.46f, "Cruising at 2.5 m/s"},
    };
    scene.now = 40.0;
    for (const Step& step : steps) {
        if (step.settingBefore >= 0.0f) scene.settings.cruise = step.settingBefore;
        scene.toggleCruise();
        EXPECT_FLOAT_EQ(scene.settings.cruise, step.cruise);
        EXPECT_FLOAT_EQ(scene.cruiseSpeed, step.remembered);
        EXPECT_EQ(scene.statusText, step.status);
        EXPECT_DOUBLE_EQ(scene.statusUntil, 42.8);
    }
    EXPECT_FALSE(readWholeFile(globalSettingsFile()).empty());

    scene.settings.cruise = 0.0f;
    scene.cruiseSpeed = 0.0f;
    scene.toggleCruise();
    EXPECT_FLOAT_EQ(scene.settings.cruise, 1.2f) << "no remembered speed starts at 1.2 m/s";
}

TEST_F(Motion, MouseLookNeverTiltsBeyond88Degrees)
{
    struct Case
    {
        float dy;
        float pitch;
    };
    const Case cases[] = {{100.0f, 18.0f}, {1000.0f, 88.0f}, {-1000.0f, -88.0f}, {-50.0f, -9.0f}};
    for (const Case& c : cases) {
        scene.pitch = 0.0f;
        scene.yaw = 0.0f;
        scene.look(10.0f, c.dy, false);
        EXPECT_FLOAT_EQ(scene.pitch, c.pitch);
        EXPECT_FLOAT_EQ(scene.yaw, 1.8f);
    }
    scene.pitch = 80.0f;
    for (int i = 0; i < 10; ++i)
        scene.look(0.0f, 30.0f, true);
    EXPECT_FLOAT_EQ(scene.pitch, 88.0f);
}

TEST_F(Motion, WheelPushesAlongTheViewAndEndsTheFlight)
{
    scene.focusing = true;
    scene.forward = {0, 0, -1};
    scene.velocity = {1, 0, 0};
    scene.dolly(-2.0f);
    EXPECT_FALSE(scene.focusing);
    expectNear(scene.velocity, {1, 0, 2.4f});
}

TEST_F(Motion, ResetAndSessionEdgesPutTheViewerBack)
{
    scene.cameraPos = {1, 2, 3};
    scene.velocity = {1, 1, 1};
    scene.yaw = 90.0f;
    scene.pitch = 20.0f;
    scene.hoverIndex = 5;
    scene.odometer = 12.0;
    scene.onVrStarted();
    EXPECT_NEAR(scene.rigYaw, 1.5707963f, 1e-6f);
    EXPECT_EQ(scene.pitch, 0.0f);
    EXPECT_EQ(scene.hoverIndex, -1);
    EXPECT_TRUE(scene.panelShowPending);

    scene.hands[1] = {true, true, true, true, true, true, 3.0, 7, 1.0f};
    scene.handPressing = {true, true};
    scene.handOnPanel = {true, false};
    scene.vignette = 0.5f;
    scene.fade = 0.5f;
    scene.teleporting = true;
    scene.headsetPanelShown = true;
    scene.onVrStopped();
    EXPECT_NEAR(scene.yaw, 90.0f, 1e-4f);
    EXPECT_EQ(scene.rigYaw, 0.0f);
    for (const HandState& hand : scene.hands) {
        EXPECT_FALSE(hand.swimHeld || hand.snapLatched || hand.cruiseWas || hand.triggerWasDown);
        EXPECT_EQ(hand.pressTime, 0.0);
        EXPECT_EQ(hand.pointedItem, -1);
        EXPECT_EQ(hand.rayLength, 5.0f);
    }
    EXPECT_EQ(scene.handPressing, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(scene.handOnPanel, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(scene.vignette, 0.0f);
    EXPECT_EQ(scene.fade, 0.0f);
    EXPECT_FALSE(scene.teleporting);
    EXPECT_TRUE(scene.headsetPanelShown);

    scene.rigYaw = 1.0f;
    scene.focusing = true;
    scene.resetMotion();
    expectNear(scene.cameraPos, {0, 0, 0}, 0.0f);
    expectNear(scene.velocity, {0, 0, 0}, 0.0f);
    EXPECT_EQ(scene.rigYaw, 0.0f);
    EXPECT_EQ(scene.yaw, 0.0f);
    EXPECT_FALSE(scene.focusing);
    EXPECT_EQ(scene.odometer, 12.0) << "the odometer is kept";
}
