// Calls from the shell into Scene operations that other parts of the program are still adding:
// each forwards when the Scene offers the operation and otherwise does nothing (or answers false).
#pragma once

#include "scene/headset_input.h"
#include "scene/move_keys.h"

class Canvas2D;
struct PanelActions;

template <class S>
void sceneMove(S& scene, double now, float dt, const HeadsetInput* input, const MoveKeys& keys)
{
    if constexpr (requires { scene.move(now, dt, input, keys); }) scene.move(now, dt, input, keys);
}

template <class S>
void sceneOnVrStarted(S& scene)
{
    if constexpr (requires { scene.onVrStarted(); }) scene.onVrStarted();
}

template <class S>
void sceneOnVrStopped(S& scene)
{
    if constexpr (requires { scene.onVrStopped(); }) scene.onVrStopped();
}

template <class S>
void sceneToggleCruise(S& scene)
{
    if constexpr (requires { scene.toggleCruise(); }) scene.toggleCruise();
}

template <class S>
void sceneResetMotion(S& scene)
{
    if constexpr (requires { scene.resetMotion(); }) scene.resetMotion();
}

template <class S>
void sceneClearFocus(S& scene)
{
    if constexpr (requires { scene.clearFocus(); }) scene.clearFocus();
}

template <class S>
void sceneLook(S& scene, float dx, float dy, bool dragged)
{
    if constexpr (requires { scene.look(dx, dy, dragged); }) scene.look(dx, dy, dragged);
}

template <class S>
void sceneHover(S& scene, float x, float y, int width, int height)
{
    if constexpr (requires { scene.hover(x, y, width, height); }) scene.hover(x, y, width, height);
}

template <class S>
void sceneSelect(S& scene, float x, float y, int width, int height)
{
    if constexpr (requires { scene.select(x, y, width, height); }) scene.select(x, y, width, height);
}

template <class S>
void sceneDolly(S& scene, float notches)
{
    if constexpr (requires { scene.dolly(notches); }) scene.dolly(notches);
}

template <class S, class Actions>
void sceneApplyPanelActions(S& scene, Actions& actions)
{
    if constexpr (requires { scene.applyPanelActions(actions); }) scene.applyPanelActions(actions);
}

// True when the Scene drew its headset panel.
template <class S, class Canvas, class Actions>
bool sceneDrawHeadsetPanel(S& scene, Canvas& canvas, Actions& actions)
{
    if constexpr (requires { scene.drawHeadsetPanel(canvas, actions); }) {
        scene.drawHeadsetPanel(canvas, actions);
        return true;
    } else {
        return false;
    }
}
