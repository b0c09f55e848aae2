// The window's events routed through WindowInput to the Scene, the window panel, the renderer and
// the drop handler; the key actions that only the shell knows (screenshot, panel, stop motion).
#include "app/app.h"

#include "app/drop_handler.h"

namespace {

// The window an event is for; 0 for events that belong to no window (quit, drops on some drivers).
uint32_t eventWindowId(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPCOMPLETE:
        return event.drop.windowID;
    default:
        return 0;
    }
}

} // namespace

void App::handleEvent(const SDL_Event& event)
{
    // Events for another window (a dialog that has closed since) are not the main window's input.
    const uint32_t target = eventWindowId(event);
    if (window && target != 0 && target != SDL_GetWindowID(window)) return;
    input.handleEvent(event, clock(), inputTarget);
}

PromptTies App::promptTies()
{
    PromptTies ties;
    ties.ownerEvents = [this](const SDL_Event& event) { handleEvent(event); };
    return ties;
}

void App::wireInput()
{
    InputTarget& t = inputTarget;
    t.setLayout = [this](int32_t index) { scene.setLayout(index); };
    t.toggleCruise = [this] { scene.toggleCruise(); };
    t.resetMotion = [this] { scene.resetMotion(); };
    t.reshuffle = [this] { scene.reshuffle(); };
    t.toggleStill = [this] {
        scene.settings.still = !scene.settings.still;
        scene.settings.save();
        scene.setStatus(scene.settings.still ? "Motion stopped" : "Motion on", 1.6);
    };
    t.requestScreenshot = [this] { screenshotRequested = true; };
    t.togglePanel = [this] { panel.visible = !panel.visible; };
    t.clearFocus = [this] { scene.clearFocus(); };
    t.isOverUi = [this](float x, float y) { return panel.isOverUi(x, y); };
    t.pointerMove = [this](float x, float y) { panel.pointerMove(x, y); };
    t.pointerDown = [this](float x, float y) { panel.pointerDown(x, y); };
    t.pointerUp = [this](float x, float y) { panel.pointerUp(x, y); };
    t.panelWheel = [this](float x, float y, float notches) { panel.wheel(x, y, notches); };
    t.look = [this](float dx, float dy, bool dragged) { scene.look(dx, dy, dragged); };
    t.hover = [this](float x, float y) { scene.hover(x, y, gfx.windowWidth, gfx.windowHeight); };
    t.select = [this](float x, float y) { scene.select(x, y, gfx.windowWidth, gfx.windowHeight); };
    t.dolly = [this](float notches) { scene.dolly(notches); };
    t.captureMouse = [](bool on) { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); };
    t.resize = [this](int32_t width, int32_t height) {
        if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) gfx.resize(width, height);
    };
    t.close = [this] { quitRequested = true; };
    t.headsetRunning = [this] { return headset.running; };
    // Look-around turns by the same 96-dpi units at every desktop scale.
    t.dpiScale = [this] { return displayScale; };
    t.pixelsPerPoint = [this] { return pixelsPerPoint(); };
    t.drop = [this](const std::vector<std::string>& paths) {
        DropContext context;
        context.photoFolder = scene.settings.photoFolder;
        context.collectionSource = [this] { return scene.collectionSource(); };
        context.openCollection = [this] { scene.openCollection(); };
        context.openCollectionNamed = [this](const std::string& name) { scene.openCollectionNamed(name); };
        context.setPhotoRoot = [this](const std::string& folder) { setPhotoRoot(folder); };
        context.setStatus = [this](const std::string& text, double seconds) {
            scene.setStatus(text, seconds);
        };
        handleDrop(paths, context);
    };
}
