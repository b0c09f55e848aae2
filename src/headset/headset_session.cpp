// The Headset's session: made on the renderer's EGL context with the LOCAL space and two eye
// swapchains, driven by the runtime's events, and torn down; the instance and system stay.
#include "headset/headset.h"

#include <algorithm>

#include "foundation/log.h"
#include "headset/xr_enumerate.h"

namespace {

// The first preferred format the runtime offers; 0 when it offers neither.
int64_t chooseSwapchainFormat(const std::vector<int64_t>& offered)
{
    for (int64_t wanted : preferredSwapchainFormats)
        if (std::find(offered.begin(), offered.end(), wanted) != offered.end()) return wanted;
    return 0;
}

XrResult createEyeSwapchain(XrSession session, int64_t format, int32_t width, int32_t height,
                            XrSwapchainUsageFlags usage, XrSwapchain& swapchain)
{
    XrSwapchainCreateInfo info{XR_TYPE_SWAPCHAIN_CREATE_INFO};
    info.usageFlags = usage;
    info.format = format;
    info.sampleCount = 1;
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    info.faceCount = 1;
    info.arraySize = 1;
    info.mipCount = 1;
    return xrCreateSwapchain(session, &info, &swapchain);
}

} // namespace

bool Headset::createSession(const HeadsetGraphics& graphics)
{
    if (session != XR_NULL_HANDLE) return true;
    if (!probe()) return false;

    XrGraphicsBindingEGLMNDX binding{XR_TYPE_GRAPHICS_BINDING_EGL_MNDX};
    binding.getProcAddress = eglGetProcAddress;
    binding.display = graphics.display;
    binding.config = graphics.config;
    binding.context = graphics.context;
    XrSessionCreateInfo info{XR_TYPE_SESSION_CREATE_INFO};
    info.next = &binding;
    info.systemId = systemId;
    const XrResult created = xrCreateSession(instance, &info, &session);
    if (XR_FAILED(created)) {
        session = XR_NULL_HANDLE;
        status = "Couldn't start VR: " + xrResultText(instance, created);
        logLine("xrCreateSession failed: %s", status.c_str());
        if (created == XR_ERROR_INSTANCE_LOST || created == XR_ERROR_SYSTEM_INVALID) destroyInstance();
        return false;
    }

    XrReferenceSpaceCreateInfo spaceInfo{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    spaceInfo.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    spaceInfo.poseInReferenceSpace.orientation.w = 1.0f;
    xrCreateReferenceSpace(session, &spaceInfo, &localSpace);

    std::vector<XrViewConfigurationView> configViews;
    enumerateInto(configViews, XrViewConfigurationView{XR_TYPE_VIEW_CONFIGURATION_VIEW},
                  [this](uint32_t capacity, uint32_t* count, XrViewConfigurationView* out) {
                      return xrEnumerateViewConfigurationViews(instance, systemId,
                                                               XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, capacity,
                                                               count, out);
                  });
    if (configViews.size() < 2) {
        status = "Headset has no stereo view.";
        destroySession();
        return false;
    }
    eyeWidth = static_cast<int32_t>(configViews[0].recommendedImageRectWidth);
    eyeHeight = static_cast<int32_t>(configViews[0].recommendedImageRectHeight);
    views.assign(configViews.size(), XrView{XR_TYPE_VIEW});

    std::vector<int64_t> formats;
    enumerateInto(formats, int64_t{0}, [this](uint32_t capacity, uint32_t* count, int64_t* out) {
        return xrEnumerateSwapchainFormats(session, capacity, count, out);
    });
    swapchainFormat = chooseSwapchainFormat(formats);
    if (swapchainFormat == 0) {
        status = "Headset has no RGBA swapchain format.";
        destroySession();
        return false;
    }
    if (!readSwapchains()) return false;

    createActions();
    logLine("Session created: %dx%d per eye, format %lld", eyeWidth, eyeHeight,
            static_cast<long long>(swapchainFormat));
    status = "Starting in the headset";
    return true;
}

// Both eye swapchains and their image lists; on failure the status says why and the session is gone.
bool Headset::readSwapchains()
{
    const XrSwapchainUsageFlags full = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT |
                                       XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
    const XrSwapchainUsageFlags plain = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
    for (EyeSwapchain& eye : swapchains) {
        XrResult result = createEyeSwapchain(session, swapchainFormat, eyeWidth, eyeHeight, full, eye.handle);
        if (XR_FAILED(result))
            result = createEyeSwapchain(session, swapchainFormat, eyeWidth, eyeHeight, plain, eye.handle);
        if (XR_SUCCEEDED(result))
            result = enumerateInto(eye.images, XrSwapchainImageOpenGLKHR{XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR},
                                   [&eye](uint32_t capacity, uint32_t* count, XrSwapchainImageOpenGLKHR* out) {
                                       return xrEnumerateSwapchainImages(
                                           eye.handle, capacity, count,
                                           reinterpret_cast<XrSwapchainImageBaseHeader*>(out));
                                   });
        if (XR_SUCCEEDED(result) && eye.images.empty()) result = XR_ERROR_RUNTIME_FAILURE;
        if (XR_FAILED(result)) {
            status = "Couldn't create eye images: " + xrResultText(instance, result);
            destroySession();
            return false;
        }
    }
    return true;
}

bool Headset::pollEvents()
{
    if (instance == XR_NULL_HANDLE) return false;
    while (true) {
        XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
        if (xrPollEvent(instance, &event) != XR_SUCCESS) return false;
        if (event.type == XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING) {
            logLine("Instance loss pending");
            destroySession();
            destroyInstance();
            status = "The VR runtime stopped. Waiting for it to come back.";
            return false;
        }
        if (event.type != XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) continue;
        const auto& changed = reinterpret_cast<const XrEventDataSessionStateChanged&>(event);
        sessionState = static_cast<int32_t>(changed.state);
        logLine("Session state %d", sessionState);
        focused = changed.state == XR_SESSION_STATE_FOCUSED;
        switch (changed.state) {
        case XR_SESSION_STATE_READY: {
            XrSessionBeginInfo begin{XR_TYPE_SESSION_BEGIN_INFO};
            begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
            if (session != XR_NULL_HANDLE && XR_SUCCEEDED(xrBeginSession(session, &begin))) {
                running = true;
                status = "In the headset";
            }
            break;
        }
        case XR_SESSION_STATE_STOPPING:
            if (session != XR_NULL_HANDLE) xrEndSession(session);
            running = false;
            status = "Paused in the headset";
            break;
        case XR_SESSION_STATE_LOSS_PENDING:
            destroySession();
            systemId = XR_NULL_SYSTEM_ID;
            status = "Headset disconnected. Connect it to your OpenXR runtime again to continue.";
            return false;
        case XR_SESSION_STATE_EXITING:
            destroySession();
            return true;
        default:
            break;
        }
    }
}

void Headset::destroySession()
{
    for (XrSpace& space : handSpaces) {
        if (space != XR_NULL_HANDLE) xrDestroySpace(space);
        space = XR_NULL_HANDLE;
    }
    for (EyeSwapchain& eye : swapchains) {
        if (eye.handle != XR_NULL_HANDLE) xrDestroySwapchain(eye.handle);
        eye = EyeSwapchain{};
    }
    if (localSpace != XR_NULL_HANDLE) xrDestroySpace(localSpace);
    localSpace = XR_NULL_HANDLE;
    if (session != XR_NULL_HANDLE) {
        xrDestroySession(session);
        session = XR_NULL_HANDLE;
        logLine("Session destroyed");
    }
    frameBegun = false;
    running = false;
    focused = false;
    sessionState = 0;
    input.hands = {HandInput{}, HandInput{}};
}
