// Drawing one frame: the headset panel and eyes, the window view (or the mirrored left eye), the
// window panel's requests, and a pending screenshot of 2,560 x 1,440 pixels.
#include "app/app.h"

#include <ctime>

#include "app/scene_calls.h"
#include "app/screenshot_file.h"
#include "foundation/files.h"
#include "foundation/paths.h"

void App::drawFrame(double now, bool frameBegun, const HeadsetInput* headsetInput)
{
    (void)now;
    ++framesDrawn;
    bool panelDrawn = false;
    if (headsetInput && scene.headsetPanelShown && gfx.beginPanelDraw()) {
        PanelActions actions;
        panelDrawn = sceneDrawHeadsetPanel(scene, canvas, actions);
        gfx.endPanelDraw();
        sceneApplyPanelActions(scene, actions);
        runPanelActions(actions);
    }
    const Frame frame = scene.frameConstants();
    scene.drawDescription(headsetInput, panelDrawn, frameDraw);
    const FrameDraw& draw = frameDraw;

    if (headsetInput) {
        for (int eye = 0; eye < 2; ++eye) {
            ViewTarget& target = eyeTargets[eye];
            if (!gfx.ensureViewTarget(target, headset.eyeWidth, headset.eyeHeight)) continue;
            Frame copy = frame;
            const CameraView view = scene.eyeViewProjection(headsetInput->eyes[static_cast<size_t>(eye)],
                                                            target.width, target.height);
            gfx.drawView(target, view, copy, draw);
            headset.submitEye(eye, target.resolvedTexture);
        }
        eyeImagesReady = true;
    }
    if (frameBegun) headset.endFrame();
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) return;

    if (headset.running) {
        if (eyeImagesReady)
            gfx.blitToWindow(eyeTargets[0].resolvedTexture, eyeTargets[0].width, eyeTargets[0].height);
        else
            gfx.clearWindow();
    } else if (gfx.ensureViewTarget(windowTarget, gfx.windowWidth, gfx.windowHeight)) {
        Frame copy = frame;
        const CameraView view = scene.windowViewProjection(windowTarget.width, windowTarget.height);
        gfx.drawView(windowTarget, view, copy, draw);
        gfx.blitToWindow(windowTarget.resolvedTexture, windowTarget.width, windowTarget.height);
    }

    // The window panel's drawing joins here once the panel draws; its requests are applied either way.
    PanelActions actions;
    sceneApplyPanelActions(scene, actions);
    runPanelActions(actions);

    if (screenshotRequested) {
        screenshotRequested = false;
        takeScreenshot(frame, draw);
    }
}

void App::takeScreenshot(const Frame& frame, const FrameDraw& draw)
{
    if (!gfx.ensureViewTarget(shotTarget, screenshotWidth, screenshotHeight)) return;
    Frame copy = frame;
    const CameraView view = scene.windowViewProjection(screenshotWidth, screenshotHeight);
    gfx.drawView(shotTarget, view, copy, draw);
    const std::string folder = defaultPhotoFolder() + "/Pictures of Nuvra";
    makeDirectories(folder);
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::string path =
        saveUnderFreeName(folder, screenshotName(local), [this](const std::string& temp) {
            return gfx.saveScreenshot(shotTarget.resolvedTexture, screenshotWidth, screenshotHeight, temp, 0);
        });
    if (path.empty())
        scene.setStatus("Couldn't save the picture", 4.0);
    else
        scene.setStatus("Saved a 2,560 x 1,440 picture to " + path, 5.0);
}
