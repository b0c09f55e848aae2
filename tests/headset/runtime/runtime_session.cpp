// The test runtime's session side: the session on the caller's EGL context, reference spaces,
// swapchains of real GL textures, the image order (acquire, wait, release) and the frame calls.
#include <cmath>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "runtime/runtime_internal.h"
#include "runtime/runtime_lists.h"

namespace test_runtime {
namespace {

// The EGL binding somewhere along the create info's next chain, or null.
const XrGraphicsBindingEGLMNDX* findBinding(const void* next)
{
    while (next) {
        const auto* header = static_cast<const XrBaseInStructure*>(next);
        if (header->type == XR_TYPE_GRAPHICS_BINDING_EGL_MNDX) return static_cast<const XrGraphicsBindingEGLMNDX*>(next);
        next = header->next;
    }
    return nullptr;
}

XRAPI_ATTR XrResult XRAPI_CALL createSession(XrInstance instance, const XrSessionCreateInfo* info, XrSession* session)
{
    if (const XrResult entered = enter<Instance>("xrCreateSession", instance); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_SESSION_CREATE_INFO || !session)
        return refuse("xrCreateSession", "bad create info");
    if (!state().requirementsAsked)
        return refuse("xrCreateSession", "graphics requirements not asked for",
                      XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING);
    const XrGraphicsBindingEGLMNDX* binding = findBinding(info->next);
    if (!binding) return refuse("xrCreateSession", "no EGL binding in the next chain", XR_ERROR_GRAPHICS_DEVICE_INVALID);
    if (!binding->getProcAddress || binding->display == EGL_NO_DISPLAY || binding->context == EGL_NO_CONTEXT)
        return refuse("xrCreateSession", "incomplete EGL binding", XR_ERROR_GRAPHICS_DEVICE_INVALID);
    if (!binding->getProcAddress("glCreateTextures"))
        return refuse("xrCreateSession", "getProcAddress finds no GL function", XR_ERROR_GRAPHICS_DEVICE_INVALID);
    if (eglGetCurrentContext() != binding->context)
        return refuse("xrCreateSession", "the bound context is not current", XR_ERROR_GRAPHICS_DEVICE_INVALID);
    if (state().sessionAlive) return refuse("xrCreateSession", "a second session", XR_ERROR_LIMIT_REACHED);
    state().binding = *binding;
    state().sessionAlive = true;
    state().sessionState = XR_SESSION_STATE_UNKNOWN;
    ++state().sessionsCreated;
    *session = makeHandle<Session, XrSession>(new Session);
    if (state().autoStates) {
        queueState(XR_SESSION_STATE_IDLE);
        queueState(XR_SESSION_STATE_READY);
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroySession(XrSession handle)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrDestroySession", handle, session); entered != XR_SUCCESS)
        return entered;
    objects().live.erase(session);
    delete session;
    state().sessionAlive = false;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL beginSession(XrSession handle, const XrSessionBeginInfo* info)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrBeginSession", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_SESSION_BEGIN_INFO) return refuse("xrBeginSession", "bad begin info");
    if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    if (session->running) return XR_ERROR_SESSION_RUNNING;
    if (state().sessionState != XR_SESSION_STATE_READY) return XR_ERROR_SESSION_NOT_READY;
    session->running = true;
    if (state().autoStates) {
        queueState(XR_SESSION_STATE_SYNCHRONIZED);
        queueState(XR_SESSION_STATE_VISIBLE);
        queueState(XR_SESSION_STATE_FOCUSED);
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL endSession(XrSession handle)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrEndSession", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!session->running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (state().sessionState != XR_SESSION_STATE_STOPPING) return XR_ERROR_SESSION_NOT_STOPPING;
    session->running = false;
    session->frameWaited = session->frameBegun = false;
    if (state().autoStates) {
        queueState(XR_SESSION_STATE_IDLE);
        if (state().exitRequested) queueState(XR_SESSION_STATE_EXITING);
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL createReferenceSpace(XrSession handle, const XrReferenceSpaceCreateInfo* info,
                                                   XrSpace* space)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrCreateReferenceSpace", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_REFERENCE_SPACE_CREATE_INFO || !space)
        return refuse("xrCreateReferenceSpace", "bad create info");
    const XrQuaternionf& q = info->poseInReferenceSpace.orientation;
    if (std::fabs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1.0f) > 1e-3f)
        return refuse("xrCreateReferenceSpace", "pose not normalised", XR_ERROR_POSE_INVALID);
    Space* made = new Space;
    made->session = session;
    *space = makeHandle<Space, XrSpace>(made);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroySpace(XrSpace handle)
{
    Space* space = nullptr;
    if (const XrResult entered = enter("xrDestroySpace", handle, space); entered != XR_SUCCESS)
        return entered;
    objects().live.erase(space);
    delete space;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateSwapchainFormats(XrSession handle, uint32_t capacity, uint32_t* count,
                                                        int64_t* out)
{
    if (const XrResult entered = enter<Session>("xrEnumerateSwapchainFormats", handle); entered != XR_SUCCESS)
        return entered;
    const auto& formats = state().formats;
    return fillList("xrEnumerateSwapchainFormats", capacity, count, out, static_cast<uint32_t>(formats.size()),
                    XrStructureType(0), [&](int64_t& entry, uint32_t i) { entry = formats[i]; });
}

XRAPI_ATTR XrResult XRAPI_CALL createSwapchain(XrSession handle, const XrSwapchainCreateInfo* info,
                                              XrSwapchain* swapchain)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrCreateSwapchain", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_SWAPCHAIN_CREATE_INFO || !swapchain)
        return refuse("xrCreateSwapchain", "bad create info");
    TestRuntimeState& s = state();
    bool offered = false;
    for (int64_t format : s.formats)
        offered = offered || format == info->format;
    if (!offered) return refuse("xrCreateSwapchain", "format not offered", XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED);
    if (info->sampleCount != 1 || info->faceCount != 1 || info->arraySize != 1 || info->mipCount != 1 ||
        info->width == 0 || info->height == 0)
        return refuse("xrCreateSwapchain", "unexpected swapchain shape");
    if (s.refuseTransferUsage && (info->usageFlags & XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT))
        return XR_ERROR_FEATURE_UNSUPPORTED;
    if (eglGetCurrentContext() != s.binding.context)
        return refuse("xrCreateSwapchain", "the session's context is not current");
    Swapchain* made = new Swapchain;
    made->session = session;
    made->width = info->width;
    made->height = info->height;
    made->textures.resize(s.imageCount);
    glCreateTextures(GL_TEXTURE_2D, static_cast<GLsizei>(made->textures.size()), made->textures.data());
    for (uint32_t texture : made->textures) {
        glTextureStorage2D(texture, 1, static_cast<GLenum>(info->format), static_cast<GLsizei>(info->width),
                           static_cast<GLsizei>(info->height));
        s.liveTextures.push_back(texture);
    }
    s.swapchainUsages.push_back(info->usageFlags);
    s.swapchainFormats.push_back(info->format);
    *swapchain = makeHandle<Swapchain, XrSwapchain>(made);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroySwapchain(XrSwapchain handle)
{
    Swapchain* swapchain = nullptr;
    if (const XrResult entered = enter("xrDestroySwapchain", handle, swapchain); entered != XR_SUCCESS)
        return entered;
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        glDeleteTextures(static_cast<GLsizei>(swapchain->textures.size()), swapchain->textures.data());
    auto& live = state().liveTextures;
    for (uint32_t texture : swapchain->textures)
        std::erase(live, texture);
    objects().live.erase(swapchain);
    delete swapchain;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateSwapchainImages(XrSwapchain handle, uint32_t capacity, uint32_t* count,
                                                       XrSwapchainImageBaseHeader* out)
{
    Swapchain* swapchain = nullptr;
    if (const XrResult entered = enter("xrEnumerateSwapchainImages", handle, swapchain); entered != XR_SUCCESS)
        return entered;
    auto* images = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(out);
    return fillList("xrEnumerateSwapchainImages", capacity, count, images,
                    static_cast<uint32_t>(swapchain->textures.size()), XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR,
                    [&](XrSwapchainImageOpenGLKHR& image, uint32_t i) { image.image = swapchain->textures[i]; });
}

XRAPI_ATTR XrResult XRAPI_CALL acquireSwapchainImage(XrSwapchain handle, const XrSwapchainImageAcquireInfo* info,
                                                    uint32_t* index)
{
    Swapchain* swapchain = nullptr;
    if (const XrResult entered = enter("xrAcquireSwapchainImage", handle, swapchain); entered != XR_SUCCESS)
        return entered;
    if (info && info->type != XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO)
        return refuse("xrAcquireSwapchainImage", "bad acquire info");
    if (!index) return refuse("xrAcquireSwapchainImage", "no index output");
    if (swapchain->acquiredCount >= swapchain->textures.size())
        return refuse("xrAcquireSwapchainImage", "every image is already acquired", XR_ERROR_CALL_ORDER_INVALID);
    *index = swapchain->nextImage;
    swapchain->acquired[swapchain->acquiredCount++] = swapchain->nextImage;
    swapchain->nextImage = (swapchain->nextImage + 1) % static_cast<uint32_t>(swapchain->textures.size());
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL waitSwapchainImage(XrSwapchain handle, const XrSwapchainImageWaitInfo* info)
{
    Swapchain* swapchain = nullptr;
    if (const XrResult entered = enter("xrWaitSwapchainImage", handle, swapchain); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO) return refuse("xrWaitSwapchainImage", "bad wait info");
    if (swapchain->acquiredCount == 0 || swapchain->frontWaited)
        return refuse("xrWaitSwapchainImage", "no acquired image to wait for", XR_ERROR_CALL_ORDER_INVALID);
    swapchain->frontWaited = true;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL releaseSwapchainImage(XrSwapchain handle, const XrSwapchainImageReleaseInfo* info)
{
    Swapchain* swapchain = nullptr;
    if (const XrResult entered = enter("xrReleaseSwapchainImage", handle, swapchain); entered != XR_SUCCESS)
        return entered;
    if (info && info->type != XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO)
        return refuse("xrReleaseSwapchainImage", "bad release info");
    if (!swapchain->frontWaited)
        return refuse("xrReleaseSwapchainImage", "no waited image to release", XR_ERROR_CALL_ORDER_INVALID);
    swapchain->lastReleased = static_cast<int32_t>(swapchain->acquired[0]);
    for (uint32_t i = 1; i < swapchain->acquiredCount; ++i)
        swapchain->acquired[i - 1] = swapchain->acquired[i];
    --swapchain->acquiredCount;
    swapchain->frontWaited = false;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL waitFrame(XrSession handle, const XrFrameWaitInfo* info, XrFrameState* frame)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrWaitFrame", handle, session); entered != XR_SUCCESS)
        return entered;
    if (info && info->type != XR_TYPE_FRAME_WAIT_INFO) return refuse("xrWaitFrame", "bad wait info");
    if (!frame || frame->type != XR_TYPE_FRAME_STATE) return refuse("xrWaitFrame", "bad frame state");
    if (!session->running) return XR_ERROR_SESSION_NOT_RUNNING;
    session->time += 11111111;
    session->frameWaited = true;
    frame->predictedDisplayTime = session->time;
    frame->predictedDisplayPeriod = 11111111;
    frame->shouldRender = state().shouldRender ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL beginFrame(XrSession handle, const XrFrameBeginInfo* info)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrBeginFrame", handle, session); entered != XR_SUCCESS)
        return entered;
    if (info && info->type != XR_TYPE_FRAME_BEGIN_INFO) return refuse("xrBeginFrame", "bad begin info");
    if (!session->running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (!session->frameWaited) return refuse("xrBeginFrame", "no waited frame", XR_ERROR_CALL_ORDER_INVALID);
    const bool discarded = session->frameBegun;
    session->frameWaited = false;
    session->frameBegun = true;
    return discarded ? XR_FRAME_DISCARDED : XR_SUCCESS;
}

// Checks one projection layer; an empty text when it is sound.
const char* projectionFault(const XrCompositionLayerProjection& layer, RecordedEndFrame& record)
{
    if (!lookUp<Space>(layer.space)) return "layer space invalid";
    if (layer.viewCount != 2 || !layer.views) return "projection layer without two views";
    record.viewCount = layer.viewCount;
    for (uint32_t v = 0; v < 2; ++v) {
        const XrCompositionLayerProjectionView& view = layer.views[v];
        if (view.type != XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW) return "view without its structure type";
        Swapchain* swapchain = lookUp<Swapchain>(view.subImage.swapchain);
        if (!swapchain) return "view names no live swapchain";
        if (swapchain->lastReleased < 0) return "view names a swapchain with no released image";
        const XrRect2Di& rect = view.subImage.imageRect;
        if (rect.offset.x < 0 || rect.offset.y < 0 || rect.extent.width <= 0 || rect.extent.height <= 0 ||
            static_cast<uint32_t>(rect.offset.x + rect.extent.width) > swapchain->width ||
            static_cast<uint32_t>(rect.offset.y + rect.extent.height) > swapchain->height)
            return "sub-image outside its swapchain";
        record.swapchainImages[v] = swapchain->textures[static_cast<size_t>(swapchain->lastReleased)];
        record.extents[v] = rect.extent;
        record.fovs[v] = view.fov;
    }
    return "";
}

XRAPI_ATTR XrResult XRAPI_CALL endFrame(XrSession handle, const XrFrameEndInfo* info)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrEndFrame", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_FRAME_END_INFO) return refuse("xrEndFrame", "bad end info");
    if (!session->frameBegun) return refuse("xrEndFrame", "no begun frame", XR_ERROR_CALL_ORDER_INVALID);
    if (info->environmentBlendMode != XR_ENVIRONMENT_BLEND_MODE_OPAQUE)
        return XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED;
    if (info->displayTime != session->time) return refuse("xrEndFrame", "display time not the predicted one",
                                                          XR_ERROR_TIME_INVALID);
    RecordedEndFrame record;
    record.layerCount = info->layerCount;
    for (uint32_t l = 0; l < info->layerCount; ++l) {
        const XrCompositionLayerBaseHeader* header = info->layers ? info->layers[l] : nullptr;
        if (!header || header->type != XR_TYPE_COMPOSITION_LAYER_PROJECTION)
            return refuse("xrEndFrame", "layer of an unexpected type", XR_ERROR_LAYER_INVALID);
        const char* fault =
            projectionFault(*reinterpret_cast<const XrCompositionLayerProjection*>(header), record);
        if (fault[0]) return refuse("xrEndFrame", fault, XR_ERROR_LAYER_INVALID);
    }
    session->frameBegun = false;
    if (state().endFrames.size() < state().endFrames.capacity()) state().endFrames.push_back(record);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL locateViews(XrSession handle, const XrViewLocateInfo* info, XrViewState* viewState,
                                          uint32_t capacity, uint32_t* count, XrView* views)
{
    Session* session = nullptr;
    if (const XrResult entered = enter("xrLocateViews", handle, session); entered != XR_SUCCESS)
        return entered;
    if (!info || info->type != XR_TYPE_VIEW_LOCATE_INFO || !viewState || viewState->type != XR_TYPE_VIEW_STATE)
        return refuse("xrLocateViews", "bad locate info or view state");
    if (!lookUp<Space>(info->space)) return XR_ERROR_HANDLE_INVALID;
    const TestRuntimeState& s = state();
    viewState->viewStateFlags = s.viewStateFlags;
    return fillList("xrLocateViews", capacity, count, views, s.viewCount, XR_TYPE_VIEW, [&](XrView& view, uint32_t i) {
        view.pose = s.headPose;
        view.pose.position.x += i == 0 ? -0.032f : 0.032f;
        view.fov = s.fov;
    });
}

} // namespace

PFN_xrVoidFunction findSessionFunction(std::string_view name)
{
    static const FunctionEntry table[] = {
        {"xrCreateSession", reinterpret_cast<PFN_xrVoidFunction>(createSession)},
        {"xrDestroySession", reinterpret_cast<PFN_xrVoidFunction>(destroySession)},
        {"xrBeginSession", reinterpret_cast<PFN_xrVoidFunction>(beginSession)},
        {"xrEndSession", reinterpret_cast<PFN_xrVoidFunction>(endSession)},
        {"xrCreateReferenceSpace", reinterpret_cast<PFN_xrVoidFunction>(createReferenceSpace)},
        {"xrDestroySpace", reinterpret_cast<PFN_xrVoidFunction>(destroySpace)},
        {"xrEnumerateSwapchainFormats", reinterpret_cast<PFN_xrVoidFunction>(enumerateSwapchainFormats)},
        {"xrCreateSwapchain", reinterpret_cast<PFN_xrVoidFunction>(createSwapchain)},
        {"xrDestroySwapchain", reinterpret_cast<PFN_xrVoidFunction>(destroySwapchain)},
        {"xrEnumerateSwapchainImages", reinterpret_cast<PFN_xrVoidFunction>(enumerateSwapchainImages)},
        {"xrAcquireSwapchainImage", reinterpret_cast<PFN_xrVoidFunction>(acquireSwapchainImage)},
        {"xrWaitSwapchainImage", reinterpret_cast<PFN_xrVoidFunction>(waitSwapchainImage)},
        {"xrReleaseSwapchainImage", reinterpret_cast<PFN_xrVoidFunction>(releaseSwapchainImage)},
        {"xrWaitFrame", reinterpret_cast<PFN_xrVoidFunction>(waitFrame)},
        {"xrBeginFrame", reinterpret_cast<PFN_xrVoidFunction>(beginFrame)},
        {"xrEndFrame", reinterpret_cast<PFN_xrVoidFunction>(endFrame)},
        {"xrLocateViews", reinterpret_cast<PFN_xrVoidFunction>(locateViews)},
    };
    return findIn(table, name);
}

} // namespace test_runtime
