// Calls from the shell into the Scene's panel operations, which other parts of the program are
// still adding: each forwards when the Scene offers the operation and otherwise does nothing.
#pragma once

template <class S, class Actions> void sceneApplyPanelActions(S& scene, Actions& actions)
{
    if constexpr (requires { scene.applyPanelActions(actions); }) scene.applyPanelActions(actions);
}

// True when the Scene drew its headset panel. The canvas is handed over as a pointer, the form the
// Scene's operation takes, or as a reference where the operation takes one.
template <class S, class Canvas, class Actions>
bool sceneDrawHeadsetPanel(S& scene, Canvas& canvas, Actions& actions)
{
    if constexpr (requires { scene.drawHeadsetPanel(&canvas, actions); }) {
        scene.drawHeadsetPanel(&canvas, actions);
        return true;
    } else if constexpr (requires { scene.drawHeadsetPanel(canvas, actions); }) {
        scene.drawHeadsetPanel(canvas, actions);
        return true;
    } else {
        return false;
    }
}
