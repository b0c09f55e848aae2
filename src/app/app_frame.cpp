// Drawing one frame: the headset panel and eyes, the window view (or the mirrored left eye), the
// window panel's requests, and a pending screenshot of 2,560 x 1,440 pixels.
#include "app/app.h"

#include <ctime>

#include "app/panel_lines.h"
#include "app/screenshot_file.h"
#include "foundation/files.h"
#include "panel/panel_drawing.h"
#include "panel_records/panel_model.h"

namespace {

// Where the screenshot's overlay is prepared; the panel's own view then places the headset panel.
constexpr float overlayScale = 1.1f;
constexpr float overlayOriginX = 1536.0f;
constexpr float overlayOriginY = 148.0f;

} // namespace

void App::drawFrame(double now, bool frameBegun, const HeadsetInput* headsetInput)
{
    ++framesDrawn;
    bool panelDrawn = false;
    if (headsetInput && scene.headsetPanelShown && gfx.beginPanelDraw()) {
        PanelActions actions;
        scene.drawHeadsetPanel(&canvas, actions);
        panelDrawn = true;
        gfx.endPanelDraw();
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

    PanelActions actions;
    // The model copies lists and texts, so it is built only for a frame the window panel draws.
    if (gfx.beginWindowDraw()) {
        PanelModel model = scene.buildPanelModel(now);
        SharingSnapshot sharing;
        sharing.error = shareError;
        sharing.running = sharingRunning();
        if (sharing.running) {
            sharing.toPrepare = share.toPrepare.load();
            sharing.prepared = share.prepared.load();
            sharing.address = share.addressText();
            sharing.requestCount = share.requestCount.load();
        }
        model.sharingText = sharingLine(sharing);
        fillHeadsetLine(headset, model);
        drawPanel(panel, &canvas, static_cast<float>(gfx.windowWidth), static_cast<float>(gfx.windowHeight),
                  displayScale, scene, model, actions);
        gfx.endWindowDraw();
    }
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
    // The overlay shows the headset's panel; its requests are thrown away, as nobody can click it.
    GLuint overlay = 0;
    if (panel.visible &&
        gfx.ensureOverlayTarget(screenshotWidth, screenshotHeight, overlayScale, overlayOriginX, overlayOriginY)) {
        PanelActions ignored;
        scene.drawHeadsetPanel(&canvas, ignored);
        gfx.endOverlayDraw();
        overlay = gfx.overlayTexture;
    }
    const std::string folder = screenshotFolder();
    makeDirectories(folder);
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::string path =
        saveUnderFreeName(folder, screenshotName(local), [this, overlay](const std::string& temp) {
            return gfx.saveScreenshot(shotTarget.resolvedTexture, screenshotWidth, screenshotHeight, temp,
                                  overlay);
        });
    if (path.empty())
        scene.setStatus("Couldn't save the picture", 4.0);
    else
        scene.setStatus("Saved a 2,560 x 1,440 picture to " + path, 5.0);
}
