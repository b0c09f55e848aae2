// The window's heads-up display around the 3-D view: title, headset badge, tabs and album card,
// the travel figures, the help lines and the status toast.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "panel/panel_drawing.h"
#include "panel_records/canvas2d.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_colours.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"

namespace {

// Texts of the travel figures are formatted into buffers of this many bytes.
constexpr size_t figureBufferBytes = 64;
constexpr float helpLinesMinimumWidth = 1180;

// "%.1f m" below a kilometre, else "%.2f km".
void distanceText(double metres, char (&out)[figureBufferBytes])
{
    if (metres < 1000)
        std::snprintf(out, sizeof out, "%.1f m", metres);
    else
        std::snprintf(out, sizeof out, "%.2f km", metres / 1000);
}

// The heading rounded to whole degrees and folded into 0..359.
int headingDegrees(float heading)
{
    const double rounded = std::floor(static_cast<double>(heading) + 0.5);
    if (!std::isfinite(rounded)) return 0;
    const long long h = static_cast<long long>(std::fmod(rounded, 360.0));
    return static_cast<int>(((h % 360) + 360) % 360);
}

// One label and value pair at x; answers the x of the next pair.
float drawFigure(PanelState& s, float x, float height, const std::string& label, const std::string& value)
{
    s.drawText(label, 11, Rect{x, height - 64, x + 200, height - 50}, panelMuted, alignLeading);
    s.drawText(value, 12, Rect{x, height - 50, x + 200, height - 18}, panelText, alignLeading);
    return x + std::max(s.measureText(label, 11), s.measureText(value, 12)) + 28;
}

void drawFigures(PanelState& s, float height, const PanelModel& model)
{
    char buffer[figureBufferBytes];
    std::string& value = s.scratchText;
    float x = 24;
    distanceText(model.swum, buffer);
    x = drawFigure(s, x, height, interned("SWUM"), value.assign(buffer));
    std::snprintf(buffer, sizeof buffer, "%03d°", headingDegrees(model.heading));
    x = drawFigure(s, x, height, interned("HEADING"), value.assign(buffer));
    distanceText(model.depth, buffer);
    x = drawFigure(s, x, height, interned("DEPTH"), value.assign(buffer));
    if (!model.aroundValue.empty()) {
        value.assign(model.aroundValue);
        if (model.aroundCount > 0) value.append(" · ").append(std::to_string(model.aroundCount));
        value.resize(wholeCharacterLength(value, figureBufferBytes - 1));
        drawFigure(s, x, height, interned("AROUND YOU"), value);
    }
}

void drawStatusToast(PanelState& s, float width, const PanelModel& model)
{
    if (!(model.statusAlpha > 0) || model.statusText.empty()) return;
    const float a = model.statusAlpha;
    const float w = std::min(s.measureText(model.statusText, 14) + 32, width - 32);
    const float x0 = (width - w) / 2, x1 = (width + w) / 2;
    s.fillRect(Rect{x0, 72, x1, 108}, withAlpha(panelText, a));
    s.drawText(model.statusText, 14, Rect{x0 + 8, 82, x1 - 8, 108}, withAlpha(panelInk, a), alignCentre);
}

} // namespace

void drawHud(PanelState& state, float width, float height, const PanelModel& model, PanelActions& actions)
{
    PanelState& s = state;
    float r = 24;
    if (s.showTitle) {
        s.drawText("Nuvra", 0, Rect{24, 12, 220, 60}, panelText, alignLeading);
        r = 24 + s.measureText("Nuvra", 0);
    }
    if (!s.compactHud) {
        const std::string& subtitle = interned("SWIM THROUGH IMAGES · VR");
        const float w2 = s.measureText(subtitle, 1);
        if (!s.desktopExtras || width - (r + 12 + w2) > 560) {
            s.drawText(subtitle, 1, Rect{r + 12, 30, width, 46}, panelMuted, alignLeading);
            r = r + 12 + w2;
        }
    }

    s.badgeRect = Rect{};
    if (s.showHeadsetBadge) {
        const float b = width - 20;
        const float w = s.measureText(model.headsetBadge, 10) + 28;
        s.badgeRect = Rect{b - w, 18, b, 52};
        const bool active = model.headsetActive;
        s.fillRect(s.badgeRect, active ? panelGold : panelFillWindow);
        s.strokeRect(s.badgeRect, active ? panelGold : panelLine, 1);
        s.drawText(model.headsetBadge, 10, Rect{s.badgeRect.x0, 26, s.badgeRect.x1, 50},
                   active ? buttonPrimaryLabel : panelGold, alignCentre);
    }

    s.tabsRect = Rect{};
    if (s.desktopExtras && !s.compactHud)
        drawTabs(s, r + 28, (s.showHeadsetBadge ? s.badgeRect.x0 : width - 20) - 16, model, actions);
    s.cardRect = Rect{};
    if (s.desktopExtras && !s.compactHud) drawAlbumCard(s, width, height, model, actions);

    if (!s.compactHud) drawFigures(s, height, model);
    if (width > helpLinesMinimumWidth) {
        s.drawText(interned("Drag to look · W A S D swim · Q E sink/rise · 1–9 0 - = shapes · click an image "
                            "to glide to it"),
                   13, Rect{width - 824, height - 52, width - 24, height - 36}, panelMuted, alignTrailing);
        s.drawText(interned("In VR: hold trigger to swim where you point · grips change shape · A/X cruise · "
                            "B/Y shuffle · ≡ panel"),
                   13, Rect{width - 824, height - 35, width - 24, height - 19}, panelGold, alignTrailing);
    }
    drawStatusToast(s, width, model);
}
