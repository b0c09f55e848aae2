// Scene::drawHeadsetPanel: the whole panel drawn into the headset's texture from the Scene's model.
// It sits with the panel's drawing, which reads the Scene; the Scene below never calls it.
#include "panel/panel_drawing.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_model.h"
#include "scene/scene.h"

namespace {

constexpr float headsetPanelPixelsWide = 560, headsetPanelPixelsHigh = 1040, headsetPanelScale = 2;

} // namespace

void Scene::drawHeadsetPanel(Canvas2D* canvas, PanelActions& actions)
{
    PanelModel model = buildPanelModel(now);
    model.statusText.clear();
    drawPanel(headsetPanel, canvas, headsetPanelPixelsWide, headsetPanelPixelsHigh, headsetPanelScale, *this,
              model, actions);
}
