// The shell's call into the Scene's panel requests reaches a Scene that offers it, and does nothing
// for a Scene without it.
#include <gtest/gtest.h>

#include "app/scene_calls.h"
#include "panel/panel_actions.h"

namespace {

struct SceneWithPanels
{
    int applied = 0;
    void applyPanelActions(PanelActions& actions) { applied += actions.reshuffle ? 1 : 0; }
};

struct SceneWithoutPanels
{
};

TEST(SceneCalls, PanelRequestsReachASceneThatTakesThem)
{
    PanelActions actions;
    actions.reshuffle = true;
    SceneWithPanels scene;
    sceneApplyPanelActions(scene, actions);
    EXPECT_EQ(scene.applied, 1);

    SceneWithoutPanels bare;
    sceneApplyPanelActions(bare, actions); // nothing to call, nothing happens
}

} // namespace
