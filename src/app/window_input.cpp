// The window's event handling: keys with their first-press actions and held state, the look-drag
// and click rules, hover pacing, the panel pointer, the wheel, focus, size, closing and drops.
#include "app/window_input.h"

#include <cmath>

#include "app/key_codes.h"

namespace {

bool answer(const std::function<bool(float, float)>& question, float x, float y)
{
    return question && question(x, y);
}

} // namespace

void WindowInput::releaseAllKeys()
{
    keyDown.fill(false);
}

void WindowInput::handleEvent(const SDL_Event& event, double now, const InputTarget& target)
{
    const float perPoint = target.pixelsPerPoint ? target.pixelsPerPoint() : 1.0f;
    switch (event.type) {
    case SDL_KEYDOWN:
        keyPressed(event.key, target);
        break;
    case SDL_KEYUP: {
        const int32_t vk = virtualKeyFor(event.key.keysym);
        if (vk > 0 && vk < 256) keyDown[static_cast<size_t>(vk)] = false;
        break;
    }
    case SDL_MOUSEMOTION:
        mouseMoved(static_cast<float>(event.motion.x) * perPoint,
                   static_cast<float>(event.motion.y) * perPoint, now, target);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            buttonPressed(static_cast<float>(event.button.x) * perPoint,
                          static_cast<float>(event.button.y) * perPoint, now, target);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            buttonReleased(static_cast<float>(event.button.x) * perPoint,
                           static_cast<float>(event.button.y) * perPoint, now, target);
        break;
    case SDL_MOUSEWHEEL:
        wheelTurned(event.wheel, perPoint, target);
        break;
    case SDL_WINDOWEVENT:
        windowChanged(event.window, perPoint, target);
        break;
    case SDL_DROPBEGIN:
        dropping = true;
        droppedPaths.clear();
        break;
    case SDL_DROPFILE:
        if (!event.drop.file) break;
        droppedPaths.emplace_back(event.drop.file);
        // A driver that announces no drop start delivers each item as a drop of its own.
        if (!dropping) {
            if (target.drop) target.drop(droppedPaths);
            droppedPaths.clear();
        }
        break;
    case SDL_DROPCOMPLETE:
        if (!droppedPaths.empty() && target.drop) target.drop(droppedPaths);
        droppedPaths.clear();
        dropping = false;
        break;
    default:
        break;
    }
}

void WindowInput::keyPressed(const SDL_KeyboardEvent& key, const InputTarget& target)
{
    const int32_t vk = virtualKeyFor(key.keysym);
    if (vk > 0 && vk < 256) keyDown[static_cast<size_t>(vk)] = true;
    // A repeat only keeps the key held.
    if (key.repeat) return;
    const int32_t shape = shapeKeyIndex(vk);
    if (shape >= 0) {
        if (target.setLayout) target.setLayout(shape);
        return;
    }
    const std::function<void()>* action = nullptr;
    switch (vk) {
    case vkSpace:
        action = &target.toggleCruise;
        break;
    case 'H':
        action = &target.resetMotion;
        break;
    case 'R':
        action = &target.reshuffle;
        break;
    case 'P':
        action = &target.toggleStill;
        break;
    case vkF12:
        action = &target.requestScreenshot;
        break;
    case vkTab:
        action = &target.togglePanel;
        break;
    case vkEscape:
        action = &target.clearFocus;
        break;
    default:
        break;
    }
    if (action && *action) (*action)();
}

void WindowInput::mouseMoved(float x, float y, double now, const InputTarget& target)
{
    if (target.pointerMove) target.pointerMove(x, y);
    if (lookDragging) {
        const float scale = target.dpiScale ? target.dpiScale() : 1.0f;
        const float dx = (x - static_cast<float>(lastMouseX)) / scale;
        const float dy = (y - static_cast<float>(lastMouseY)) / scale;
        lastMouseX = static_cast<int32_t>(x);
        lastMouseY = static_cast<int32_t>(y);
        dragDistance += std::fabs(dx) + std::fabs(dy);
        if (target.look) target.look(dx, dy, dragDistance > clickTravel);
        return;
    }
    const bool headset = target.headsetRunning && target.headsetRunning();
    if (panelDragging || answer(target.isOverUi, x, y) || headset || now - lastHoverTime <= hoverInterval)
        return;
    lastHoverTime = now;
    if (target.hover) target.hover(x, y);
}

void WindowInput::buttonPressed(float x, float y, double now, const InputTarget& target)
{
    if (target.captureMouse) target.captureMouse(true);
    if (answer(target.isOverUi, x, y)) {
        panelDragging = true;
        if (target.pointerDown) target.pointerDown(x, y);
        return;
    }
    lookDragging = true;
    lastMouseX = static_cast<int32_t>(x);
    lastMouseY = static_cast<int32_t>(y);
    dragDistance = 0;
    mouseDownTime = now;
}

void WindowInput::buttonReleased(float x, float y, double now, const InputTarget& target)
{
    if (target.captureMouse) target.captureMouse(false);
    if (target.pointerUp) target.pointerUp(x, y);
    const bool headset = target.headsetRunning && target.headsetRunning();
    if (lookDragging && dragDistance < clickTravel && now - mouseDownTime < clickSeconds && !headset &&
        target.select)
        target.select(x, y);
    lookDragging = false;
    panelDragging = false;
}

void WindowInput::wheelTurned(const SDL_MouseWheelEvent& wheel, float perPoint, const InputTarget& target)
{
    // Fine wheels give fractions of a notch; a flipped wheel reports its turn reversed.
    float notches = wheel.preciseY;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    const float x = static_cast<float>(wheel.mouseX) * perPoint;
    const float y = static_cast<float>(wheel.mouseY) * perPoint;
    if (answer(target.isOverUi, x, y)) {
        if (target.panelWheel) target.panelWheel(x, y, notches);
    } else if (target.dolly) {
        target.dolly(notches);
    }
}

void WindowInput::windowChanged(const SDL_WindowEvent& window, float perPoint, const InputTarget& target)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (target.resize)
            target.resize(static_cast<int32_t>(std::lround(static_cast<float>(window.data1) * perPoint)),
                          static_cast<int32_t>(std::lround(static_cast<float>(window.data2) * perPoint)));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        releaseAllKeys();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (target.close) target.close();
        break;
    default:
        break;
    }
}
