// The window's input driven by SDL events built in the test: shape keys with repeats, focus loss,
// click against drag, panel drags, the wheel, drops collected between their start and end, and
// positions in a scaled Wayland window's units turned into pixels.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/key_codes.h"
#include "app/window_input.h"

namespace {

SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat = false, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event mouseEvent(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

SDL_Event windowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// Records what the input asked for; the panel covers x < 300 when panelCovers is set.
struct Recorder
{
    std::vector<int> layouts;
    std::vector<std::string> actions;
    std::vector<float> looks; // dx of each look
    int selects = 0;
    int hovers = 0;
    std::vector<float> dollies;
    std::vector<float> panelWheels;
    std::vector<std::vector<std::string>> drops;
    bool panelCovers = true;
    bool headsetRunning = false;
    float dpiScale = 1.0f;
    float pixelsPerPoint = 1.0f;

    InputTarget target()
    {
        InputTarget t;
        t.setLayout = [this](int32_t index) { layouts.push_back(index); };
        t.toggleCruise = [this] { actions.push_back("cruise"); };
        t.resetMotion = [this] { actions.push_back("home"); };
        t.reshuffle = [this] { actions.push_back("shuffle"); };
        t.toggleStill = [this] { actions.push_back("still"); };
        t.requestScreenshot = [this] { actions.push_back("screenshot"); };
        t.togglePanel = [this] { actions.push_back("panel"); };
        t.clearFocus = [this] { actions.push_back("unfocus"); };
        t.isOverUi = [this](float x, float) { return panelCovers && x < 300; };
        t.pointerDown = [this](float, float) { actions.push_back("panel down"); };
        t.pointerUp = [this](float, float) { actions.push_back("panel up"); };
        t.look = [this](float dx, float, bool) { looks.push_back(dx); };
        t.hover = [this](float, float) { ++hovers; };
        t.select = [this](float, float) { ++selects; };
        t.dolly = [this](float notches) { dollies.push_back(notches); };
        t.panelWheel = [this](float, float, float notches) { panelWheels.push_back(notches); };
        t.drop = [this](const std::vector<std::string>& paths) { drops.push_back(paths); };
        t.resize = [this](int32_t width, int32_t height) {
            actions.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
        };
        t.close = [this] { actions.push_back("close"); };
        t.headsetRunning = [this] { return headsetRunning; };
        t.dpiScale = [this] { return dpiScale; };
        t.pixelsPerPoint = [this] { return pixelsPerPoint; };
        return t;
    }
};

TEST(WindowInput, AHeldShapeKeyWithRepeatsSwitchesOnce)
{
    Recorder recorder;
    const InputTarget target = recorder.target();
    WindowInput input;
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_3), 0.0, target);
    for (int i = 0; i < 5; ++i)
        input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_3, true), 0.1 * i, target);
    EXPECT_EQ(recorder.layouts, std::vector<int>{2});
    EXPECT_TRUE(input.keyDown['3']);
    input.handleEvent(keyEvent(SDL_KEYUP, SDLK_3), 1.0, target);
    EXPECT_FALSE(input.keyDown['3']);
    // With Alt held the key switches too.
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_3, false, KMOD_LALT), 1.1, target);
    EXPECT_EQ(recorder.layouts, (std::vector<int>{2, 2}));
}

TEST(WindowInput, EveryShapeAndActionKeyDoesItsOneThing)
{
    const SDL_Keycode shapeKeys[] = {SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5,     SDLK_6,
                                     SDLK_7, SDLK_8, SDLK_9, SDLK_0, SDLK_MINUS, SDLK_EQUALS};
    const std::pair<SDL_Keycode, const char*> actionKeys[] = {
        {SDLK_SPACE, "cruise"},   {SDLK_h, "home"},    {SDLK_r, "shuffle"},      {SDLK_p, "still"},
        {SDLK_F12, "screenshot"}, {SDLK_TAB, "panel"}, {SDLK_ESCAPE, "unfocus"},
    };
    Recorder recorder;
    const InputTarget target = recorder.target();
    WindowInput input;
    for (SDL_Keycode key : shapeKeys)
        input.handleEvent(keyEvent(SDL_KEYDOWN, key), 0.0, target);
    for (auto [key, name] : actionKeys)
        input.handleEvent(keyEvent(SDL_KEYDOWN, key), 0.0, target);
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_w), 0.0, target); // a held key only
    EXPECT_EQ(recorder.layouts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(recorder.actions, (std::vector<std::string>{"cruise", "home", "shuffle", "still", "screenshot",
                                                          "panel", "unfocus"}));
}

