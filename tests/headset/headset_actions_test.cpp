// Actions, controller input and haptics through the real loader and the test runtime: the exact
// suggested bindings, what each controller's inputs fill in, an unfocused session, and the pulse.
#include "headset_fixture.h"

#include <cmath>
#include <limits>

namespace {

class HeadsetActions : public HeadsetTest
{
  protected:
    // One frame begun and ended; the hands as the frame read them.
    const std::array<HandInput, 2>& readHands()
    {
        bool shouldRender = false;
        EXPECT_TRUE(headset->beginFrame(shouldRender));
        headset->endFrame();
        return headset->input.hands;
    }
};

std::vector<std::string> bindingTexts(const std::vector<RecordedBinding>& bindings)
{
    std::vector<std::string> texts;
    for (const RecordedBinding& binding : bindings)
        texts.push_back(binding.action + " " + binding.path);
    return texts;
}

TEST_F(HeadsetActions, SuggestsExactlyTheBindingsOfBothProfiles)
{
    startSession();
    const std::vector<std::string> touch = {
        "aim /user/hand/left/input/aim/pose",          "aim /user/hand/right/input/aim/pose",
        "swim /user/hand/left/input/trigger/value",    "swim /user/hand/right/input/trigger/value",
        "next_shape /user/hand/left/input/squeeze/value", "next_shape /user/hand/right/input/squeeze/value",
        "move /user/hand/left/input/thumbstick",       "move /user/hand/right/input/thumbstick",
        "cruise /user/hand/left/input/x/click",        "cruise /user/hand/right/input/a/click",
        "shuffle /user/hand/left/input/y/click",       "shuffle /user/hand/right/input/b/click",
        "menu /user/hand/left/input/menu/click",       "haptic /user/hand/left/output/haptic",
        "haptic /user/hand/right/output/haptic",
    };
    const std::vector<std::string> simple = {
        "aim /user/hand/left/input/aim/pose",      "aim /user/hand/right/input/aim/pose",
        "swim /user/hand/left/input/select/click", "swim /user/hand/right/input/select/click",
        "menu /user/hand/left/input/menu/click",   "haptic /user/hand/left/output/haptic",
        "haptic /user/hand/right/output/haptic",
    };
    EXPECT_EQ(bindingTexts(runtime->bindings["/interaction_profiles/oculus/touch_controller"]), touch);
    EXPECT_EQ(bindingTexts(runtime->bindings["/interaction_profiles/khr/simple_controller"]), simple);
    EXPECT_EQ(calls("xrCreateAction"), 8);
    EXPECT_EQ(calls("xrAttachSessionActionSets"), 1);
    EXPECT_EQ(calls("xrCreateActionSpace"), 2);
}

TEST_F(HeadsetActions, RefusedSuggestionStillSuggestsTheOtherProfile)
{
    failNext("xrSuggestInteractionProfileBindings", XR_ERROR_PATH_UNSUPPORTED);
    startSession();
    EXPECT_EQ(runtime->bindings.count("/interaction_profiles/oculus/touch_controller"), 0u);
    EXPECT_EQ(runtime->bindings.count("/interaction_profiles/khr/simple_controller"), 1u);
}

TEST_F(HeadsetActions, TouchControllersFillBothHands)
{
    runtime->inputs = {
        {"/user/hand/left/input/trigger/value", {0.25f, 0}}, {"/user/hand/right/input/trigger/value", {0.75f, 0}},
        {"/user/hand/left/input/thumbstick", {-0.5f, 0.5f}}, {"/user/hand/right/input/squeeze/value", {1, 0}},
        {"/user/hand/left/input/x/click", {1, 0}},           {"/user/hand/right/input/b/click", {1, 0}},
        {"/user/hand/left/input/menu/click", {1, 0}},
    };
    startSession();
    const auto& hands = readHands();
    EXPECT_TRUE(hands[0].valid);
    EXPECT_TRUE(hands[1].valid);
    EXPECT_FLOAT_EQ(hands[0].aimPosition.x, -0.2f);
    EXPECT_FLOAT_EQ(hands[1].aimPosition.z, -0.3f);
    EXPECT_FLOAT_EQ(hands[0].swim, 0.25f);
    EXPECT_FLOAT_EQ(hands[1].swim, 0.75f);
    EXPECT_FLOAT_EQ(hands[0].moveX, -0.5f);
    EXPECT_FLOAT_EQ(hands[0].moveY, 0.5f);
    EXPECT_TRUE(hands[1].nextShape);
    EXPECT_FALSE(hands[0].nextShape);
    EXPECT_TRUE(hands[0].cruise);
    EXPECT_TRUE(hands[1].shuffle);
    EXPECT_TRUE(hands[0].menu);
    EXPECT_FALSE(hands[1].menu);

    // A pose without a valid position leaves the hand invalid.
    runtime->aimFlags = XR_SPACE_LOCATION_ORIENTATION_VALID_BIT;
    EXPECT_FALSE(readHands()[0].valid);
}

TEST_F(HeadsetActions, SimpleControllerSelectSwimsAndOnlyTheLeftMenuCounts)
{
    runtime->profile = "/interaction_profiles/khr/simple_controller";
    runtime->inputs = {
        {"/user/hand/left/input/select/click", {1, 0}},
        {"/user/hand/right/input/menu/click", {1, 0}},
        {"/user/hand/left/input/squeeze/value", {1, 0}}, // not on this controller's bindings
    };
    startSession();
    const auto& hands = readHands();
    EXPECT_FLOAT_EQ(hands[0].swim, 1.0f);
    EXPECT_FLOAT_EQ(hands[1].swim, 0.0f);
    EXPECT_FALSE(hands[1].menu);
    for (const HandInput& hand : hands) {
        EXPECT_TRUE(hand.valid);
        EXPECT_FALSE(hand.nextShape);
        EXPECT_FALSE(hand.cruise);
        EXPECT_FALSE(hand.shuffle);
        EXPECT_EQ(hand.moveX, 0.0f);
    }
}

TEST_F(HeadsetActions, UnfocusedSessionReadsNoHandsAndSendsNoPulse)
{
    runtime->inputs = {{"/user/hand/left/input/trigger/value", {1, 0}}};
    startSession();
    EXPECT_TRUE(readHands()[0].valid);
    runtime->events.push_back(XR_SESSION_STATE_VISIBLE);
    EXPECT_FALSE(headset->pollEvents());
    ASSERT_FALSE(headset->focused);
    const int syncsBefore = calls("xrSyncActions");
    const auto& hands = readHands();
    for (const HandInput& hand : hands) {
        EXPECT_FALSE(hand.valid);
        EXPECT_EQ(hand.swim, 0.0f);
    }
    EXPECT_EQ(calls("xrSyncActions"), syncsBefore);
    headset->pulse(0, 0.5f, 0.05f);
    EXPECT_TRUE(runtime->haptics.empty());
}

TEST_F(HeadsetActions, PulseAsksForItsDurationInNanosecondsAndRefusesNonsense)
{
    startSession();
    headset->pulse(0, 0.5f, 0.05f);
    ASSERT_EQ(runtime->haptics.size(), 1u);
    EXPECT_EQ(runtime->haptics[0].hand, "/user/hand/left");
    EXPECT_EQ(runtime->haptics[0].duration, 50000000);
    EXPECT_EQ(runtime->haptics[0].frequency, XR_FREQUENCY_UNSPECIFIED);
    EXPECT_EQ(runtime->haptics[0].amplitude, 0.5f);

    struct Case
    {
        int32_t hand;
        float amplitude;
        float seconds;
        bool sent;
        float sentAmplitude;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {2, 0.5f, 0.05f, false, 0},      {-1, 0.5f, 0.05f, false, 0},      {1, 0.5f, nan, false, 0},
        {1, 0.5f, infinity, false, 0},   {1, 0.5f, -0.1f, false, 0},       {1, 1.5f, 0.01f, true, 1.0f},
        {1, -0.2f, 0.01f, true, 0.0f},   {1, nan, 0.01f, true, 0.0f},      {1, 0.3f, 0.0f, true, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hand << " " << c.amplitude << " " << c.seconds);
        runtime->haptics.clear();
        headset->pulse(c.hand, c.amplitude, c.seconds);
        ASSERT_EQ(runtime->haptics.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(runtime->haptics[0].hand, "/user/hand/right");
            EXPECT_EQ(runtime->haptics[0].amplitude, c.sentAmplitude);
        }
    }
}

} // namespace
