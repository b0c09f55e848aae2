// The row controls of the panel body: section heading, slider row and static chip row.
// Each multiplies its colours' alphas by the cursor's row alpha.
#include "panel/panel_controls.h"

#include <algorithm>

#include "panel_records/canvas2d.h"
#include "panel_records/panel_colours.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"

namespace {

constexpr int32_t headingFont = 2;
constexpr int32_t headingRightFont = 3;
constexpr int32_t chipFont = 10;
constexpr float headingAdvance = 19.0f;
constexpr float sliderAdvance = 18.0f;
constexpr float sliderGrabMargin = 4.0f; // the grab zone reaches this far beyond each end
constexpr float sliderKnobRadius = 7.0f;
constexpr float chipPadding = 22.0f;
constexpr float chipHeight = 26.0f;
constexpr float chipGap = 4.0f;
constexpr float chipWrapAdvance = 30.0f;
constexpr float chipRowAdvance = 32.0f;

} // namespace

void sectionHeading(PanelState& state, PanelCursor& cursor, const std::string& title,
                    const std::string& rightText)
{
    const float y = cursor.y;
    state.drawText(toUpperAscii(title), headingFont, Rect{cursor.left, y, cursor.right, y + 14},
                   withAlpha(panelMuted, cursor.rowAlpha), alignLeading);
    if (!rightText.empty())
        state.drawText(rightText, headingRightFont, Rect{cursor.left, y - 1, cursor.right, y + 14},
                       withAlpha(panelText, cursor.rowAlpha), alignTrailing);
    cursor.y += headingAdvance;
}

bool sliderRow(PanelState& state, PanelCursor& cursor, const std::string& id, float& fraction, bool disabled)
{
    const float left = cursor.left, right = cursor.right, width = cursor.width, y = cursor.y;
    const Rect grabZone{left - sliderGrabMargin, y - 2, right + sliderGrabMargin, y + 20};
    if (cursor.bodyClick && grabZone.contains(state.pointerX, state.pointerY) && !disabled &&
        state.activeId.empty())
        state.activeId = id;

    bool changed = false;
    if (!disabled && state.pointerHeld && state.activeId == id && width > 0) {
        const float position = std::clamp((state.pointerX - left) / width, 0.0f, 1.0f);
        if (position != fraction) {
            fraction = position;
            changed = true;
        }
    }

    const float centre = y + 9;
    const float knob = left + width * fraction;
    state.fillRect(Rect{left, centre - 1, right, centre + 1}, withAlpha(panelTrack, cursor.rowAlpha));
    state.fillRect(Rect{left, centre - 1, knob, centre + 1}, withAlpha(panelGold, cursor.rowAlpha));
    if (state.canvas)
        state.canvas->fillEllipse(knob, centre, sliderKnobRadius, sliderKnobRadius,
                                  withAlpha(panelText, cursor.rowAlpha));
    cursor.y += sliderAdvance;
    return changed;
}

void chipRow(PanelState& state, PanelCursor& cursor, const std::vector<std::string>& labels)
{
    float x = cursor.left;
    for (const std::string& label : labels) {
        const float width = std::min(state.measureText(label, chipFont) + chipPadding, cursor.width);
        if (x + width > cursor.right) {
            x = cursor.left;
            cursor.y += chipWrapAdvance;
        }
        const float y = cursor.y;
        state.strokeRect(Rect{x, y, x + width, y + chipHeight}, withAlpha(panelLine, cursor.rowAlpha), 1.0f);
        state.drawText(label, chipFont, Rect{x, y + 5, x + width, y + chipHeight},
                       withAlpha(panelMuted, cursor.rowAlpha), alignCentre);
        x += width + chipGap;
    }
    if (!labels.empty()) cursor.y += chipRowAdvance;
}
