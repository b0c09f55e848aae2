// The headset controllers scripted through HeadsetInput: the panel shown at the session's start and
// by the menu buttons, rays on the panel, which hand works it, a lost hand's press, trigger taps
// and swimming, the sticks' dead zones, snap turns and the grips' shape steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/camera_math.h"
#include "scene/placed_swarm.h"
#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"
#include "support/temp_home.h"

namespace {

constexpr float tolerance = 1e-4f;
constexpr float quarterTurn = 1.5707963f;

void expectNear(Float3 actual, Float3 expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

// Both eyes at head height, looking the way `head` turns the -z axis.
HeadsetInput headAt(Float3 position, Float4 head = {0, 0, 0, 1})
{
    HeadsetInput input;
    for (EyePose& eye : input.eyes) {
        eye.position = position;
        eye.orientation = head;
    }
    return input;
}

HandInput aim(Float3 position, Float4 orientation = {0, 0, 0, 1})
{
    HandInput hand;
    hand.valid = true;
    hand.aimPosition = position;
    hand.aimOrientation = orientation;
    return hand;
}

// Where the headset panel's pointer stands after pointerMove(x, y) at the Scene panel's scale.
std::pair<float, float> panelPointerAt(const Scene& scene, float x, float y)
{
    PanelState expected;
    expected.inHeadset = true;
    expected.scale = scene.headsetPanel.scale;
    expected.pointerMove(x, y);
    return {expected.pointerX, expected.pointerY};
}

std::pair<float, float> panelPointer(const Scene& scene)
{
    return {scene.headsetPanel.pointerX, scene.headsetPanel.pointerY};
}

class Controllers : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        settleSwarm(scene);
        scene.settings.comfort = false;
        scene.settings.count = 12;
    }
    // The panel in its start place: 0.6 m ahead of a head at (0, 1.6, 0), 0.12 m lower, facing it.
    void showPanel()
    {
        scene.headsetPanelShown = true;
        scene.panelShowPending = false;
        scene.placeHeadsetPanel(headAt({0, 1.6f, 0}));
    }
    void hidePanel()
    {
        scene.headsetPanelShown = false;
        scene.panelShowPending = false;
    }
    RecordingGpuSink sink;
    Scene scene{&sink, nullptr};
};

} // namespace

TEST_F(Controllers, TheFirstUpdateOfASessionShowsThePanelInFrontOfTheHead)
{
    struct Case
    {
        const char* name;
        Float4 head;
        Float3 centre, normal, right;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 0, 1}, {0, 1.48f, -0.6f}, {0, 0, 1}, {1, 0, 0}},
        {"turned left", axisAngle(worldUp, quarterTurn), {-0.6f, 1.48f, 0}, {1, 0, 0}, {0, 0, -1}},
        {"looking down", axisAngle({1, 0, 0}, -quarterTurn), {0, 1.48f, -0.6f}, {0, 0, 1}, {1, 0, 0}},
        {"tilted down a little", axisAngle({1, 0, 0}, -0.5f), {0, 1.48f, -0.6f}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Scene s(&sink, nullptr);
        s.onVrStarted();
        const HeadsetInput input = headAt({0, 1.6f, 0}, c.head);
        s.move(1.0, 0.01f, &input, {});
        EXPECT_TRUE(s.headsetPanelShown) << c.name;
        EXPECT_FALSE(s.panelShowPending) << c.name;
        expectNear(s.panelCentre, c.centre);
        expectNear(s.panelNormal, c.normal);
        expectNear(s.panelRight, c.right);
        expectNear(s.panelUp, {0, 1, 0}, 0.0f);
    }
}

TEST_F(Controllers, HeldMenuButtonsToggleThePanelOnceBetweenThem)
{
    struct Step
    {
        bool left, right;
        bool shown;
    };
    const Step steps[] = {
        {false, false, true}, // the session's first update shows it
        {true, false, false},  {true, true, false}, {false, true, false},
        {false, false, false}, {false, true, true}, {true, true, true},
    };
    scene.onVrStarted();
    HeadsetInput input = headAt({0, 1.6f, 0});
    double now = 1.0;
    for (const Step& step : steps) {
        input.hands[0].menu = step.left;
        input.hands[1].menu = step.right;
        scene.controllerInput(input, now, 0.01f);
        EXPECT_EQ(scene.headsetPanelShown, step.shown) << "at " << now;
        now += 0.01;
    }
}

