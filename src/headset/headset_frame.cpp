// The Headset's frame loop: wait for and begin a frame, locate both eyes, take the rendered eye
// images into the swapchains, and end the frame with one stereo projection layer when it is ready.
// A steady frame allocates nothing: every list was sized when the session was made.
#include "headset/headset.h"

#include <cmath>

bool Headset::beginFrame(bool& shouldRender)
{
    shouldRender = false;
    frameBegun = false;
    layerReady = false;
    if (!running) return false;

    XrFrameWaitInfo waitInfo{XR_TYPE_FRAME_WAIT_INFO};
    XrFrameState frameState{XR_TYPE_FRAME_STATE};
    if (XR_FAILED(xrWaitFrame(session, &waitInfo, &frameState))) return false;
    XrFrameBeginInfo beginInfo{XR_TYPE_FRAME_BEGIN_INFO};
    if (XR_FAILED(xrBeginFrame(session, &beginInfo))) return false;
    predictedDisplayTime = frameState.predictedDisplayTime;
    frameBegun = true;
    if (!frameState.shouldRender) return true;

    XrViewLocateInfo locateInfo{XR_TYPE_VIEW_LOCATE_INFO};
    locateInfo.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    locateInfo.displayTime = predictedDisplayTime;
    locateInfo.space = localSpace;
    XrViewState viewState{XR_TYPE_VIEW_STATE};
    uint32_t located = 0;
    const XrResult result = xrLocateViews(session, &locateInfo, &viewState, static_cast<uint32_t>(views.size()),
                                          &located, views.data());
    // Only the orientation is required; a head without position still renders.
    if (XR_FAILED(result) || located < 2 || !(viewState.viewStateFlags & XR_VIEW_STATE_ORIENTATION_VALID_BIT))
        return true;
    for (size_t eye = 0; eye < 2; ++eye) {
        const XrView& view = views[eye];
        EyePose& pose = input.eyes[eye];
        pose.position = {view.pose.position.x, view.pose.position.y, view.pose.position.z};
        pose.orientation = {view.pose.orientation.x, view.pose.orientation.y, view.pose.orientation.z,
                            view.pose.orientation.w};
        pose.tanLeft = std::tan(view.fov.angleLeft);
        pose.tanRight = std::tan(view.fov.angleRight);
        pose.tanUp = std::tan(view.fov.angleUp);
        pose.tanDown = std::tan(view.fov.angleDown);
    }
    syncInput(predictedDisplayTime);
    shouldRender = true;
    return true;
}

void Headset::submitEye(int32_t eye, uint32_t texture)
{
    if (!frameBegun || !texture || eye < 0 || eye > 1) return;
    EyeSwapchain& chain = swapchains[static_cast<size_t>(eye)];
    if (chain.handle == XR_NULL_HANDLE) return;
    // An image whose wait failed earlier is still ours: wait for it again rather than take another,
    // so the image waited for is the one copied into.
    if (chain.pendingImage < 0) {
        XrSwapchainImageAcquireInfo acquireInfo{XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO};
        uint32_t index = 0;
        if (XR_FAILED(xrAcquireSwapchainImage(chain.handle, &acquireInfo, &index))) return;
        if (index >= chain.images.size()) return;
        chain.pendingImage = static_cast<int32_t>(index);
    }
    XrSwapchainImageWaitInfo waitInfo{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
    waitInfo.timeout = XR_INFINITE_DURATION;
    if (XR_FAILED(xrWaitSwapchainImage(chain.handle, &waitInfo))) return;
    eyeCopy.copy(texture, chain.images[static_cast<size_t>(chain.pendingImage)].image, eyeWidth, eyeHeight);
    XrSwapchainImageReleaseInfo releaseInfo{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
    const XrResult released = xrReleaseSwapchainImage(chain.handle, &releaseInfo);
    chain.pendingImage = -1;
    if (XR_FAILED(released)) return;
    chain.released = true;
    layerReady = true;
}

void Headset::endFrame()
{
    if (!frameBegun) return;
    XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
    const XrCompositionLayerBaseHeader* layers[1] = {reinterpret_cast<XrCompositionLayerBaseHeader*>(&layer)};
    XrFrameEndInfo endInfo{XR_TYPE_FRAME_END_INFO};
    endInfo.displayTime = predictedDisplayTime;
    endInfo.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    // A layer may name a swapchain only once an image of it has been released, so the layer waits
    // until both eyes have delivered at least once; later an eye that missed a frame shows its last.
    if (layerReady && swapchains[0].released && swapchains[1].released && views.size() >= 2) {
        for (size_t eye = 0; eye < 2; ++eye) {
            XrCompositionLayerProjectionView& view = layerViews[eye];
            view = XrCompositionLayerProjectionView{XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW};
            view.pose = views[eye].pose;
            view.fov = views[eye].fov;
            view.subImage.swapchain = swapchains[eye].handle;
            view.subImage.imageRect.offset = {0, 0};
            view.subImage.imageRect.extent = {eyeWidth, eyeHeight};
            view.subImage.imageArrayIndex = 0;
        }
        layer.layerFlags = 0;
        layer.space = localSpace;
        layer.viewCount = 2;
        layer.views = layerViews;
        endInfo.layerCount = 1;
        endInfo.layers = layers;
    }
    xrEndFrame(session, &endInfo);
    frameBegun = false;
}
