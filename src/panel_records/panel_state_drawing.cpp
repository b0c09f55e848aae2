// PanelState's drawing forwards to the draw's canvas and its button, the one control that both
// draws and reports the waiting press.
#include "panel_records/panel_state.h"

#include "panel_records/canvas2d.h"
#include "panel_records/panel_colours.h"

namespace {

constexpr int32_t buttonFont = 10;
constexpr float buttonLabelHeight = 16.0f;

bool culled(const PanelState& state, const Rect& rect)
{
    return rect.y1 <= state.cullTop || rect.y0 >= state.cullBottom;
}

} // namespace

void PanelState::fillRect(const Rect& rect, const Colour& colour)
{
    if (canvas && !culled(*this, rect)) canvas->fillRect(rect.x0, rect.y0, rect.x1, rect.y1, colour);
}

void PanelState::strokeRect(const Rect& rect, const Colour& colour, float width)
{
    if (canvas && !culled(*this, rect)) canvas->strokeRect(rect.x0, rect.y0, rect.x1, rect.y1, colour, width);
}

void PanelState::fillSquares(const Rect& bounds, float centreX, float centreY,
                             std::span<const PreviewPoint> points, float half, const Colour& colour)
{
    if (canvas && !culled(*this, bounds)) canvas->fillSquares(centreX, centreY, points, half, colour);
}

void PanelState::drawText(const std::string& text, int32_t font, const Rect& rect, const Colour& colour,
                          int32_t align)
{
    if (canvas && !culled(*this, rect)) canvas->drawText(text, font, rect.x0, rect.y0, rect.x1, rect.y1, colour, align);
}

float PanelState::measureText(const std::string& text, int32_t font)
{
    return canvas ? canvas->measureText(text, font) : 0.0f;
}

bool PanelState::button(const std::string&, const Rect& rect, const std::string& label, bool selected,
                        bool primary)
{
    // A slider that holds the pointer keeps every button from lighting up or firing.
    const bool hover = rect.contains(pointerX, pointerY) && activeId.empty();
    Colour fill = buttonPlainFill;
    Colour border = hover ? buttonHoverLine : panelLine;
    Colour labelColour = (selected || hover) ? panelText : panelMuted;
    if (primary) {
        fill = hover ? buttonPrimaryHover : panelGold;
        border = panelGold;
        labelColour = buttonPrimaryLabel;
    } else if (selected) {
        fill = withAlpha(panelGold, 0.10f);
        border = panelGold;
    }
    fillRect(rect, fill);
    strokeRect(rect, border, 1.0f);
    const float height = rect.y1 - rect.y0;
    drawText(label, buttonFont, Rect{rect.x0, rect.y0 + (height - buttonLabelHeight) / 2, rect.x1, rect.y1},
             labelColour, alignCentre);
    return clicked && hover;
}