TEST_F(Controllers, OnlyARayMeetingThePanelsFrontWorksIt)
{
    struct Case
    {
        const char* name;
        HandInput hand;
        bool onPanel;
        float x, y; // texture pixels when on the panel
    };
    const Float4 back = axisAngle(worldUp, 2.0f * quarterTurn);
    const Float4 sideways = axisAngle(worldUp, -quarterTurn);
    const Case cases[] = {
        {"front, centre", aim({0, 1.48f, 0}), true, 280.0f, 520.0f},
        {"front, near the right edge", aim({0.153f, 1.48f, 0}), true, 532.0f, 520.0f},
        {"front, beside it", aim({0.5f, 1.48f, 0}), false, 0, 0},
        {"from behind", aim({0, 1.48f, -1.0f}, back), false, 0, 0},
        {"parallel", aim({-0.5f, 1.48f, -0.6f}, sideways), false, 0, 0},
        {"pointing away", aim({0, 1.48f, 0}, back), false, 0, 0},
        {"not tracked", HandInput{}, false, 0, 0},
    };
    for (const Case& c : cases) {
        showPanel();
        HeadsetInput input = headAt({0, 1.6f, 0});
        input.hands[1] = c.hand;
        input.hands[1].valid = c.hand.valid;
        scene.hands[1].rayLength = 5.0f;
        scene.controllerInput(input, 1.0, 0.01f);
        EXPECT_EQ(scene.handOnPanel[1], c.onPanel) << c.name;
        if (c.onPanel) {
            const auto expected = panelPointerAt(scene, c.x, c.y);
            EXPECT_NEAR(scene.headsetPanel.pointerX, expected.first, 0.01f) << c.name;
            EXPECT_NEAR(scene.headsetPanel.pointerY, expected.second, 0.01f) << c.name;
            EXPECT_NEAR(scene.hands[1].rayLength, 0.6f, 1e-5f) << c.name;
        } else {
            EXPECT_EQ(panelPointer(scene), panelPointerAt(scene, -10000.0f, -10000.0f)) << c.name;
            EXPECT_EQ(scene.hands[1].rayLength, 5.0f) << c.name;
        }
    }
}

TEST_F(Controllers, TheRightHandWorksThePanelUnlessTheLeftPresses)
{
    showPanel();
    HeadsetInput input = headAt({0, 1.6f, 0});
    // Left at u = 0.5 - 0.0986 / 0.34 = 0.21, right at u = 0.79; both at mid height.
    const Float3 leftOn{-0.0986f, 1.48f, 0};
    const Float3 rightOn{0.0986f, 1.48f, 0};
    const float leftX = (0.5f - 0.0986f / 0.34f) * 560.0f;
    const float rightX = (0.5f + 0.0986f / 0.34f) * 560.0f;
    const auto pointerX = [this] { return scene.headsetPanel.pointerX; };
    input.hands[0] = aim(leftOn);
    input.hands[1] = aim(rightOn);

    // With both on the panel the right one points, and the left trigger does not press.
    scene.controllerInput(input, 1.0, 0.01f);
    EXPECT_NEAR(pointerX(), panelPointerAt(scene, rightX, 520).first, 0.01f);
    input.hands[0].swim = 1.0f;
    scene.controllerInput(input, 1.01, 0.01f);
    EXPECT_FALSE(scene.handPressing[0]);
    EXPECT_NEAR(pointerX(), panelPointerAt(scene, rightX, 520).first, 0.01f);

    // The left presses while alone on the panel, then keeps it when the right arrives.
    input.hands[0].swim = 0.0f;
    input.hands[1] = aim({0.5f, 1.48f, 0});
    scene.controllerInput(input, 1.02, 0.01f);
    input.hands[0].swim = 1.0f;
    scene.controllerInput(input, 1.03, 0.01f);
    EXPECT_TRUE(scene.handPressing[0]);
    EXPECT_TRUE(scene.headsetPanel.pointerHeld);
    EXPECT_NEAR(pointerX(), panelPointerAt(scene, leftX, 520).first, 0.01f);
    input.hands[1] = aim(rightOn);
    scene.controllerInput(input, 1.04, 0.01f);
    EXPECT_NEAR(pointerX(), panelPointerAt(scene, leftX, 520).first, 0.01f);

    // Dragging past the panel's edge keeps the press, clamped to the edge.
    input.hands[0].aimPosition = {-0.5f, 1.48f, 0};
    scene.controllerInput(input, 1.05, 0.01f);
    EXPECT_TRUE(scene.handOnPanel[0]);
    EXPECT_NEAR(pointerX(), panelPointerAt(scene, 0, 520).first, 0.01f);
    // Turned away from the panel's front, the pressing hand leaves the pointer where it was.
    input.hands[0].aimOrientation = axisAngle(worldUp, 2.0f * quarterTurn);
    scene.controllerInput(input, 1.055, 0.01f);
    EXPECT_TRUE(scene.handPressing[0]);
    EXPECT_NEAR(pointerX(), panelPointerAt(scene, 0, 520).first, 0.01f);

    input.hands[0].swim = 0.3f;
    scene.controllerInput(input, 1.06, 0.01f);
    EXPECT_FALSE(scene.handPressing[0]);
    EXPECT_FALSE(scene.headsetPanel.pointerHeld);
    scene.controllerInput(input, 1.07, 0.01f);
    EXPECT_NEAR(pointerX(), panelPointerAt(scene, rightX, 520).first, 0.01f);
}

