// The Headset's instance side: construction and destruction, the probe that finds a runtime, a
// head-mounted system and its graphics requirements, the instance's tear-down and xrResultText.
#include "headset/headset.h"

#include <cstring>

#include "foundation/log.h"
#include "headset/xr_enumerate.h"
#include "platform/environment.h"

namespace {

bool hasExtension(const std::vector<XrExtensionProperties>& extensions, const char* name)
{
    for (const XrExtensionProperties& extension : extensions)
        if (std::strcmp(extension.extensionName, name) == 0) return true;
    return false;
}

// Logs the runtime's extensions and whether it offers passthrough, which is only reported.
void logExtensions(const std::vector<XrExtensionProperties>& extensions)
{
    std::string names;
    for (const XrExtensionProperties& extension : extensions) {
        if (!names.empty()) names += ", ";
        names += extension.extensionName;
    }
    logLine("OpenXR extensions (%u): %s", static_cast<unsigned>(extensions.size()), names.c_str());
    logLine("Passthrough, which would show your room behind the photos: %s",
            hasExtension(extensions, "XR_FB_passthrough") ? "available" : "not offered by this runtime");
}

// Creates the instance with both graphics extensions; the runtime's result.
XrResult createInstance(XrInstance& instance)
{
    XrInstanceCreateInfo info{XR_TYPE_INSTANCE_CREATE_INFO};
    std::strncpy(info.applicationInfo.applicationName, "Nuvra", XR_MAX_APPLICATION_NAME_SIZE - 1);
    info.applicationInfo.applicationVersion = 1;
    std::strncpy(info.applicationInfo.engineName, "Nuvra", XR_MAX_ENGINE_NAME_SIZE - 1);
    info.applicationInfo.engineVersion = 1;
    info.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 63);
    const char* extensions[] = {eglBindingExtension, openGlExtension};
    info.enabledExtensionCount = 2;
    info.enabledExtensionNames = extensions;
    return xrCreateInstance(&info, &instance);
}

} // namespace

Headset::Headset()
{
    // Without a runtime the loader would print its errors at every probe, every 2 s.
    setEnvironmentDefault("XR_LOADER_DEBUG", "none");
}

Headset::~Headset()
{
    destroySession();
    destroyInstance();
    eyeCopy.release();
}

std::string xrResultText(XrInstance instance, XrResult result)
{
    if (instance != XR_NULL_HANDLE) {
        char name[XR_MAX_RESULT_STRING_SIZE] = {};
        if (XR_SUCCEEDED(xrResultToString(instance, result, name))) return name;
    }
    return "XrResult " + std::to_string(static_cast<int>(result));
}

bool Headset::probe()
{
    if (session != XR_NULL_HANDLE) return true;
    if (instance == XR_NULL_HANDLE) {
        XrExtensionProperties blank{XR_TYPE_EXTENSION_PROPERTIES};
        std::vector<XrExtensionProperties> extensions;
        const XrResult listed = enumerateInto(extensions, blank, [](uint32_t capacity, uint32_t* count, auto* out) {
            return xrEnumerateInstanceExtensionProperties(nullptr, capacity, count, out);
        });
        if (XR_FAILED(listed)) {
            status = "No VR runtime found. Install and start an OpenXR runtime.";
            return false;
        }
        logExtensions(extensions);
        if (!hasExtension(extensions, eglBindingExtension) || !hasExtension(extensions, openGlExtension)) {
            status = "The VR runtime doesn't support XR_MNDX_egl_enable and XR_KHR_opengl_enable.";
            return false;
        }
        const XrResult created = createInstance(instance);
        if (XR_FAILED(created)) {
            instance = XR_NULL_HANDLE;
            status = created == XR_ERROR_RUNTIME_UNAVAILABLE
                         ? "The VR runtime isn't running. Start your OpenXR runtime."
                         : "Couldn't start OpenXR (" + std::to_string(static_cast<int>(created)) + ").";
            return false;
        }
        XrInstanceProperties properties{XR_TYPE_INSTANCE_PROPERTIES};
        if (XR_SUCCEEDED(xrGetInstanceProperties(instance, &properties))) {
            runtimeName = properties.runtimeName;
            logLine("OpenXR runtime: %s %u.%u.%u", runtimeName.c_str(),
                    static_cast<unsigned>(XR_VERSION_MAJOR(properties.runtimeVersion)),
                    static_cast<unsigned>(XR_VERSION_MINOR(properties.runtimeVersion)),
                    static_cast<unsigned>(XR_VERSION_PATCH(properties.runtimeVersion)));
        }
    }
    if (systemId != XR_NULL_SYSTEM_ID) return true;

    XrSystemGetInfo systemInfo{XR_TYPE_SYSTEM_GET_INFO};
    systemInfo.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    const XrResult found = xrGetSystem(instance, &systemInfo, &systemId);
    if (XR_FAILED(found)) {
        systemId = XR_NULL_SYSTEM_ID;
        status = found == XR_ERROR_FORM_FACTOR_UNAVAILABLE
                     ? "Put on your Quest and connect it to your OpenXR runtime."
                     : "Headset not ready (" + xrResultText(instance, found) + ").";
        if (found == XR_ERROR_INSTANCE_LOST || found == XR_ERROR_RUNTIME_FAILURE) destroyInstance();
        return false;
    }
    XrSystemProperties systemProperties{XR_TYPE_SYSTEM_PROPERTIES};
    xrGetSystemProperties(instance, systemId, &systemProperties);
    logLine("Headset: %s", systemProperties.systemName);

    PFN_xrGetOpenGLGraphicsRequirementsKHR getRequirements = nullptr;
    xrGetInstanceProcAddr(instance, "xrGetOpenGLGraphicsRequirementsKHR",
                          reinterpret_cast<PFN_xrVoidFunction*>(&getRequirements));
    XrGraphicsRequirementsOpenGLKHR requirements{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
    if (!getRequirements || XR_FAILED(getRequirements(instance, systemId, &requirements))) {
        status = "Headset graphics requirements unavailable.";
        systemId = XR_NULL_SYSTEM_ID;
        return false;
    }
    // The OpenGL requirements name no adapter, so the adapter stays unknown.
    adapterLuid = HeadsetAdapterId{};
    status = std::string("Headset found: ") + systemProperties.systemName;
    return true;
}

void Headset::destroyInstance()
{
    if (actionSet != XR_NULL_HANDLE) xrDestroyActionSet(actionSet);
    actionSet = XR_NULL_HANDLE;
    aim = swim = nextShape = move = cruise = shuffle = menu = haptic = XR_NULL_HANDLE;
    handPaths = {XR_NULL_PATH, XR_NULL_PATH};
    if (instance != XR_NULL_HANDLE) xrDestroyInstance(instance);
    instance = XR_NULL_HANDLE;
    systemId = XR_NULL_SYSTEM_ID;
}
