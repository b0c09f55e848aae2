// WindowInput: the window's keyboard, mouse, wheel, focus, size and drop events turned into the
// program's actions: shape and toggle keys, held movement keys, looking, clicking, hovering, panel
// pointer, wheel, and the dropped items of one drop handed over as one list.
#pragma once

#include <SDL2/SDL_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A look-drag that travelled less than this (96-dpi units) and was released within clickSeconds is a click.
inline constexpr float clickTravel = 6.0f;
inline constexpr double clickSeconds = 0.5;
// Hover picks come at most this often.
inline constexpr double hoverInterval = 0.09;
// Smallest window size the user can drag the window to, in pixels.
inline constexpr int32_t minimumWindowWidth = 640;
inline constexpr int32_t minimumWindowHeight = 480;

// Where the window's input goes. Any member may be left empty: that action then does nothing
// (and isOverUi, headsetRunning answer false, dpiScale 1).
struct InputTarget
{
    std::function<void(int32_t index)> setLayout;
    std::function<void()> toggleCruise;
    std::function<void()> resetMotion;
    std::function<void()> reshuffle;
    std::function<void()> toggleStill;
    std::function<void()> requestScreenshot;
    std::function<void()> togglePanel;
    std::function<void()> clearFocus;
    std::function<bool(float x, float y)> isOverUi;
    std::function<void(float x, float y)> pointerMove;
    std::function<void(float x, float y)> pointerDown;
    std::function<void(float x, float y)> pointerUp;
    std::function<void(float x, float y, float notches)> panelWheel;
    std::function<void(float dx, float dy, bool dragged)> look;
    std::function<void(float x, float y)> hover;
    std::function<void(float x, float y)> select;
    std::function<void(float notches)> dolly;
    std::function<void(bool on)> captureMouse;
    std::function<void(int32_t width, int32_t height)> resize;
    std::function<void()> close;
    std::function<void(const std::vector<std::string>& paths)> drop;
    std::function<bool()> headsetRunning;
    std::function<float()> dpiScale; // window DPI / 96
    // Window pixels per unit of SDL's event positions and sizes: the Wayland output's scale, else 1.
    std::function<float()> pixelsPerPoint;
};

// Main thread only. Positions and sizes handed on are window pixels; look distances are in 96-dpi units.
class WindowInput
{
  public:
    // Handles one event at the time now. A dropped file's text stays the caller's to free.
    void handleEvent(const SDL_Event& event, double now, const InputTarget& target);
    // Every key is let go (the window lost the keyboard).
    void releaseAllKeys();

    std::array<bool, 256> keyDown{}; // held keys by virtual-key code
    bool lookDragging = false;       // a look-drag with the left button is in progress
    bool panelDragging = false;      // the left button went down over the panel and is held
    int32_t lastMouseX = 0;          // last look-drag position, pixels
    int32_t lastMouseY = 0;
    float dragDistance = 0;                // look-drag travel so far, 96-dpi units
    double mouseDownTime = 0;              // time of the press that began the look-drag
    double lastHoverTime = 0;              // time of the last hover pick
    bool dropping = false;                 // between the start and the end of a drop
    std::vector<std::string> droppedPaths; // the items of the drop under way

  private:
    void keyPressed(const SDL_KeyboardEvent& key, const InputTarget& target);
    void mouseMoved(float x, float y, double now, const InputTarget& target);
    void buttonPressed(float x, float y, double now, const InputTarget& target);
    void buttonReleased(float x, float y, double now, const InputTarget& target);
    void wheelTurned(const SDL_MouseWheelEvent& wheel, float perPoint, const InputTarget& target);
    void windowChanged(const SDL_WindowEvent& window, float perPoint, const InputTarget& target);
};
