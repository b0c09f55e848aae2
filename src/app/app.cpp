// The App's life: construction in member order, start-up, the loop run, the orderly shut-down,
// starting the program again on another adapter, and switching the photo folder.
#include "app/app.h"

#include <cmath>
#include <cstring>

#include "app/screenshot_file.h"
#include "platform/clock.h"
#include "foundation/log.h"
#include "platform/desktop_scale.h"
#include "platform/executable_path.h"
#include "platform/launch.h"
#include "platform/native_window.h"

namespace {

// The loader keeps at most this many workers.
constexpr int loaderWorkers = 6;

void showError(const std::string& text)
{
    // Also logged, since a message box may have no display to appear on.
    logLine("%s", text.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nuvra", text.c_str(), nullptr);
}

} // namespace

bool hasRelaunchedFlag(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strstr(argv[i], "--relaunched")) return true;
    return false;
}

App::App() : loader(loaderWorkers), scene(&gfx, &loader)
{
    clock = nowSeconds;
    desktopScaleSource = desktopScale;
}

App::~App()
{
    stopVersionCheck();
    if (copyThread.joinable()) copyThread.join();
    closeWindow();
}

int App::run(bool wasRelaunched)
{
    if (!startUp(wasRelaunched)) return 1;
    while (loopPass()) {
        if (afterPass) afterPass(*this);
    }
    shutDown();
    return 0;
}

bool App::startUp(bool wasRelaunched)
{
    relaunched = wasRelaunched;
    logLine("Nuvra starting%s", relaunched ? " (relaunched on the headset's graphics card)" : "");
    scene.settings.load();
    const bool found = headset.probe();
    logLine("Headset at start: %s (%s)", found ? "yes" : "no", headset.status.c_str());

    AdapterId wanted;
    wanted.bytes = headset.adapterLuid.bytes;
    wanted.known = headset.adapterLuid.known;
    // The window comes first: on Wayland the renderer's context is made on the window's own
    // connection to the compositor.
    if (!createWindow()) {
        showError("Couldn't set up the Nuvra window.");
        return false;
    }
    std::string error;
    if (!gfx.createDevice(found ? &wanted : nullptr, error, window)) {
        logLine("Graphics failed: %s", error.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nuvra", error.c_str(), nullptr);
        return false;
    }
    logLine("Graphics card: %s", gfx.adapterName.c_str());

    if (!gfx.attachWindow(window) || !canvas.init(&gfx.d2dContext, gfx.writeFactory)) {
        showError("Couldn't set up the Nuvra window.");
        return false;
    }
    panel.buildShapePreviews();
    panel.desktopExtras = true;
    scene.linkLabel = "PC over Link";
    if (!gfx.ensureHeadsetPanel(headsetPanelWidth, headsetPanelHeight)) logLine("Headset panel unavailable");
    scene.hapticPulse = [this](int32_t hand, float amplitude, float seconds) {
        headset.pulse(hand, amplitude, seconds);
    };
    scene.openFile = [](const std::string& path) {
        if (!launchProgram({"xdg-open", path})) logLine("Couldn't open %s", path.c_str());
    };
    wireInput();
    SDL_ShowWindow(window);
    scene.version = nuvraVersion;
    const double now = clock();
    scene.start(now);
    // Screenshots are saved through temporary files too; the Scene sweeps its own folders.
    scene.temporarySweep.sweep(screenshotFolder());
    startFolderWatch();
    updateSharing();
    startVersionCheck();
    schedule.lastTime = now;
    return true;
}

bool App::createWindow()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logLine("Window system unavailable: %s", SDL_GetError());
        return false;
    }
    sdlVideo.started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool onX = driver != nullptr && std::strcmp(driver, "x11") == 0;
    const bool onWayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    // The scale the desktop asks for, as GTK and Qt take it; the monitor's physical DPI would make a
    // window larger than a small laptop's screen and ignore a desktop set to 150 %. The X resource
    // database is asked only when the window lives on X.
    displayScale = desktopScaleSource ? desktopScaleSource(0.0f, onX) : 1.0f;
    // A Wayland window is sized in the compositor's units, which the output's scale turns into
    // pixels; asking for high DPI gives the window those pixels rather than having the compositor
    // enlarge a smaller picture.
    window = SDL_CreateWindow(
        "Nuvra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
        static_cast<int>(windowWidthAt96 * displayScale), static_cast<int>(windowHeightAt96 * displayScale),
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (onWayland ? SDL_WINDOW_ALLOW_HIGHDPI : 0));
    if (!window) {
        logLine("Window could not be made: %s", SDL_GetError());
        return false;
    }
    // On Wayland the output's scale is the window's pixels per unit, known once the window exists;
    // the window then takes the pixels it would have on X11 at that scale.
    const float perPoint = pixelsPerPoint();
    if (onWayland) {
        displayScale = desktopScaleSource ? desktopScaleSource(perPoint, false) : 1.0f;
        SDL_SetWindowSize(window, static_cast<int>(std::lround(windowWidthAt96 * displayScale / perPoint)),
                          static_cast<int>(std::lround(windowHeightAt96 * displayScale / perPoint)));
    }
    logLine("Desktop scale: %g (%g window pixels per unit)", displayScale, perPoint);
    // The pickers belong to this window, so they open in front of it while it waits for them.
    pickers.ownerWindow = x11WindowId(window);
    // The smallest size is in pixels, as on X11.
    SDL_SetWindowMinimumSize(window, static_cast<int>(std::ceil(minimumWindowWidth / perPoint)),
                             static_cast<int>(std::ceil(minimumWindowHeight / perPoint)));
    SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
    return true;
}

float App::pixelsPerPoint() const
{
    int points = 0, pixels = 0, height = 0;
    if (!window) return 1.0f;
    SDL_GetWindowSize(window, &points, &height);
    SDL_GetWindowSizeInPixels(window, &pixels, &height);
    return points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

void App::shutDown()
{
    scene.settings.save();
    headset.destroySession();
    stopFolderWatch();
    stopVersionCheck();
    if (copyThread.joinable()) copyThread.join();
    closeWindow();
}

// Releases the view targets and lets go of the window's GL surface; safe to call again (the
// destructor does). The window itself goes with sdlVideo, after the renderer.
void App::closeWindow()
{
    releaseTargets();
    if (window) gfx.detachWindow();
}

void App::releaseTargets()
{
    gfx.releaseViewTarget(windowTarget);
    gfx.releaseViewTarget(eyeTargets[0]);
    gfx.releaseViewTarget(eyeTargets[1]);
    gfx.releaseViewTarget(shotTarget);
}

void App::relaunch()
{
    const std::string executable = executablePath();
    if (executable.empty()) {
        logLine("Couldn't find this program to start it again");
        return;
    }
    if (launchProgram({executable, "--relaunched"})) quitRequested = true;
}

void App::setPhotoRoot(const std::string& folder)
{
    scene.settings.photoFolder = folder;
    share.setRoot(folder);
    scene.settings.collection.clear();
    scene.settings.save();
    scene.openCollection();
    startFolderWatch();
}
