// The test runtime's loader interface and instance side: negotiation, the function table, the
// instance, the system, graphics requirements, paths, result names and the event queue.
#include <cstdio>
#include <cstring>

#include <openxr/openxr_reflection.h>

#include "runtime/runtime_internal.h"
#include "runtime/runtime_lists.h"

namespace test_runtime {

// The loader's negotiation records, declared here since Debian's headers lack them.
enum LoaderInterfaceStruct
{
    loaderInfoStruct = 1,
    runtimeRequestStruct = 3,
};

struct NegotiateLoaderInfo
{
    int32_t structType;
    uint32_t structVersion;
    size_t structSize;
    uint32_t minInterfaceVersion;
    uint32_t maxInterfaceVersion;
    XrVersion minApiVersion;
    XrVersion maxApiVersion;
};

struct NegotiateRuntimeRequest
{
    int32_t structType;
    uint32_t structVersion;
    size_t structSize;
    uint32_t runtimeInterfaceVersion;
    XrVersion runtimeApiVersion;
    PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};

namespace {

constexpr XrSystemId headsetSystem = 1;

Instance* liveInstance(XrInstance handle)
{
    return lookUp<Instance>(handle);
}

// Starts a call about a system: recorded, then checked: the instance and the one system it has.
XrResult enterSystem(const char* function, XrInstance instance, XrSystemId system)
{
    if (const XrResult entered = enter<Instance>(function, instance); entered != XR_SUCCESS) return entered;
    return system == headsetSystem ? XR_SUCCESS : XR_ERROR_SYSTEM_INVALID;
}

XRAPI_ATTR XrResult XRAPI_CALL getInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* function)
{
    if (!name || !function) return XR_ERROR_VALIDATION_FAILURE;
    *function = nullptr;
    const std::string_view wanted(name);
    const bool withoutInstance = wanted == "xrEnumerateInstanceExtensionProperties" ||
                                 wanted == "xrEnumerateApiLayerProperties" || wanted == "xrCreateInstance";
    if (instance == XR_NULL_HANDLE && !withoutInstance) return XR_ERROR_HANDLE_INVALID;
    if (instance != XR_NULL_HANDLE && !liveInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    *function = findFunction(wanted);
    return *function ? XR_SUCCESS : XR_ERROR_FUNCTION_UNSUPPORTED;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateApiLayerProperties(uint32_t, uint32_t* count, XrApiLayerProperties*)
{
    if (count) *count = 0;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateInstanceExtensionProperties(const char* layer, uint32_t capacity,
                                                                    uint32_t* count, XrExtensionProperties* out)
{
    XrResult failure;
    if (begin("xrEnumerateInstanceExtensionProperties", failure)) return failure;
    if (layer) return XR_ERROR_API_LAYER_NOT_PRESENT;
    const auto& offered = state().extensions;
    return fillList("xrEnumerateInstanceExtensionProperties", capacity, count, out,
                    static_cast<uint32_t>(offered.size()), XR_TYPE_EXTENSION_PROPERTIES,
                    [&](XrExtensionProperties& entry, uint32_t i) {
                        std::strncpy(entry.extensionName, offered[i].c_str(), XR_MAX_EXTENSION_NAME_SIZE - 1);
                        entry.extensionVersion = 1;
                    });
}

XRAPI_ATTR XrResult XRAPI_CALL createInstance(const XrInstanceCreateInfo* info, XrInstance* instance)
{
    XrResult failure;
    if (begin("xrCreateInstance", failure)) return failure;
    if (!info || info->type != XR_TYPE_INSTANCE_CREATE_INFO || !instance)
        return refuse("xrCreateInstance", "bad create info");
    const XrVersion api = info->applicationInfo.apiVersion;
    if (XR_VERSION_MAJOR(api) != 1 || XR_VERSION_MINOR(api) != 0)
        return refuse("xrCreateInstance", "unsupported API version", XR_ERROR_API_VERSION_UNSUPPORTED);
    for (uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
        bool offered = false;
        for (const std::string& name : state().extensions)
            offered = offered || name == info->enabledExtensionNames[i];
        if (!offered) return XR_ERROR_EXTENSION_NOT_PRESENT;
    }
    if (state().instanceAlive) return refuse("xrCreateInstance", "a second instance", XR_ERROR_LIMIT_REACHED);
    state().instanceAlive = true;
    state().requirementsAsked = false;
    ++state().instancesCreated;
    *instance = makeHandle<Instance, XrInstance>(new Instance);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroyInstance(XrInstance instance)
{
    Instance* object = nullptr;
    if (const XrResult entered = enter("xrDestroyInstance", instance, object); entered != XR_SUCCESS)
        return entered;
    if (state().sessionAlive) refuse("xrDestroyInstance", "the session is still alive");
    objects().live.erase(object);
    delete object;
    state().instanceAlive = false;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getInstanceProperties(XrInstance instance, XrInstanceProperties* properties)
{
    if (const XrResult entered = enter<Instance>("xrGetInstanceProperties", instance); entered != XR_SUCCESS)
        return entered;
    if (!properties || properties->type != XR_TYPE_INSTANCE_PROPERTIES)
        return refuse("xrGetInstanceProperties", "bad properties record");
    properties->runtimeVersion = XR_MAKE_VERSION(2, 3, 4);
    std::strncpy(properties->runtimeName, "Nuvra test runtime", XR_MAX_RUNTIME_NAME_SIZE - 1);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getSystem(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* system)
{
    if (const XrResult entered = enter<Instance>("xrGetSystem", instance); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_SYSTEM_GET_INFO || !system) return refuse("xrGetSystem", "bad get info");
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
    *system = headsetSystem;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getSystemProperties(XrInstance instance, XrSystemId system,
                                                   XrSystemProperties* properties)
{
    if (const XrResult entered = enterSystem("xrGetSystemProperties", instance, system); entered != XR_SUCCESS)
        return entered;
    if (!properties || properties->type != XR_TYPE_SYSTEM_PROPERTIES)
        return refuse("xrGetSystemProperties", "bad properties record");
    properties->systemId = system;
    std::strncpy(properties->systemName, "Test Headset", XR_MAX_SYSTEM_NAME_SIZE - 1);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getOpenGLGraphicsRequirements(XrInstance instance, XrSystemId system,
                                                             XrGraphicsRequirementsOpenGLKHR* requirements)
{
    if (const XrResult entered = enterSystem("xrGetOpenGLGraphicsRequirementsKHR", instance, system);
        entered != XR_SUCCESS)
        return entered;
    if (!requirements || requirements->type != XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR)
        return refuse("xrGetOpenGLGraphicsRequirementsKHR", "bad requirements record");
    requirements->minApiVersionSupported = XR_MAKE_VERSION(4, 5, 0);
    requirements->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    state().requirementsAsked = true;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL resultToString(XrInstance instance, XrResult result, char buffer[XR_MAX_RESULT_STRING_SIZE])
{
    if (!liveInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    const char* name = nullptr;
#define NUVRA_RESULT_NAME(symbol, value)                                                                             \
    if (result == value) name = #symbol;
    XR_LIST_ENUM_XrResult(NUVRA_RESULT_NAME)
#undef NUVRA_RESULT_NAME
    if (name)
        std::strncpy(buffer, name, XR_MAX_RESULT_STRING_SIZE - 1);
    else
        std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "XR_UNKNOWN_RESULT_%d", static_cast<int>(result));
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL stringToPath(XrInstance instance, const char* text, XrPath* path)
{
    if (const XrResult entered = enter<Instance>("xrStringToPath", instance); entered != XR_SUCCESS)
        return entered;
    if (!text || !path || text[0] != '/') return XR_ERROR_PATH_FORMAT_INVALID;
    *path = pathFor(text);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL pollEvent(XrInstance instance, XrEventDataBuffer* event)
{
    if (const XrResult entered = enter<Instance>("xrPollEvent", instance); entered != XR_SUCCESS)
        return entered;
    if (!event || event->type != XR_TYPE_EVENT_DATA_BUFFER) return refuse("xrPollEvent", "bad event buffer");
    auto& events = state().events;
    if (events.empty()) return XR_EVENT_UNAVAILABLE;
    const int32_t next = events.front();
    events.pop_front();
    if (next < 0) {
        auto* loss = reinterpret_cast<XrEventDataInstanceLossPending*>(event);
        *loss = XrEventDataInstanceLossPending{XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING, nullptr, 0};
        return XR_SUCCESS;
    }
    auto* changed = reinterpret_cast<XrEventDataSessionStateChanged*>(event);
    *changed = XrEventDataSessionStateChanged{XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED, nullptr, XR_NULL_HANDLE,
                                              static_cast<XrSessionState>(next), 0};
    state().sessionState = next;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateViewConfigurationViews(XrInstance instance, XrSystemId system,
                                                               XrViewConfigurationType type, uint32_t capacity,
                                                               uint32_t* count, XrViewConfigurationView* out)
{
    if (const XrResult entered = enterSystem("xrEnumerateViewConfigurationViews", instance, system);
        entered != XR_SUCCESS)
        return entered;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    const TestRuntimeState& s = state();
    return fillList("xrEnumerateViewConfigurationViews", capacity, count, out, s.viewCount,
                    XR_TYPE_VIEW_CONFIGURATION_VIEW, [&](XrViewConfigurationView& view, uint32_t) {
                        view.recommendedImageRectWidth = s.eyeWidth;
                        view.recommendedImageRectHeight = s.eyeHeight;
                        view.maxImageRectWidth = s.eyeWidth * 2;
                        view.maxImageRectHeight = s.eyeHeight * 2;
                        view.recommendedSwapchainSampleCount = 1;
                        view.maxSwapchainSampleCount = 4;
                    });
}

} // namespace

Objects& objects()
{
    static Objects all;
    return all;
}

TestRuntimeState& state()
{
    static TestRuntimeState current = [] {
        TestRuntimeState fresh;
        fresh.reset();
        return fresh;
    }();
    return current;
}

bool begin(const char* function, XrResult& failure)
{
    TestRuntimeState& s = state();
    if (s.calls.size() < s.calls.capacity()) s.calls.push_back(function);
    auto counted = s.counts.find(std::string_view(function));
    if (counted == s.counts.end())
        s.counts.emplace(function, 1);
    else
        ++counted->second;
    auto scripted = s.failures.find(std::string_view(function));
    if (scripted == s.failures.end() || scripted->second.empty()) return false;
    failure = scripted->second.front();
    scripted->second.pop_front();
    return failure != XR_SUCCESS;
}

XrResult refuse(const char* function, const std::string& why, XrResult result)
{
    state().errors.push_back(std::string(function) + ": " + why);
    return result;
}

const std::string& pathText(XrPath path)
{
    static const std::string none;
    const auto& paths = objects().paths;
    return path >= 1 && path <= paths.size() ? paths[path - 1] : none;
}

XrPath pathFor(std::string_view text)
{
    auto& paths = objects().paths;
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == text) return i + 1;
    paths.emplace_back(text);
    return paths.size();
}

void queueState(XrSessionState next)
{
    state().events.push_back(static_cast<int32_t>(next));
}

PFN_xrVoidFunction findCoreFunction(std::string_view name)
{
    static const FunctionEntry table[] = {
        {"xrGetInstanceProcAddr", reinterpret_cast<PFN_xrVoidFunction>(getInstanceProcAddr)},
        {"xrEnumerateApiLayerProperties", reinterpret_cast<PFN_xrVoidFunction>(enumerateApiLayerProperties)},
        {"xrEnumerateInstanceExtensionProperties",
         reinterpret_cast<PFN_xrVoidFunction>(enumerateInstanceExtensionProperties)},
        {"xrCreateInstance", reinterpret_cast<PFN_xrVoidFunction>(createInstance)},
        {"xrDestroyInstance", reinterpret_cast<PFN_xrVoidFunction>(destroyInstance)},
        {"xrGetInstanceProperties", reinterpret_cast<PFN_xrVoidFunction>(getInstanceProperties)},
        {"xrGetSystem", reinterpret_cast<PFN_xrVoidFunction>(getSystem)},
        {"xrGetSystemProperties", reinterpret_cast<PFN_xrVoidFunction>(getSystemProperties)},
        {"xrGetOpenGLGraphicsRequirementsKHR", reinterpret_cast<PFN_xrVoidFunction>(getOpenGLGraphicsRequirements)},
        {"xrResultToString", reinterpret_cast<PFN_xrVoidFunction>(resultToString)},
        {"xrStringToPath", reinterpret_cast<PFN_xrVoidFunction>(stringToPath)},
        {"xrPollEvent", reinterpret_cast<PFN_xrVoidFunction>(pollEvent)},
        {"xrEnumerateViewConfigurationViews", reinterpret_cast<PFN_xrVoidFunction>(enumerateViewConfigurationViews)},
    };
    return findIn(table, name);
}

PFN_xrVoidFunction findSessionFunction(std::string_view name);
PFN_xrVoidFunction findActionFunction(std::string_view name);

PFN_xrVoidFunction findFunction(std::string_view name)
{
    if (PFN_xrVoidFunction function = findCoreFunction(name)) return function;
    if (PFN_xrVoidFunction function = findSessionFunction(name)) return function;
    return findActionFunction(name);
}

} // namespace test_runtime

extern "C" __attribute__((visibility("default"))) TestRuntimeState* nuvraTestRuntimeState()
{
    return &test_runtime::state();
}

extern "C" __attribute__((visibility("default"))) XrResult
xrNegotiateLoaderRuntimeInterface(const test_runtime::NegotiateLoaderInfo* loaderInfo,
                                  test_runtime::NegotiateRuntimeRequest* request)
{
    using namespace test_runtime;
    if (!loaderInfo || loaderInfo->structType != loaderInfoStruct || loaderInfo->structVersion != 1 ||
        loaderInfo->structSize != sizeof(NegotiateLoaderInfo))
        return XR_ERROR_INITIALIZATION_FAILED;
    if (!request || request->structType != runtimeRequestStruct || request->structVersion != 1 ||
        request->structSize != sizeof(NegotiateRuntimeRequest))
        return XR_ERROR_INITIALIZATION_FAILED;
    if (loaderInfo->minInterfaceVersion > 1 || loaderInfo->maxInterfaceVersion < 1)
        return XR_ERROR_INITIALIZATION_FAILED;
    request->runtimeInterfaceVersion = 1;
    request->runtimeApiVersion = XR_MAKE_VERSION(1, 0, 20);
    request->getInstanceProcAddr = getInstanceProcAddr;
    return XR_SUCCESS;
}
