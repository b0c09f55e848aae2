// The test runtime's input side: action sets and actions, suggested bindings recorded per profile,
// attachment, action spaces located at the scripted aim poses, action states read from the inputs
// through the current profile's bindings, and haptic requests recorded.
#include <cstring>

#include "runtime/runtime_internal.h"

namespace test_runtime {
namespace {

// 0 for the left hand, 1 for the right, -1 for any other path.
int handIndex(XrPath hand)
{
    const std::string& text = pathText(hand);
    return text == "/user/hand/left" ? 0 : text == "/user/hand/right" ? 1 : -1;
}

// The input path the current profile binds this action to for this hand; null when none. Reads
// without allocating, as the frame loop's own calls must.
const std::string* boundPath(const Action& action, XrPath hand)
{
    const std::string& prefix = pathText(hand);
    const auto found = state().bindings.find(state().profile);
    if (prefix.empty() || found == state().bindings.end()) return nullptr;
    for (const RecordedBinding& binding : found->second)
        if (binding.action == action.name && binding.path.size() > prefix.size() &&
            binding.path.compare(0, prefix.size(), prefix) == 0 && binding.path[prefix.size()] == '/')
            return &binding.path;
    return nullptr;
}

// Starts a state query: recorded, then checked: the session, the action of the wanted type, its set
// attached, a hand of its own, the state record; then the record is active when the current profile
// binds the action for that hand, and path is that binding (null when none).
template <typename State>
XrResult queryState(const char* function, XrSession handle, const XrActionStateGetInfo* info, XrActionType type,
                    XrStructureType stateType, State* out, const std::string*& path)
{
    Session* session = nullptr;
    if (const XrResult entered = enter(function, handle, session); entered != XR_SUCCESS) return entered;
    if (!info || info->type != XR_TYPE_ACTION_STATE_GET_INFO) return refuse(function, "bad get info");
    const Action* action = lookUp<Action>(info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    if (action->type != type) return refuse(function, "action of another type", XR_ERROR_ACTION_TYPE_MISMATCH);
    if (session->attached != action->set) return refuse(function, "action set not attached", XR_ERROR_ACTIONSET_NOT_ATTACHED);
    if (info->subactionPath != XR_NULL_PATH && handIndex(info->subactionPath) < 0)
        return refuse(function, "subaction path not the action's", XR_ERROR_PATH_UNSUPPORTED);
    if (!out || out->type != stateType) return refuse(function, "bad state");
    path = boundPath(*action, info->subactionPath);
    out->isActive = path ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

InputValue inputAt(const std::string& path)
{
    const auto found = state().inputs.find(path);
    return found == state().inputs.end() ? InputValue{} : found->second;
}

XRAPI_ATTR XrResult XRAPI_CALL createActionSet(XrInstance instance, const XrActionSetCreateInfo* info, XrActionSet* set)
{
    if (const XrResult entered = enter<Instance>("xrCreateActionSet", instance); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_ACTION_SET_CREATE_INFO || !set) return refuse("xrCreateActionSet", "bad create info");
    ActionSet* made = new ActionSet;
    made->name = info->actionSetName;
    *set = makeHandle<ActionSet, XrActionSet>(made);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroyActionSet(XrActionSet handle)
{
    ActionSet* set = nullptr;
    if (const XrResult entered = enter("xrDestroyActionSet", handle, set); entered != XR_SUCCESS)
        return entered;
    auto& live = objects().live;
    for (auto it = live.begin(); it != live.end();) {
        if (*it->second == typeid(Action) && static_cast<Action*>(it->first)->set == set) {
            delete static_cast<Action*>(it->first);
            it = live.erase(it);
        } else {
            ++it;
        }
    }
    live.erase(set);
    delete set;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL createAction(XrActionSet handle, const XrActionCreateInfo* info, XrAction* action)
{
    ActionSet* set = nullptr;
    if (const XrResult entered = enter("xrCreateAction", handle, set); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_ACTION_CREATE_INFO || !action) return refuse("xrCreateAction", "bad create info");
    if (set->attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    Action* made = new Action;
    made->set = set;
    made->name = info->actionName;
    made->type = info->actionType;
    for (uint32_t i = 0; i < info->countSubactionPaths; ++i)
        made->hands.push_back(info->subactionPaths[i]);
    *action = makeHandle<Action, XrAction>(made);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL suggestBindings(XrInstance instance, const XrInteractionProfileSuggestedBinding* info)
{
    if (const XrResult entered = enter<Instance>("xrSuggestInteractionProfileBindings", instance); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING || !info->suggestedBindings)
        return refuse("xrSuggestInteractionProfileBindings", "bad suggestion");
    const std::string profile = pathText(info->interactionProfile);
    if (profile != "/interaction_profiles/oculus/touch_controller" &&
        profile != "/interaction_profiles/khr/simple_controller")
        return XR_ERROR_PATH_UNSUPPORTED;
    std::vector<RecordedBinding> recorded;
    for (uint32_t i = 0; i < info->countSuggestedBindings; ++i) {
        const Action* action = lookUp<Action>(info->suggestedBindings[i].action);
        if (!action) return XR_ERROR_HANDLE_INVALID;
        if (action->set->attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
        recorded.push_back({action->name, pathText(info->suggestedBindings[i].binding)});
    }
    state().bindings[profile] = recorded;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL attachActionSets(XrSession handle, const XrSessionActionSetsAttachInfo* info)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrAttachSessionActionSets", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO || info->countActionSets != 1)
        return refuse("xrAttachSessionActionSets", "bad attach info");
    if (session->attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    ActionSet* set = lookUp<ActionSet>(info->actionSets[0]);
    if (!set) return XR_ERROR_HANDLE_INVALID;
    set->attached = true;
    session->attached = set;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL createActionSpace(XrSession handle, const XrActionSpaceCreateInfo* info, XrSpace* space)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrCreateActionSpace", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_ACTION_SPACE_CREATE_INFO || !space)
        return refuse("xrCreateActionSpace", "bad create info");
    Action* action = lookUp<Action>(info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    if (action->type != XR_ACTION_TYPE_POSE_INPUT)
        return refuse("xrCreateActionSpace", "not a pose action", XR_ERROR_ACTION_TYPE_MISMATCH);
    if (handIndex(info->subactionPath) < 0) return refuse("xrCreateActionSpace", "unknown hand", XR_ERROR_PATH_UNSUPPORTED);
    Space* made = new Space;
    made->session = session;
    made->action = action;
    made->hand = info->subactionPath;
    *space = makeHandle<Space, XrSpace>(made);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL locateSpace(XrSpace handle, XrSpace base, XrTime, XrSpaceLocation* location)
{
    XrResult failure;
    if (begin("xrLocateSpace", failure)) return failure;
    Space* space = lookUp<Space>(handle);
    if (!space || !lookUp<Space>(base)) return XR_ERROR_HANDLE_INVALID;
    if (!location || location->type != XR_TYPE_SPACE_LOCATION) return refuse("xrLocateSpace", "bad location");
    location->locationFlags = 0;
    location->pose = XrPosef{{0, 0, 0, 1}, {0, 0, 0}};
    if (!space->action) {
        location->locationFlags = XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT;
        return XR_SUCCESS;
    }
    if (!boundPath(*space->action, space->hand)) return XR_SUCCESS;
    location->pose = state().aimPoses[handIndex(space->hand)];
    location->locationFlags = state().aimFlags;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL syncActions(XrSession handle, const XrActionsSyncInfo* info)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrSyncActions", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_ACTIONS_SYNC_INFO || info->countActiveActionSets != 1)
        return refuse("xrSyncActions", "bad sync info");
    if (!session->attached || lookUp<ActionSet>(info->activeActionSets[0].actionSet) != session->attached)
        return refuse("xrSyncActions", "action set not attached", XR_ERROR_ACTIONSET_NOT_ATTACHED);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getFloat(XrSession session, const XrActionStateGetInfo* info, XrActionStateFloat* out)
{
    const std::string* path = nullptr;
    const XrResult checked = queryState("xrGetActionStateFloat", session, info, XR_ACTION_TYPE_FLOAT_INPUT,
                                        XR_TYPE_ACTION_STATE_FLOAT, out, path);
    if (checked != XR_SUCCESS) return checked;
    out->currentState = path ? inputAt(*path).x : 0.0f;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getBoolean(XrSession session, const XrActionStateGetInfo* info,
                                          XrActionStateBoolean* out)
{
    const std::string* path = nullptr;
    const XrResult checked = queryState("xrGetActionStateBoolean", session, info, XR_ACTION_TYPE_BOOLEAN_INPUT,
                                        XR_TYPE_ACTION_STATE_BOOLEAN, out, path);
    if (checked != XR_SUCCESS) return checked;
    out->currentState = path && inputAt(*path).x > 0.5f ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getVector2(XrSession session, const XrActionStateGetInfo* info,
                                          XrActionStateVector2f* out)
{
    const std::string* path = nullptr;
    const XrResult checked = queryState("xrGetActionStateVector2f", session, info, XR_ACTION_TYPE_VECTOR2F_INPUT,
                                        XR_TYPE_ACTION_STATE_VECTOR2F, out, path);
    if (checked != XR_SUCCESS) return checked;
    const InputValue value = path ? inputAt(*path) : InputValue{};
    out->currentState = {value.x, value.y};
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL applyHaptic(XrSession handle, const XrHapticActionInfo* info,
                                           const XrHapticBaseHeader* feedback)
{
    if (const XrResult entered = enter<Session>("xrApplyHapticFeedback", handle); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_HAPTIC_ACTION_INFO) return refuse("xrApplyHapticFeedback", "bad action info");
    const Action* action = lookUp<Action>(info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    if (action->type != XR_ACTION_TYPE_VIBRATION_OUTPUT)
        return refuse("xrApplyHapticFeedback", "not a vibration action", XR_ERROR_ACTION_TYPE_MISMATCH);
    if (!feedback || feedback->type != XR_TYPE_HAPTIC_VIBRATION)
        return refuse("xrApplyHapticFeedback", "bad vibration");
    const auto* vibration = reinterpret_cast<const XrHapticVibration*>(feedback);
    state().haptics.push_back(
        {pathText(info->subactionPath), vibration->duration, vibration->frequency, vibration->amplitude});
    return XR_SUCCESS;
}

} // namespace

PFN_xrVoidFunction findActionFunction(std::string_view name)
{
    static const FunctionEntry table[] = {
        {"xrCreateActionSet", reinterpret_cast<PFN_xrVoidFunction>(createActionSet)},
        {"xrDestroyActionSet", reinterpret_cast<PFN_xrVoidFunction>(destroyActionSet)},
        {"xrCreateAction", reinterpret_cast<PFN_xrVoidFunction>(createAction)},
        {"xrSuggestInteractionProfileBindings", reinterpret_cast<PFN_xrVoidFunction>(suggestBindings)},
        {"xrAttachSessionActionSets", reinterpret_cast<PFN_xrVoidFunction>(attachActionSets)},
        {"xrCreateActionSpace", reinterpret_cast<PFN_xrVoidFunction>(createActionSpace)},
        {"xrLocateSpace", reinterpret_cast<PFN_xrVoidFunction>(locateSpace)},
        {"xrSyncActions", reinterpret_cast<PFN_xrVoidFunction>(syncActions)},
        {"xrGetActionStateFloat", reinterpret_cast<PFN_xrVoidFunction>(getFloat)},
        {"xrGetActionStateBoolean", reinterpret_cast<PFN_xrVoidFunction>(getBoolean)},
        {"xrGetActionStateVector2f", reinterpret_cast<PFN_xrVoidFunction>(getVector2)},
        {"xrApplyHapticFeedback", reinterpret_cast<PFN_xrVoidFunction>(applyHaptic)},
    };
    return findIn(table, name);
}

} // namespace test_runtime
