// The panel's drawing entry points: the whole panel (window or headset), the window's HUD with its
// collection tabs, and the album card. Each draws and hit-tests in one pass.
#pragma once

#include <string>

class Canvas2D;
class PanelState;
class Scene;
struct PanelActions;
struct PanelModel;

// Main thread only. Draws one panel and answers the waiting press: width and height are the
// surface in pixels, scale the pixels per unit. In the window (state.inHeadset false) the HUD, the
// tabs and the album card come first. Settings rows edit scene.settings directly; everything else
// the user asks for goes into actions.
void drawPanel(PanelState& state, Canvas2D* canvas, float width, float height, float scale, Scene& scene,
               const PanelModel& model, PanelActions& actions);

// Main thread only, during a window draw. Title, headset badge, tabs, album card, travel figures,
// help lines and the status toast; width and height are the window in units.
void drawHud(PanelState& state, float width, float height, const PanelModel& model, PanelActions& actions);

// Main thread only, during a window draw. The recent collections as tabs between left and right.
void drawTabs(PanelState& state, float left, float right, const PanelModel& model, PanelActions& actions);

// Main thread only, during a window draw. The open album's card at the window's right edge.
void drawAlbumCard(PanelState& state, float width, float height, const PanelModel& model,
                   PanelActions& actions);

// Any thread. Appends the album card's release line to line: "Released " with the day, the month's
// abbreviation and the year read from a date such as 1999-03-05, then " · " and the label when there
// is one.
void appendReleaseLine(const std::string& released, const std::string& label, std::string& line);
