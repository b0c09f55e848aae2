// The Headset's controllers: the action set "nuvra" with its eight actions, the bindings suggested
// for the Touch and the simple controller, the aim spaces, the per-frame reading and the pulse.
#include "headset/headset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/log.h"

namespace {

XrPath pathOf(XrInstance instance, const char* text)
{
    XrPath path = XR_NULL_PATH;
    xrStringToPath(instance, text, &path);
    return path;
}

XrAction createAction(XrActionSet set, const std::array<XrPath, 2>& hands, const char* name,
                      const char* localizedName, XrActionType type)
{
    XrActionCreateInfo info{XR_TYPE_ACTION_CREATE_INFO};
    std::strncpy(info.actionName, name, XR_MAX_ACTION_NAME_SIZE - 1);
    std::strncpy(info.localizedActionName, localizedName, XR_MAX_LOCALIZED_ACTION_NAME_SIZE - 1);
    info.actionType = type;
    info.countSubactionPaths = 2;
    info.subactionPaths = hands.data();
    XrAction action = XR_NULL_HANDLE;
    xrCreateAction(set, &info, &action);
    return action;
}

// True when the boolean action is active and held for that hand.
bool held(XrSession session, XrAction action, XrPath hand)
{
    XrActionStateGetInfo info{XR_TYPE_ACTION_STATE_GET_INFO};
    info.action = action;
    info.subactionPath = hand;
    XrActionStateBoolean state{XR_TYPE_ACTION_STATE_BOOLEAN};
    return XR_SUCCEEDED(xrGetActionStateBoolean(session, &info, &state)) && state.isActive &&
           state.currentState;
}

} // namespace