TEST(WindowInput, TheDigitRowPicksShapesWhateverTheLayoutPrintsOnIt)
{
    // A layout whose digit row types symbols unshifted ("&", "é", "à") still picks by position.
    const std::tuple<SDL_Scancode, SDL_Keycode, int> cases[] = {
        {SDL_SCANCODE_1, SDLK_AMPERSAND, 0},
        {SDL_SCANCODE_2, 0xE9, 1},
        {SDL_SCANCODE_0, 0xE0, 9},
    };
    for (const auto& [scancode, symbol, layout] : cases) {
        Recorder recorder;
        const InputTarget target = recorder.target();
        WindowInput input;
        SDL_Event down = keyEvent(SDL_KEYDOWN, symbol);
        down.key.keysym.scancode = scancode;
        input.handleEvent(down, 0.0, target);
        EXPECT_EQ(recorder.layouts, std::vector<int>{layout}) << layout;
        const size_t digit = layout == 9 ? '0' : static_cast<size_t>('1' + layout);
        EXPECT_TRUE(input.keyDown[digit]);
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        input.handleEvent(up, 0.1, target);
        EXPECT_FALSE(input.keyDown[digit]);
    }
}

TEST(WindowInput, LosingFocusLetsGoOfHeldKeys)
{
    Recorder recorder;
    const InputTarget target = recorder.target();
    WindowInput input;
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_w), 0.0, target);
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_LSHIFT), 0.0, target);
    ASSERT_TRUE(input.keyDown['W']);
    ASSERT_TRUE(input.keyDown[vkShift]);
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 0.5, target);
    EXPECT_FALSE(input.keyDown['W']);
    EXPECT_FALSE(input.keyDown[vkShift]);
    // A repeat after focus comes back holds it again: the key is still physically down.
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_w, true), 1.0, target);
    EXPECT_TRUE(input.keyDown['W']);
}

TEST(WindowInput, AShortClickSelectsAndALongerDragOrHoldDoesNot)
{
    struct Case
    {
        const char* name;
        int moveBy;     // pixels right while held (96 dpi: units)
        double heldFor; // seconds between press and release
        bool selects;
        float dpiScale = 1.0f;
        bool headsetRunning = false;
    };
    const Case cases[] = {
        {"5 units in 0.4 s", 5, 0.4, true},
        {"7 units in 0.4 s", 7, 0.4, false},
        {"still, held 0.6 s", 0, 0.6, false},
        {"7 pixels at 192 dpi are 3.5 units", 7, 0.4, true, 2.0f},
        {"14 pixels at 192 dpi are 7 units", 14, 0.4, false, 2.0f},
        {"a click while the headset runs", 0, 0.1, false, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        recorder.dpiScale = c.dpiScale;
        recorder.headsetRunning = c.headsetRunning;
        const InputTarget target = recorder.target();
        WindowInput input;
        input.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 500, 400), 10.0, target);
        if (c.moveBy) input.handleEvent(mouseEvent(SDL_MOUSEMOTION, 500 + c.moveBy, 400), 10.1, target);
        input.handleEvent(mouseEvent(SDL_MOUSEBUTTONUP, 500 + c.moveBy, 400), 10.0 + c.heldFor, target);
        EXPECT_EQ(recorder.selects, c.selects ? 1 : 0);
        EXPECT_FALSE(input.lookDragging);
    }
}

TEST(WindowInput, ADragBegunOnThePanelNeverTurnsTheCamera)
{
    Recorder recorder;
    const InputTarget target = recorder.target();
    WindowInput input;
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 100, 100), 0.0, target);
    input.handleEvent(mouseEvent(SDL_MOUSEMOTION, 400, 100), 0.2, target); // leaves the panel
    input.handleEvent(mouseEvent(SDL_MOUSEMOTION, 700, 150), 0.4, target);
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONUP, 700, 150), 0.5, target);
    EXPECT_TRUE(recorder.looks.empty());
    EXPECT_EQ(recorder.selects, 0);
    EXPECT_EQ(recorder.hovers, 0);
    EXPECT_EQ(recorder.actions, (std::vector<std::string>{"panel down", "panel up"}));

    // The same drag begun over the view turns it, by the pixels moved.
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 400, 100), 1.0, target);
    input.handleEvent(mouseEvent(SDL_MOUSEMOTION, 430, 100), 1.1, target);
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONUP, 430, 100), 1.2, target);
    EXPECT_EQ(recorder.looks, std::vector<float>{30.0f});
}

