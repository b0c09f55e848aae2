// The window's collection tabs: the recent collections along the top, each closable while there
// are two or more, and the "+" tab that makes a new collection.
#include <algorithm>
#include <cmath>

#include "panel/panel_drawing.h"
#include "panel/panel_layout.h"
#include "panel_records/canvas2d.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_colours.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"

namespace {

constexpr float tabTop = 18, tabBottom = 52;
constexpr float plusTabWidth = 34;
constexpr float tabGap = 4;
constexpr float minimumTabWidth = 70, maximumTabWidth = 200;
constexpr float closeRoom = 22;
constexpr Colour goldWash = colourFromBytes(201, 161, 91, 0.16f);

} // namespace

void drawTabs(PanelState& state, float left, float right, const PanelModel& model, PanelActions& actions)
{
    PanelState& s = state;
    s.tabsRect = Rect{};
    if (model.tabs.empty() || right - left < 120) return;
    const size_t n = model.tabs.size();
    const float room = right - left - plusTabWidth - tabGap;
    float limit = std::min((room - static_cast<float>(n - 1) * tabGap) / static_cast<float>(n), maximumTabWidth);
    size_t shown = n;
    if (limit < minimumTabWidth) {
        const float fit = std::floor((room + tabGap) / (minimumTabWidth + tabGap));
        shown = std::min(n, static_cast<size_t>(std::max(1.0f, fit)));
        limit = minimumTabWidth;
    }
    const bool closable = n > 1;
    const bool free = s.activeId.empty();
    float x = left;
    for (size_t i = 0; i < shown; ++i) {
        const std::string& name = model.tabs[i];
        const std::string& label = name.empty() ? interned("All photos") : afterLastSlash(name, s.scratchLine);
        const bool current = name == model.collection;
        const float width =
            std::clamp(s.measureText(label, 10) + 24 + (closable ? closeRoom : 0), minimumTabWidth, limit);
        const float x1 = x + width;
        const Rect tab{x, tabTop, x1, tabBottom};
        const bool hover = tab.contains(s.pointerX, s.pointerY) && free;
        s.fillRect(tab, current ? goldWash : panelFillWindow);
        s.strokeRect(tab, current ? panelGold : hover ? buttonHoverLine : panelLine, 1);
        const float e = closable ? x1 - 24 : x1;
        s.drawText(s.ellipsize(label, 10, e - x - 16), 10, Rect{x + 8, 26, e - 4, 52},
                   current || hover ? panelText : panelMuted, alignCentre);
        if (closable) {
            const Rect closeArea{x1 - 24, tabTop, x1, tabBottom};
            const bool overClose = closeArea.contains(s.pointerX, s.pointerY);
            s.drawText("×", 10, Rect{x1 - 24, 25, x1, 52}, overClose ? panelText : panelMuted, alignCentre);
            if (s.clicked) {
                if (overClose && free) {
                    actions.closeTab = true;
                    actions.tab = name;
                } else if (hover && !current) {
                    actions.openTab = true;
                    actions.tab = name;
                }
            }
        } else if (s.clicked && hover && !current) {
            actions.openTab = true;
            actions.tab = name;
        }
        x = x1 + tabGap;
    }
    if (s.desktopExtras) {
        const Rect plus{x, tabTop, x + plusTabWidth, tabBottom};
        const bool hover = plus.contains(s.pointerX, s.pointerY) && free;
        s.fillRect(plus, buttonPlainFill);
        s.strokeRect(plus, hover ? buttonHoverLine : panelLine, 1);
        s.drawText("+", 10, Rect{x, 27, x + plusTabWidth, 52}, hover ? panelText : panelMuted, alignCentre);
        if (s.clicked && hover) actions.newCollection = true;
    }
    s.tabsRect = Rect{left, tabTop, x + plusTabWidth, tabBottom};
}
