// The shell's calls into the Scene's panel operations reach them in the form the Scene declares
// (the canvas as a pointer or as a reference), and do nothing for a Scene without them.
#include <gtest/gtest.h>

#include "app/scene_calls.h"
#include "graphics/canvas2d.h"
#include "panel/panel_actions.h"

namespace {

struct SceneTakingAPointer
{
    Canvas2D* drawnOn = nullptr;
    int applied = 0;
    void drawHeadsetPanel(Canvas2D* canvas, PanelActions& actions)
    {
        drawnOn = canvas;
        actions.reshuffle = true;
    }
    void applyPanelActions(PanelActions& actions) { applied += actions.reshuffle ? 1 : 0; }
};

struct SceneTakingAReference
{
    Canvas2D* drawnOn = nullptr;
    void drawHeadsetPanel(Canvas2D& canvas, PanelActions&) { drawnOn = &canvas; }
};

struct SceneWithoutPanels
{
};

// A canvas that draws nothing; only its address matters here.
struct QuietCanvas final : Canvas2D
{
    void setView(float, float, float) override {}
    void fillRect(float, float, float, float, const Colour&) override {}
    void strokeRect(float, float, float, float, const Colour&, float) override {}
    void fillRoundRect(float, float, float, float, float, const Colour&) override {}
    void fillEllipse(float, float, float, float, const Colour&) override {}
    void drawText(const std::string&, int32_t, float, float, float, float, const Colour&, int32_t) override {}
    float measureText(const std::string&, int32_t) override { return 0; }
    void pushClip(float, float, float, float) override {}
    void popClip() override {}
};

TEST(SceneCalls, TheHeadsetPanelIsDrawnWhicheverFormTheSceneTakes)
{
    QuietCanvas canvas;
    PanelActions actions;
    SceneTakingAPointer pointerScene;
    EXPECT_TRUE(sceneDrawHeadsetPanel(pointerScene, canvas, actions));
    EXPECT_EQ(pointerScene.drawnOn, &canvas);
    sceneApplyPanelActions(pointerScene, actions);
    EXPECT_EQ(pointerScene.applied, 1);

    SceneTakingAReference referenceScene;
    EXPECT_TRUE(sceneDrawHeadsetPanel(referenceScene, canvas, actions));
    EXPECT_EQ(referenceScene.drawnOn, &canvas);

    SceneWithoutPanels bare;
    EXPECT_FALSE(sceneDrawHeadsetPanel(bare, canvas, actions));
    sceneApplyPanelActions(bare, actions); // nothing to call, nothing happens
}

} // namespace
