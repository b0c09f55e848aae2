// The test runtime's objects and helpers shared by its files: handles are pointers to these
// records, each checked against the live set before use, as a validating runtime would.
#pragma once

#include <array>
#include <map>
#include <typeinfo>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime_state.h"

namespace test_runtime {

struct Instance
{
};

struct ActionSet;

struct Action
{
    ActionSet* set = nullptr;
    std::string name;
    XrActionType type = XR_ACTION_TYPE_BOOLEAN_INPUT;
    std::vector<XrPath> hands;
};

struct ActionSet
{
    std::string name;
    bool attached = false;
};

struct Session
{
    bool running = false;
    bool frameWaited = false;
    bool frameBegun = false;
    XrTime time = 1000000000;
    ActionSet* attached = nullptr;
};

struct Space
{
    Session* session = nullptr;
    Action* action = nullptr; // null for a reference space
    XrPath hand = XR_NULL_PATH;
};

struct Swapchain
{
    Session* session = nullptr;
    std::vector<uint32_t> textures;
    uint32_t width = 0, height = 0;
    std::array<uint32_t, 16> acquired = {}; // indexes acquired and not yet released, oldest first
    uint32_t acquiredCount = 0;
    bool frontWaited = false; // the oldest acquired image has been waited for
    uint32_t nextImage = 0;
    int32_t lastReleased = -1;
};

// Every live object, for handle checks.
struct Objects
{
    std::map<void*, const std::type_info*> live; // each handle with the kind of object it is
    std::vector<std::string> paths; // XrPath n names paths[n - 1]
};

Objects& objects();
TestRuntimeState& state();

// Records a call; true when a scripted failure is due, with that result in failure.
bool begin(const char* function, XrResult& failure);
// Records a validation error and gives the result a validating runtime would return.
XrResult refuse(const char* function, const std::string& why, XrResult result = XR_ERROR_VALIDATION_FAILURE);

template <typename T>
T* lookUp(void* handle)
{
    const auto found = handle ? objects().live.find(handle) : objects().live.end();
    return found != objects().live.end() && *found->second == typeid(T) ? static_cast<T*>(handle) : nullptr;
}

// The start of every call on a handle: the call recorded, a scripted failure returned, or an
// unknown handle refused; XR_SUCCESS with object set when the call may go on.
template <typename T>
XrResult enter(const char* function, void* handle, T*& object)
{
    XrResult failure;
    if (begin(function, failure)) return failure;
    object = lookUp<T>(handle);
    return object ? XR_SUCCESS : XR_ERROR_HANDLE_INVALID;
}

template <typename T>
XrResult enter(const char* function, void* handle)
{
    T* object = nullptr;
    return enter(function, handle, object);
}

// One named entry of a function table.
struct FunctionEntry
{
    const char* name;
    PFN_xrVoidFunction function;
};

template <size_t N>
PFN_xrVoidFunction findIn(const FunctionEntry (&table)[N], std::string_view name)
{
    for (const FunctionEntry& entry : table)
        if (name == entry.name) return entry.function;
    return nullptr;
}

template <typename T, typename Handle>
Handle makeHandle(T* object)
{
    objects().live.emplace(object, &typeid(T));
    return reinterpret_cast<Handle>(object);
}

// The path's text; empty for an unknown path.
const std::string& pathText(XrPath path);
XrPath pathFor(std::string_view text);

// Adds a session state change to the event queue.
void queueState(XrSessionState state);

// The function table for xrGetInstanceProcAddr.
PFN_xrVoidFunction findFunction(std::string_view name);

} // namespace test_runtime