TEST_F(Controllers, ALostHandOrAHiddenPanelEndsThePressFarOutside)
{
    for (const bool loseHand : {true, false}) {
        showPanel();
        HeadsetInput input = headAt({0, 1.6f, 0});
        input.hands[1] = aim({0, 1.48f, 0});
        input.hands[1].swim = 1.0f;
        scene.hands[1].triggerWasDown = false;
        scene.controllerInput(input, 1.0, 0.01f);
        ASSERT_TRUE(scene.handPressing[1]);
        if (loseHand) {
            input.hands[1].valid = false;
        } else {
            input.hands[1].menu = true; // hides the panel
        }
        scene.controllerInput(input, 1.01, 0.01f);
        EXPECT_FALSE(scene.handPressing[1]) << loseHand;
        EXPECT_FALSE(scene.headsetPanel.pointerHeld) << loseHand;
        EXPECT_EQ(panelPointer(scene), panelPointerAt(scene, -10000.0f, -10000.0f)) << loseHand;
        input.hands[1].menu = false;
        scene.controllerInput(input, 1.02, 0.01f);
    }
}

TEST_F(Controllers, AQuickTriggerTapFocusesThePointedItem)
{
    struct Case
    {
        const char* name;
        double hold;
        bool itemAhead, comfort;
        bool flight, jump;
    };
    const Case cases[] = {
        {"tap", 0.1, true, false, true, false},
        {"tap after swimming began", 0.2, true, false, true, false},
        {"tap with comfort jumps", 0.1, true, true, false, true},
        {"held too long", 0.3, true, false, false, false},
        {"nothing pointed", 0.1, false, false, false, false},
    };
    for (const Case& c : cases) {
        Scene s(&sink, nullptr);
        settleSwarm(s);
        s.settings.comfort = c.comfort;
        s.headsetPanelShown = false;
        const int32_t item = placeItem(s, {0, 1.5f, c.itemAhead ? -4.0f : 4.0f}, 0);
        HeadsetInput input = headAt({0, 1.6f, 0});
        input.hands[1] = aim({0, 1.5f, 0});
        double now = 1.0;
        const auto frame = [&](float swim) {
            input.hands[1].swim = swim;
            s.move(now, 0.01f, &input, {});
            now += 0.01;
        };
        frame(0.0f);
        frame(0.0f); // both hands have had their ray test
        EXPECT_EQ(s.hands[1].pointedItem, c.itemAhead ? item : -1) << c.name;
        const double released = now + c.hold;
        while (now < released - 1e-9)
            frame(1.0f);
        frame(0.0f);
        EXPECT_EQ(s.focusing, c.flight) << c.name;
        EXPECT_EQ(s.teleporting, c.jump) << c.name;
        if (c.flight) {
            EXPECT_EQ(s.focusIndex, item) << c.name;
        }
    }
}

