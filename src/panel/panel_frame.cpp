// drawPanel: the panel's frame (rectangle, scroll clamp, fill, clips, scroll bar), its fixed top
// block (headset header or version line, "Listening") and the order of the scrolled sections.
#include "panel/panel_drawing.h"

#include <algorithm>

#include "panel/panel_layout.h"
#include "panel_records/canvas2d.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_colours.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"
#include "scene/scene.h"

namespace {

constexpr float panelLeft = 20, panelTop = 72, panelRight = 300;
constexpr float windowReserve = 170;   // window height the panel leaves to the HUD, units
constexpr float minimumPanelHeight = 120;
constexpr float contentMargin = 6;
constexpr Colour scrollThumb = colourFromBytes(226, 232, 228, 0.22f);

Rect insetByOne(const Rect& r)
{
    return Rect{r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
}

void pushClip(PanelState& state, const Rect& r)
{
    if (state.canvas) state.canvas->pushClip(r.x0, r.y0, r.x1, r.y1);
}

void popClip(PanelState& state)
{
    if (state.canvas) state.canvas->popClip();
}

// The badge naming how this device runs; only on the headset.
void drawHeadsetHeader(PanelDraw& d)
{
    PanelState& s = d.state;
    float& y = d.cursor.y;
    pushClip(s, insetByOne(d.panel));
    const bool quest = d.model.linkLabel == "Quest app";
    const std::string title = toUpperAscii(d.model.linkLabel);
    const float tw = s.measureText(title, 2);
    const Rect badge{36, y - 2, 36 + tw + 20, y + 18};
    if (quest) s.fillRect(badge, panelGold);
    s.strokeRect(badge, panelGold, 1);
    s.drawText(title, 2, Rect{36, y + 1, 36 + tw + 20, y + 18}, quest ? panelInk : panelGold, alignCentre);
    s.drawText(interned(quest ? "On the headset itself" : "Running on your PC"), lineFont,
               Rect{36 + tw + 30, y, 284, y + 16}, panelMuted, alignLeading);
    y += 30;
    s.fillRect(Rect{d.panel.x0, y, d.panel.x1, y + 1}, panelLine);
    y += 13;
    popClip(s);
}

// The playing album with its two buttons; not scrolled, so always reachable.
void drawListeningBlock(PanelDraw& d, bool hoverPanel)
{
    PanelState& s = d.state;
    const PanelModel& m = d.model;
    float& y = d.cursor.y;
    pushClip(s, insetByOne(d.panel));
    s.scratchText.clear();
    if (m.trackCount > 0)
        s.scratchText.append(std::to_string(m.trackNumber)).append(" of ").append(std::to_string(m.trackCount));
    sectionHeading(s, d.cursor, "Listening", s.scratchText);
    d.line(s.ellipsize(m.playingAlbum, lineFont, 248), panelText);
    y += 17;
    if (!m.playingTrack.empty()) {
        d.line(s.ellipsize(m.playingTrack, lineFont, 248), panelMuted);
        y += 17;
    }
    y += 4;
    if (s.button("audio:next", Rect{36, y, 158, y + 28}, "Next track", false, false) && hoverPanel)
        d.actions.nextTrack = true;
    if (s.button("audio:stop", Rect{162, y, 284, y + 28}, "Stop", false, false) && hoverPanel)
        d.actions.stopMusic = true;
    y += 40;
    s.fillRect(Rect{d.panel.x0, y, d.panel.x1, y + 1}, panelLine);
    y += 1;
    popClip(s);
}

Rect panelRectangle(const PanelState& state, float w, float h)
{
    if (state.inHeadset) return Rect{panelLeft, panelTop, w + panelLeft, h + panelTop};
    const float available = std::max(h - windowReserve, minimumPanelHeight);
    const float height = state.contentHeight > 0 ? std::min(state.contentHeight, available) : available;
    return Rect{panelLeft, panelTop, panelRight, panelTop + height};
}

} // namespace

void drawPanel(PanelState& state, Canvas2D* canvas, float width, float height, float scale, Scene& scene,
               const PanelModel& model, PanelActions& actions)
{
    state.canvas = canvas;
    state.scale = scale;
    const bool headset = state.inHeadset;
    if (canvas) {
        if (headset)
            canvas->setView(scale, headsetPanelOriginX, headsetPanelOriginY);
        else
            canvas->setView(scale, 0, 0);
    }
    const float w = width / scale, h = height / scale;
    if (!headset) drawHud(state, w, h, model, actions);
    if (!state.visible) {
        state.panelRect = Rect{};
        state.clicked = false;
        return;
    }

    const Rect panel = panelRectangle(state, w, h);
    state.panelRect = panel;
    const float panelHeight = panel.y1 - panel.y0;
    state.scroll = std::clamp(state.scroll, 0.0f, std::max(0.0f, state.contentHeight - panelHeight));
    state.fillRect(panel, headset ? panelFillHeadset : panelFillWindow);
    state.strokeRect(panel, panelLine, 1);
    const bool hoverPanel = panel.contains(state.pointerX, state.pointerY);

    PanelDraw d{state, scene.settings, model, actions, PanelCursor{}, panel, headset, false, state.scratchId};
    bool topBlock = false;
    if (headset && !model.linkLabel.empty()) {
        drawHeadsetHeader(d);
        topBlock = true;
    } else if (!model.version.empty()) {
        d.line("Nuvra " + model.version, panelMuted);
        d.cursor.y += 20;
    }
    if (!model.playingAlbum.empty()) {
        drawListeningBlock(d, hoverPanel);
        topBlock = true;
    }

    const float top = topBlock ? d.cursor.y : panel.y0 + 1;
    pushClip(state, Rect{panel.x0 + 1, top, panel.x1 - 1, panel.y1 - 1});
    state.cullTop = top;
    state.cullBottom = panel.y1 - 1;
    d.inBody = hoverPanel && state.pointerY >= top;
    d.cursor.bodyClick = state.clicked && d.inBody;
    if (topBlock) d.cursor.y += 14;
    d.cursor.y -= state.scroll;

    drawRoomButtons(d);
    drawImagesSection(d);
    drawListeningHint(d);
    drawCollections(d);
    drawKeepingHint(d);
    drawOnThisHeadset(d);
    drawMusicSection(d);
    drawGroupBy(d);
    drawNarrow(d);
    drawGeometry(d);
    drawSettingsGroups(d);
    drawHeadsetSection(d);
    drawActionButtons(d);
    drawClosingLines(d);

    state.contentHeight = d.cursor.y + state.scroll - panelTop + contentMargin;
    state.cullTop = -1e30f;
    state.cullBottom = 1e30f;
    popClip(state);
    if (state.contentHeight > panelHeight + 1) {
        const float thumb = panelHeight * panelHeight / state.contentHeight;
        const float thumbTop =
            panel.y0 + state.scroll / (state.contentHeight - panelHeight) * (panelHeight - thumb);
        state.fillRect(Rect{panel.x1 - 4, thumbTop + 2, panel.x1 - 2, thumbTop + thumb - 2}, scrollThumb);
    }
    state.clicked = false;
}