TEST(WindowInput, HoverPicksAreSpacedAndSkipThePanel)
{
    Recorder recorder;
    const InputTarget target = recorder.target();
    WindowInput input;
    const std::pair<double, int> moves[] = {{1.0, 500}, {1.05, 510}, {1.1, 520}, {1.2, 100}, {1.3, 530}};
    for (auto [time, x] : moves)
        input.handleEvent(mouseEvent(SDL_MOUSEMOTION, x, 300), time, target);
    EXPECT_EQ(recorder.hovers, 3); // 1.0, 1.1 and 1.3; 1.05 is too soon and 1.2 is over the panel

    // The window shows the left eye while the headset runs: nothing under the pointer is picked.
    recorder.headsetRunning = true;
    input.handleEvent(mouseEvent(SDL_MOUSEMOTION, 540, 300), 2.0, target);
    EXPECT_EQ(recorder.hovers, 3);
    // Nor during a look-drag.
    recorder.headsetRunning = false;
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 540, 300), 3.0, target);
    input.handleEvent(mouseEvent(SDL_MOUSEMOTION, 560, 300), 3.2, target);
    EXPECT_EQ(recorder.hovers, 3);
    EXPECT_EQ(recorder.looks.size(), 1u);
}

TEST(WindowInput, WindowEventsResizeAndClose)
{
    Recorder recorder;
    const InputTarget target = recorder.target();
    WindowInput input;
    SDL_Event event = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    event.window.data1 = 800;
    event.window.data2 = 600;
    input.handleEvent(event, 0.0, target);
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), 0.0, target);
    EXPECT_EQ(recorder.actions, (std::vector<std::string>{"resize 800x600", "close"}));
}

TEST(WindowInput, OnAScaledWaylandOutputEventUnitsBecomeWindowPixels)
{
    // A Wayland output at 2: SDL counts window units, the panel (x < 300) and the view count pixels.
    Recorder recorder;
    recorder.pixelsPerPoint = 2.0f;
    recorder.dpiScale = 2.0f;
    const InputTarget target = recorder.target();
    WindowInput input;
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 140, 100), 0.0, target); // 280 px: the panel
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONUP, 140, 100), 0.1, target);
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 160, 100), 1.0, target); // 320 px: the view
    input.handleEvent(mouseEvent(SDL_MOUSEMOTION, 170, 100), 1.1, target);     // 20 px, 10 units
    input.handleEvent(mouseEvent(SDL_MOUSEBUTTONUP, 170, 100), 1.2, target);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.0f;
    for (int x : {140, 160}) {
        wheel.wheel.mouseX = x;
        input.handleEvent(wheel, 2.0, target);
    }
    SDL_Event size = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    size.window.data1 = 900;
    size.window.data2 = 500;
    input.handleEvent(size, 3.0, target);
    EXPECT_EQ(recorder.looks, std::vector<float>{10.0f});
    EXPECT_EQ(recorder.panelWheels, std::vector<float>{1.0f});
    EXPECT_EQ(recorder.dollies, std::vector<float>{1.0f});
    // Every release reaches the panel; only the press at 280 px began there.
    EXPECT_EQ(recorder.actions,
              (std::vector<std::string>{"panel down", "panel up", "panel up", "resize 1800x1000"}));
}

TEST(WindowInput, TheWheelScrollsThePanelUnderThePointerElseDollies)
{
    Recorder recorder;
    const InputTarget target = recorder.target();
    WindowInput input;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 0.5f;
    wheel.wheel.mouseX = 100;
    input.handleEvent(wheel, 0.0, target);
    wheel.wheel.mouseX = 600;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    input.handleEvent(wheel, 0.0, target);
    EXPECT_EQ(recorder.panelWheels, std::vector<float>{0.5f});
    EXPECT_EQ(recorder.dollies, std::vector<float>{-0.5f});
}

TEST(WindowInput, DroppedItemsArriveAsOneListAtTheEndOfTheDrop)
{
    Recorder recorder;
    const InputTarget target = recorder.target();
    WindowInput input;
    std::string first = "/photos/a.jpg", second = "/photos/trip/";
    SDL_Event event{};
    event.type = SDL_DROPBEGIN;
    input.handleEvent(event, 0.0, target);
    event.type = SDL_DROPFILE;
    event.drop.file = first.data();
    input.handleEvent(event, 0.0, target);
    event.drop.file = second.data();
    input.handleEvent(event, 0.0, target);
    EXPECT_TRUE(recorder.drops.empty());
    event.type = SDL_DROPCOMPLETE;
    event.drop.file = nullptr;
    input.handleEvent(event, 0.0, target);
    ASSERT_EQ(recorder.drops.size(), 1u);
    EXPECT_EQ(recorder.drops[0], (std::vector<std::string>{first, second}));
}

} // namespace