TEST_F(Controllers, SwimmingFollowsTheRayAndTheSticksHaveDeadZones)
{
    struct Case
    {
        const char* name;
        int hand;
        float moveX, moveY;
        bool comfort;
        Float3 out;
    };
    const Case cases[] = {
        {"left stick in its dead zone", 0, 0.15f, -0.15f, false, {0, 0, 0}},
        {"left stick sideways, full value", 0, 0.2f, 0.0f, false, {0.6f, 0, 0}},
        {"left stick back with comfort", 0, 0.0f, -0.5f, true, {0, 0, 0.675f}},
        {"right stick in its dead zone", 1, 0.0f, 0.2f, false, {0, 0, 0}},
        {"right stick rises", 1, 0.0f, 0.5f, false, {0, 1.25f, 0}},
        {"right stick sinks with comfort", 1, 0.0f, -1.0f, true, {0, -1.125f, 0}},
    };
    hidePanel();
    for (const Case& c : cases) {
        scene.settings.comfort = c.comfort;
        HeadsetInput input = headAt({0, 1.6f, 0});
        input.hands[static_cast<size_t>(c.hand)] = aim({0, 1.5f, 0});
        input.hands[static_cast<size_t>(c.hand)].moveX = c.moveX;
        input.hands[static_cast<size_t>(c.hand)].moveY = c.moveY;
        scene.updateCameraBasis(&input);
        scene.focusing = true;
        expectNear(scene.controllerInput(input, 1.0, 0.01f), c.out);
        EXPECT_EQ(scene.focusing, c.out.x == 0 && c.out.y == 0 && c.out.z == 0) << c.name;
    }

    // The trigger held past 0.15 s swims along the ray, turned with the rig.
    scene.settings.comfort = false;
    scene.rigYaw = quarterTurn;
    HeadsetInput input = headAt({0, 1.6f, 0});
    input.hands[0] = aim({0, 1.5f, 0});
    input.hands[0].swim = 1.0f;
    expectNear(scene.controllerInput(input, 5.0, 0.01f), {0, 0, 0});
    expectNear(scene.controllerInput(input, 5.1, 0.01f), {0, 0, 0});
    expectNear(scene.controllerInput(input, 5.2, 0.01f), {-4, 0, 0});
}

TEST_F(Controllers, EachPushOfTheRightStickTurnsOnceAboutTheHead)
{
    struct Step
    {
        float moveX;
        float rigYawDegrees;
    };
    const Step steps[] = {{0.9f, -30}, {0.9f, -30}, {0.5f, -30}, {0.9f, -30}, {0.1f, -30},
                          {-0.8f, 0},  {-0.8f, 0},  {0.0f, 0},   {-0.75f, 30}};
    hidePanel();
    const HeadsetInput still = headAt({0.5f, 1.6f, 0});
    scene.move(1.0, 0.01f, &still, {});
    const Float3 eye = scene.eyePos;
    scene.focusing = true;
    scene.focusIndex = -1;
    scene.focusTarget = scene.cameraPos;
    double now = 1.01;
    for (const Step& step : steps) {
        HeadsetInput input = still;
        input.hands[1] = aim({0.3f, 1.3f, 0});
        input.hands[1].moveX = step.moveX;
        scene.controllerInput(input, now, 0.01f);
        scene.updateCameraBasis(&input);
        EXPECT_NEAR(scene.rigYaw, step.rigYawDegrees * degreesToRadians, 1e-5f) << "at " << now;
        expectNear(scene.eyePos, eye);
        now += 0.01;
    }
    EXPECT_TRUE(scene.focusing) << "turning does not end a flight";
}

