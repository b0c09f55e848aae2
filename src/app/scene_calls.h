// The shell's call into the Scene's panel requests: it forwards when the Scene offers the operation
// and otherwise does nothing.
#pragma once

template <class S, class Actions> void sceneApplyPanelActions(S& scene, Actions& actions)
{
    if constexpr (requires { scene.applyPanelActions(actions); }) scene.applyPanelActions(actions);
}
