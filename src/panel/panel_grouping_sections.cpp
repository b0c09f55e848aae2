// The body's grouping sections: "Group by" with "Around you" (or the dimmed placeholders of a music
// collection whose index is not ready), the "Narrow" filter chips and the "Geometry" shape cells.
#include <algorithm>

#include "foundation/text.h"
#include "panel/panel_layout.h"
#include "panel_records/canvas2d.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_colours.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"
#include "settings/layout_table.h"
#include "settings/settings.h"

namespace {

// The chosen values of a facet column stay shown after this many leading values.
constexpr size_t facetsShown = 8;
constexpr float cellWidth = 80, cellHeight = 52, cellPitchX = 84, cellPitchY = 56;
constexpr float previewDot = 0.6f;
constexpr Colour previewColour = colourFromBytes(201, 161, 91, 0.75f);

// A dimmed heading with chips that cannot be pressed, and the hint under them at full strength.
void drawPlaceholder(PanelDraw& d, const char* title, const std::vector<std::string>& chips,
                     const std::string& hint)
{
    d.cursor.rowAlpha = dimmedAlpha;
    sectionHeading(d.state, d.cursor, title, std::string());
    chipRow(d.state, d.cursor, chips);
    d.cursor.rowAlpha = 1;
    d.line(hint, panelMuted);
    d.cursor.y += 26;
}

void drawPlaceholders(PanelDraw& d)
{
    const std::string& hint =
        interned(d.model.scanning ? "Fills in as albums are found" : "Appears when the index is ready");
    static const std::vector<std::string> groupChips = {"None", "Artist", "Year", "Decade",
                                                        "Genre", "Kind", "Career"};
    static const std::vector<std::string> narrowChips = {"Genre", "Decade", "Kind", "Career"};
    drawPlaceholder(d, "Group by", groupChips, hint);
    drawPlaceholder(d, "Narrow", narrowChips, hint);
}

} // namespace

void drawGroupBy(PanelDraw& d)
{
    PanelState& s = d.state;
    const PanelModel& m = d.model;
    if (m.groupColumns.empty()) {
        if (!m.musicFolder.empty()) drawPlaceholders(d);
        return;
    }
    float& y = d.cursor.y;
    sectionHeading(s, d.cursor, "Group by", std::string());
    float x = 36;
    auto chip = [&](const std::string& column, const std::string& label) {
        if (d.chip(x, "grp:", column, label, m.group == column)) {
            d.actions.setGroup = true;
            d.actions.group = column;
        }
    };
    chip(std::string(), "None");
    for (const std::string& column : m.groupColumns)
        chip(column, capitalFirst(column, s.scratchLine));
    y += 34;
    if (!m.aroundValue.empty()) {
        d.line("Around you", lineFont, panelMuted, y);
        d.scratch = m.aroundValue;
        if (m.aroundCount > 0) d.scratch.append("  ·  ").append(std::to_string(m.aroundCount));
        d.line(d.scratch, lineFont, panelText, y + 15);
        y += 34;
    }
    y += 10;
}

void drawNarrow(PanelDraw& d)
{
    PanelState& s = d.state;
    const PanelModel& m = d.model;
    if (m.facets.empty()) return;
    float& y = d.cursor.y;
    const bool narrowed = m.shownCount != m.totalCount;
    s.scratchText.clear();
    if (narrowed) s.scratchText.append(formatCount(m.shownCount)).append(" of ").append(formatCount(m.totalCount));
    sectionHeading(s, d.cursor, "Narrow", s.scratchText);
    std::string& label = s.scratchLine;
    for (const FacetColumn& column : m.facets) {
        d.line(capitalFirst(column.column, s.scratchText), panelMuted);
        y += 17;
        float x = 36;
        for (size_t i = 0; i < column.values.size(); ++i) {
            const FacetValue& value = column.values[i];
            if (i >= facetsShown && !value.selected) continue;
            label.assign(value.value).append("  ").append(std::to_string(value.count));
            const float w = std::min(s.measureText(label, chipFont) + 20, 248.0f);
            const Rect rect = d.placeChip(x, w, 26, 30, chipGap);
            d.scratch.assign("fac:").append(column.column).append(":").append(value.value);
            if (d.bodyButton(d.scratch, rect, label, value.selected)) {
                d.actions.toggleFacet = true;
                d.actions.facetColumn = column.column;
                d.actions.facetValue = value.value;
            }
        }
        y += 34;
    }
    if (narrowed) {
        const float w = std::min(s.measureText("Show all", chipFont) + 22, 248.0f);
        if (d.bodyButton("fac:clear", Rect{36, y, 36 + w, y + 26}, "Show all", false)) d.actions.clearFacets = true;
        y += 32;
    }
    y += 8;
}

void drawGeometry(PanelDraw& d)
{
    PanelState& s = d.state;
    float& y = d.cursor.y;
    sectionHeading(s, d.cursor, "Geometry", std::string());
    for (int i = 0; i < layoutCount; ++i) {
        const float x0 = 36 + cellPitchX * static_cast<float>(i % 3);
        const float y0 = y + cellPitchY * static_cast<float>(i / 3);
        const Rect cell{x0, y0, x0 + cellWidth, y0 + cellHeight};
        const LayoutInfo& info = layoutTable[static_cast<size_t>(i)];
        const bool selected = d.settings.layout == info.id;
        const bool hover = cell.contains(s.pointerX, s.pointerY) && d.inBody && s.activeId.empty();
        if (selected) {
            s.fillRect(cell, withAlpha(panelGold, 0.10f));
            s.strokeRect(cell, panelGold, 1);
        } else {
            s.strokeRect(cell, colourFromBytes(226, 232, 228, hover ? 0.34f : 0.14f), 1);
        }
        // The outline lies inside its cell, so the cell decides whether it is culled.
        if (static_cast<size_t>(i) < s.shapePreviews.size())
            s.fillSquares(cell, x0 + 40, y0 + 20, s.shapePreviews[static_cast<size_t>(i)], previewDot,
                          previewColour);
        s.drawText(info.displayName, 9, Rect{x0, y0 + 35, x0 + cellWidth, y0 + 50},
                   selected || hover ? panelText : panelMuted, alignCentre);
        if (d.cursor.bodyClick && hover) d.actions.layout = i;
    }
    y += 236;
}