TEST_F(Controllers, GripsStepThroughTheShapesAndButtonsActOnTheirPressEdge)
{
    struct Case
    {
        const char* layout;
        int hand;
        const char* next;
    };
    const Case cases[] = {
        {layoutTable[0].id, 0, layoutTable[11].id}, {layoutTable[0].id, 1, layoutTable[1].id},
        {layoutTable[11].id, 1, layoutTable[0].id}, {"no such shape", 0, layoutTable[10].id},
        {"no such shape", 1, layoutTable[0].id},
    };
    hidePanel();
    for (const Case& c : cases) {
        scene.settings.layout = c.layout;
        HeadsetInput input = headAt({0, 1.6f, 0});
        input.hands[static_cast<size_t>(c.hand)].nextShape = true;
        scene.controllerInput(input, 1.0, 0.01f);
        scene.controllerInput(input, 1.01, 0.01f);
        EXPECT_EQ(scene.settings.layout, c.next) << c.layout << " hand " << c.hand;
        input.hands[static_cast<size_t>(c.hand)].nextShape = false;
        scene.controllerInput(input, 1.02, 0.01f);
    }

    HeadsetInput input = headAt({0, 1.6f, 0});
    scene.settings.cruise = 0.0f;
    input.hands[0].cruise = true;
    scene.controllerInput(input, 2.0, 0.01f);
    scene.controllerInput(input, 2.01, 0.01f);
    EXPECT_GT(scene.settings.cruise, 0.0f) << "held, the button toggles once";

    const int32_t seed = scene.settings.seed;
    input.hands[1].shuffle = true;
    scene.controllerInput(input, 2.02, 0.01f);
    EXPECT_NE(scene.settings.seed, seed);
    EXPECT_GE(scene.settings.seed, 1);
    EXPECT_LE(scene.settings.seed, 99999);
}

TEST_F(Controllers, RaysPointAtTheNearestItemWithinReachOneHandPerFrame)
{
    struct Case
    {
        const char* name;
        std::vector<Float3> items;
        int32_t pointed;
        float rayLength;
    };
    // The right hand at (0, 1.5, 0) points along -z; a 0.7 m item is reached within 0.385 m of the ray.
    const Case cases[] = {
        {"ahead", {{0, 1.5f, -3}}, 0, 3.0f},
        {"nearest of two", {{0, 1.5f, -6}, {0.2f, 1.5f, -2}}, 1, 2.0f},
        {"just within reach", {{0.38f, 1.5f, -3}}, 0, 3.0f},
        {"beside the ray", {{0.39f, 1.5f, -3}}, -1, 5.0f},
        {"nearer than 0.3 m", {{0, 1.5f, -0.2f}}, -1, 5.0f},
        {"beyond the fog", {{0, 1.5f, -75}}, -1, 5.0f},
        {"behind the hand", {{0, 1.5f, 3}}, -1, 5.0f},
    };
    for (const Case& c : cases) {
        Scene s(&sink, nullptr);
        settleSwarm(s);
        s.headsetPanelShown = false;
        for (const Float3& p : c.items)
            placeItem(s, p, 0);
        HeadsetInput input = headAt({0, 1.6f, 0});
        input.hands[1] = aim({0, 1.5f, 0});
        s.hands[1].rayLength = 1.0f;
        s.pointWithHands(input); // the left hand's turn: the right one is not tested
        EXPECT_EQ(s.hands[1].rayLength, 1.0f) << c.name;
        s.pointWithHands(input);
        EXPECT_EQ(s.hands[1].pointedItem, c.pointed) << c.name;
        EXPECT_NEAR(s.hands[1].rayLength, c.rayLength, 1e-4f) << c.name;
        EXPECT_EQ(s.hoverIndex, c.pointed) << c.name;
    }

    // The left hand's item is the hover when both point; a flight keeps the hover where it is.
    settleSwarm(scene);
    hidePanel();
    placeItem(scene, {-1, 1.5f, -3}, 0);
    placeItem(scene, {1, 1.5f, -3}, 0);
    HeadsetInput input = headAt({0, 1.6f, 0});
    input.hands[0] = aim({-1, 1.5f, 0});
    input.hands[1] = aim({1, 1.5f, 0});
    scene.pointWithHands(input);
    scene.pointWithHands(input);
    EXPECT_EQ(scene.hoverIndex, 0);
    input.hands[0].valid = false;
    scene.focusing = true;
    scene.pointWithHands(input);
    EXPECT_EQ(scene.hands[0].pointedItem, -1) << "an untracked hand points at nothing";
    EXPECT_EQ(scene.hoverIndex, 0);
    scene.focusing = false;
    scene.pointWithHands(input);
    EXPECT_EQ(scene.hoverIndex, 1);
}