void suggestBindings(Headset& headset, const char* profile,
                     const std::vector<std::pair<XrAction, const char*>>& bindings)
{
    std::vector<XrActionSuggestedBinding> suggested;
    suggested.reserve(bindings.size());
    for (const auto& [action, path] : bindings)
        suggested.push_back({action, pathOf(headset.instance, path)});
    XrInteractionProfileSuggestedBinding info{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
    info.interactionProfile = pathOf(headset.instance, profile);
    info.countSuggestedBindings = static_cast<uint32_t>(suggested.size());
    info.suggestedBindings = suggested.data();
    const XrResult result = xrSuggestInteractionProfileBindings(headset.instance, &info);
    if (result < 0) logLine("Bindings for %s rejected: %d", profile, static_cast<int>(result));
}

void Headset::createActions()
{
    if (actionSet == XR_NULL_HANDLE) {
        XrActionSetCreateInfo setInfo{XR_TYPE_ACTION_SET_CREATE_INFO};
        std::strncpy(setInfo.actionSetName, "nuvra", XR_MAX_ACTION_SET_NAME_SIZE - 1);
        std::strncpy(setInfo.localizedActionSetName, "Nuvra", XR_MAX_LOCALIZED_ACTION_SET_NAME_SIZE - 1);
        setInfo.priority = 0;
        xrCreateActionSet(instance, &setInfo, &actionSet);
        handPaths = {pathOf(instance, "/user/hand/left"), pathOf(instance, "/user/hand/right")};
        aim = createAction(actionSet, handPaths, "aim", "Point", XR_ACTION_TYPE_POSE_INPUT);
        swim = createAction(actionSet, handPaths, "swim", "Swim where you point", XR_ACTION_TYPE_FLOAT_INPUT);
        nextShape = createAction(actionSet, handPaths, "next_shape", "Next shape", XR_ACTION_TYPE_BOOLEAN_INPUT);
        move = createAction(actionSet, handPaths, "move", "Move and turn", XR_ACTION_TYPE_VECTOR2F_INPUT);
        cruise = createAction(actionSet, handPaths, "cruise", "Cruise", XR_ACTION_TYPE_BOOLEAN_INPUT);
        shuffle = createAction(actionSet, handPaths, "shuffle", "Shuffle", XR_ACTION_TYPE_BOOLEAN_INPUT);
        menu = createAction(actionSet, handPaths, "menu", "Menu", XR_ACTION_TYPE_BOOLEAN_INPUT);
        haptic = createAction(actionSet, handPaths, "haptic", "Membrane pulse", XR_ACTION_TYPE_VIBRATION_OUTPUT);
        suggestBindings(*this, "/interaction_profiles/oculus/touch_controller",
                        {{aim, "/user/hand/left/input/aim/pose"},
                         {aim, "/user/hand/right/input/aim/pose"},
                         {swim, "/user/hand/left/input/trigger/value"},
                         {swim, "/user/hand/right/input/trigger/value"},
                         {nextShape, "/user/hand/left/input/squeeze/value"},
                         {nextShape, "/user/hand/right/input/squeeze/value"},
                         {move, "/user/hand/left/input/thumbstick"},
                         {move, "/user/hand/right/input/thumbstick"},
                         {cruise, "/user/hand/left/input/x/click"},
                         {cruise, "/user/hand/right/input/a/click"},
                         {shuffle, "/user/hand/left/input/y/click"},
                         {shuffle, "/user/hand/right/input/b/click"},
                         {menu, "/user/hand/left/input/menu/click"},
                         {haptic, "/user/hand/left/output/haptic"},
                         {haptic, "/user/hand/right/output/haptic"}});
        suggestBindings(*this, "/interaction_profiles/khr/simple_controller",
                        {{aim, "/user/hand/left/input/aim/pose"},
                         {aim, "/user/hand/right/input/aim/pose"},
                         {swim, "/user/hand/left/input/select/click"},
                         {swim, "/user/hand/right/input/select/click"},
                         {menu, "/user/hand/left/input/menu/click"},
                         {haptic, "/user/hand/left/output/haptic"},
                         {haptic, "/user/hand/right/output/haptic"}});
    }
    for (size_t hand = 0; hand < 2; ++hand) {
        XrActionSpaceCreateInfo spaceInfo{XR_TYPE_ACTION_SPACE_CREATE_INFO};
        spaceInfo.action = aim;
        spaceInfo.subactionPath = handPaths[hand];
        spaceInfo.poseInActionSpace.orientation.w = 1.0f;
        xrCreateActionSpace(session, &spaceInfo, &handSpaces[hand]);
    }
    XrSessionActionSetsAttachInfo attachInfo{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
    attachInfo.countActionSets = 1;
    attachInfo.actionSets = &actionSet;
    xrAttachSessionActionSets(session, &attachInfo);
}

void Headset::syncInput(XrTime time)
{
    input.hands = {HandInput{}, HandInput{}};
    if (!focused) return;
    XrActiveActionSet active{actionSet, XR_NULL_PATH};
    XrActionsSyncInfo syncInfo{XR_TYPE_ACTIONS_SYNC_INFO};
    syncInfo.countActiveActionSets = 1;
    syncInfo.activeActionSets = &active;
    if (XR_FAILED(xrSyncActions(session, &syncInfo))) return;

    for (size_t h = 0; h < 2; ++h) {
        HandInput& hand = input.hands[h];
        XrActionStateGetInfo info{XR_TYPE_ACTION_STATE_GET_INFO};
        info.subactionPath = handPaths[h];
        info.action = swim;
        XrActionStateFloat swimState{XR_TYPE_ACTION_STATE_FLOAT};
        if (XR_SUCCEEDED(xrGetActionStateFloat(session, &info, &swimState)) && swimState.isActive)
            hand.swim = swimState.currentState;
        info.action = move;
        XrActionStateVector2f moveState{XR_TYPE_ACTION_STATE_VECTOR2F};
        if (XR_SUCCEEDED(xrGetActionStateVector2f(session, &info, &moveState)) && moveState.isActive) {
            hand.moveX = moveState.currentState.x;
            hand.moveY = moveState.currentState.y;
        }
        hand.nextShape = held(session, nextShape, handPaths[h]);
        hand.cruise = held(session, cruise, handPaths[h]);
        hand.shuffle = held(session, shuffle, handPaths[h]);
        hand.menu = held(session, menu, handPaths[h]);

        XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
        const XrSpaceLocationFlags needed = XR_SPACE_LOCATION_POSITION_VALID_BIT |
                                            XR_SPACE_LOCATION_ORIENTATION_VALID_BIT;
        if (XR_SUCCEEDED(xrLocateSpace(handSpaces[h], localSpace, time, &location)) &&
            (location.locationFlags & needed) == needed) {
            const XrPosef& pose = location.pose;
            hand.valid = true;
            hand.aimPosition = {pose.position.x, pose.position.y, pose.position.z};
            hand.aimOrientation = {pose.orientation.x, pose.orientation.y, pose.orientation.z, pose.orientation.w};
        }
    }
}

void Headset::pulse(int32_t hand, float amplitude, float seconds)
{
    if (!focused || session == XR_NULL_HANDLE || (hand != 0 && hand != 1)) return;
    // A duration that is not a finite, non-negative number of seconds would convert to garbage.
    if (!std::isfinite(seconds) || seconds < 0.0f) return;
    const double nanoseconds = static_cast<double>(seconds) * 1e9;
    if (nanoseconds >= 9.2e18) return;
    XrHapticActionInfo info{XR_TYPE_HAPTIC_ACTION_INFO};
    info.action = haptic;
    info.subactionPath = handPaths[static_cast<size_t>(hand)];
    XrHapticVibration vibration{XR_TYPE_HAPTIC_VIBRATION};
    vibration.duration = static_cast<XrDuration>(nanoseconds);
    vibration.frequency = XR_FREQUENCY_UNSPECIFIED;
    vibration.amplitude = std::isfinite(amplitude) ? std::clamp(amplitude, 0.0f, 1.0f) : 0.0f;
    xrApplyHapticFeedback(session, &info, reinterpret_cast<const XrHapticBaseHeader*>(&vibration));
}
