// The panel state's pointer conversion, what the pointer is over, and the shape previews.
// Pointer positions arrive in pixels of the panel's own surface and are kept in panel units.
#include "panel_records/panel_state.h"

#include <algorithm>

#include "layouts/layout_generator.h"
#include "settings/layout_table.h"
#include "settings/settings.h"

namespace {

constexpr int previewItems = 150;
constexpr float previewWidth = 35.0f;
constexpr float previewHeight = 23.0f;

float previewAspect(int)
{
    return 1.2f;
}

// A scale that is not a positive number (no draw has set it yet, or a broken DPI) counts as 1, so
// the pointer never becomes infinite or NaN.
float usableScale(float scale)
{
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace

void PanelState::convertPointer(float x, float y, float& unitX, float& unitY) const
{
    const float pixelsPerUnit = usableScale(scale);
    unitX = x / pixelsPerUnit + (inHeadset ? headsetPanelOriginX : 0.0f);
    unitY = y / pixelsPerUnit + (inHeadset ? headsetPanelOriginY : 0.0f);
}

void PanelState::pointerDown(float x, float y)
{
    clicked = true;
    pointerHeld = true;
    convertPointer(x, y, pointerX, pointerY);
}

void PanelState::pointerMove(float x, float y)
{
    convertPointer(x, y, pointerX, pointerY);
}

void PanelState::pointerUp(float x, float y)
{
    // The press itself stays for the next draw to consume.
    pointerHeld = false;
    activeId.clear();
    convertPointer(x, y, pointerX, pointerY);
}

void PanelState::wheel(float x, float y, float notches)
{
    if (!visible) return;
    float unitX = 0, unitY = 0;
    convertPointer(x, y, unitX, unitY);
    if (panelRect.contains(unitX, unitY)) scroll -= notches * panelWheelStep;
}

bool PanelState::isOverUi(float x, float y) const
{
    // A slider keeps the pointer wherever it goes until the button comes up.
    if (!activeId.empty()) return true;
    const float unitX = x / usableScale(scale), unitY = y / usableScale(scale);
    if (visible && panelRect.contains(unitX, unitY)) return true;
    return badgeRect.contains(unitX, unitY) || tabsRect.contains(unitX, unitY) ||
           cardRect.contains(unitX, unitY);
}

void PanelState::buildShapePreviews()
{
    shapePreviews.assign(layoutCount, {});
    const Settings defaults;
    LayoutResult layout;
    for (int index = 0; index < layoutCount; ++index) {
        generateLayout(index, previewItems, defaults, previewAspect, layout);
        std::vector<PreviewPoint> projected;
        projected.reserve(layout.placements.size());
        for (const Placement& place : layout.placements)
            projected.push_back({place.pos.x + 0.45f * place.pos.z, -place.pos.y - 0.18f * place.pos.z});
        if (projected.empty()) continue;
        float uMin = projected[0].x, uMax = uMin, vMin = projected[0].y, vMax = vMin;
        for (const PreviewPoint& point : projected) {
            uMin = std::min(uMin, point.x);
            uMax = std::max(uMax, point.x);
            vMin = std::min(vMin, point.y);
            vMax = std::max(vMax, point.y);
        }
        const float fit = std::min(previewHeight / std::max(vMax - vMin, 0.001f),
                                   previewWidth / std::max(uMax - uMin, 0.001f));
        const float uCentre = (uMin + uMax) / 2, vCentre = (vMin + vMax) / 2;
        std::vector<PreviewPoint>& outline = shapePreviews[index];
        outline.reserve(projected.size());
        for (const PreviewPoint& point : projected)
            outline.push_back({(point.x - uCentre) * fit, (point.y - vCentre) * fit});
    }
}
