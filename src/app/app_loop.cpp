// One pass of the main loop: version notice, window events, headset probe and relaunch rule,
// session edges, the Scene's update and move, the folder reload, drawing and presenting.
#include "app/app.h"

#include "app/key_codes.h"
#include "foundation/log.h"

bool App::headsetNeedsRelaunch()
{
    switch (relaunchRule(gfx.adapterLuid.bytes, gfx.adapterLuid.known, headset.adapterLuid.bytes,
                         headset.adapterLuid.known, relaunched, mismatchWarned)) {
    case RelaunchAction::relaunch:
        logLine("Headset needs another graphics card: restarting");
        scene.settings.save();
        relaunch();
        return true;
    case RelaunchAction::warnAndProceed:
        logLine("Graphics card mismatch after restart; trying anyway");
        return false;
    case RelaunchAction::proceed:
        return false;
    }
    return false;
}

bool App::loopPass()
{
    if (latestVersionReady.exchange(false)) {
        std::lock_guard<std::mutex> lock(versionMutex);
        scene.setLatestVersion(latestVersion);
    }

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quitRequested = true;
        handleEvent(event);
        if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) SDL_free(event.drop.file);
    }
    if (quitRequested) return false;

    const double now = clock();
    if (schedule.headsetProbeDue(now, headset.session != nullptr) && headset.probe()) {
        if (headsetNeedsRelaunch()) return false;
        const HeadsetGraphics graphics{gfx.device, gfx.config, gfx.context};
        if (!headset.createSession(graphics)) schedule.sessionStartFailed(now);
    }
    if (headset.pollEvents()) {
        quitRequested = true;
        return false;
    }

    const bool running = headset.running;
    bool frameBegun = false;
    bool shouldRender = false;
    if (running) {
        if (!vrWasRunning) {
            scene.onVrStarted();
            eyeImagesReady = false;
            logLine("VR running");
        }
        vrWasRunning = true;
        frameBegun = headset.beginFrame(shouldRender);
    } else {
        if (vrWasRunning) {
            scene.onVrStopped();
            logLine("VR stopped");
        }
        vrWasRunning = false;
    }

    const float dt = schedule.timeStep(now);
    scene.update(now);
    if (pollFolderWatch()) schedule.folderChanged(now);
    updateImportProgress(now);
    if (schedule.shareRetryDue(now, scene.settings.share, sharingRunning())) updateSharing();
    if (schedule.reloadDue(now, scene.isBusy())) scene.openCollection();

    HeadsetInput frameInput;
    const HeadsetInput* headsetInput = nullptr;
    if (frameBegun && shouldRender) {
        frameInput = headset.input;
        headsetInput = &frameInput;
    }
    MoveKeys keys;
    // Keys held while another window has the keyboard never move the viewer.
    if (window && SDL_GetKeyboardFocus() == window) {
        const auto& down = input.keyDown;
        keys.forward = down['W'] || down[vkUp];
        keys.back = down['S'] || down[vkDown];
        keys.left = down['A'] || down[vkLeft];
        keys.right = down['D'] || down[vkRight];
        keys.up = down['E'];
        keys.down = down['Q'];
        keys.fast = down[vkShift];
    }
    scene.move(now, dt, headsetInput, keys);
    drawFrame(now, frameBegun, headsetInput);
    gfx.present(!running);
    if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) && !running)
        SDL_Delay(minimisedSleepMs);
    return !quitRequested;
}
