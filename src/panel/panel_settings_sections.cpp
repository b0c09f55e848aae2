// The body's lower sections: the settings groups (sliders, choices and toggles bound to the Scene's
// Settings), the window's "Headset" section, the closing rule with the action buttons and the
// headset's hint about the menu button.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "panel/panel_layout.h"
#include "panel_records/canvas2d.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_colours.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"
#include "settings/layout_table.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

namespace {

constexpr float toggleRowHeight = 34;
constexpr float rowGap = 14;

bool layoutEncloses(const Settings& settings)
{
    const int index = std::max(0, layoutIndex(settings.layout));
    return layoutTable[static_cast<size_t>(index)].enclosing;
}

// Whether a settings row is shown dimmed (and cannot be grabbed) for the current settings.
bool rowDimmed(const Settings& settings, std::string_view key)
{
    const bool encloses = layoutEncloses(settings);
    if (key == "gap") return !encloses;
    if (key == "shells") return std::max(0, layoutIndex(settings.layout)) != 0;
    if (key == "facing" || key == "size" || key == "sizeVar" || key == "pulse") return encloses;
    if (key == "opacity") return settings.blend == "solid";
    return false;
}

void sliderItem(PanelDraw& d, const SettingItem& item, bool dimmed)
{
    float* value = d.settings.floatByKey(item.key);
    if (!value) return; // a key the settings do not know has no row to draw
    sectionHeading(d.state, d.cursor, item.label, sliderValueText(d.settings, item.key));
    const float range = item.max - item.min;
    float fraction = range != 0 ? (*value - item.min) / range : 0.0f;
    if (sliderRow(d.state, d.cursor, item.key, fraction, dimmed)) {
        float v = std::floor(range * fraction / item.step + 0.5f) * item.step + item.min;
        v = v < item.min ? item.min : std::min(item.max, v);
        if (v != *value) {
            *value = v;
            d.actions.saveSettings = true;
            if (item.relayout) d.actions.relayout = true;
        }
    }
    d.cursor.y += rowGap;
}

void choiceItem(PanelDraw& d, const SettingItem& item)
{
    std::string* current = d.settings.stringByKey(item.key);
    if (!current) return;
    PanelState& s = d.state;
    sectionHeading(s, d.cursor, item.label, std::string());
    const bool isOrder = std::string_view(item.key) == "order";
    float x = 36;
    for (const auto& [optionKey, optionLabel] : item.options) {
        if (d.chip(x, item.key, optionKey, optionLabel, *current == optionKey, false)) {
            current->assign(optionKey);
            d.actions.saveSettings = true;
            if (isOrder) d.actions.rearrange = true;
        }
    }
    d.cursor.y += 28 + rowGap;
}

void toggleItem(PanelDraw& d, const SettingItem& item)
{
    bool* flag = d.settings.boolByKey(item.key);
    if (!flag) return;
    PanelState& s = d.state;
    const float y = d.cursor.y;
    const Rect row{36, y, 284, y + toggleRowHeight};
    if (d.cursor.bodyClick && row.contains(s.pointerX, s.pointerY) && s.activeId.empty()) {
        *flag = !*flag;
        d.actions.saveSettings = true;
        if (!*flag && std::string_view(item.key) == "sharp") d.actions.dropSharpSlots = true;
    }
    s.drawText(item.label, 7, Rect{36, y, 244, y + 18}, panelText, alignLeading);
    s.drawText(interned(item.help ? item.help : ""), lineFont, Rect{36, y + 18, 244, y + 34}, panelMuted, alignLeading);
    if (s.canvas) {
        s.canvas->fillRoundRect(254, y + 8, 284, y + 24, 8, *flag ? panelGold : panelTrack);
        s.canvas->fillEllipse(*flag ? 276.0f : 262.0f, y + 16, 6, 6, panelText);
    }
    d.cursor.y += toggleRowHeight + rowGap;
}

} // namespace

void drawSettingsGroups(PanelDraw& d)
{
    PanelState& s = d.state;
    float& y = d.cursor.y;
    bool first = true;
    for (const SettingGroup& group : settingsTable()) {
        y += first ? 4 : 22;
        first = false;
        d.cursor.rowAlpha = 1;
        s.drawText(group.name, 6, Rect{36, y - 2, 284, y + 22}, panelText, alignLeading);
        const float tw = s.measureText(group.name, 6);
        s.fillRect(Rect{36 + tw + 10, y + 11, 284, y + 12}, panelLine);
        y += 33;
        for (const SettingItem& item : group.items) {
            const bool dimmed = rowDimmed(d.settings, item.key);
            d.cursor.rowAlpha = dimmed ? dimmedAlpha : 1.0f;
            switch (item.kind) {
            case SettingKind::slider: sliderItem(d, item, dimmed); break;
            case SettingKind::choice: choiceItem(d, item); break;
            case SettingKind::toggle: toggleItem(d, item); break;
            }
        }
    }
    d.cursor.rowAlpha = 1;
}

void drawHeadsetSection(PanelDraw& d)
{
    if (!d.windowExtras()) return;
    PanelState& s = d.state;
    float& y = d.cursor.y;
    sectionHeading(s, d.cursor, "Headset", std::string());
    const std::string& label = interned("Share with Quest");
    const float w = std::min(s.measureText(label, chipFont) + 24, 248.0f);
    if (d.bodyButton("share", Rect{36, y, 36 + w, y + 30}, label, d.settings.share))
        d.actions.toggleSharing = true;
    y += 36;
    if (!d.model.sharingText.empty()) {
        d.line(s.ellipsize(d.model.sharingText, lineFont, 248), d.settings.share ? panelGold : panelMuted);
        y += 18;
    }
    y += 12;
}

void drawActionButtons(PanelDraw& d)
{
    PanelState& s = d.state;
    float& y = d.cursor.y;
    s.fillRect(Rect{d.panel.x0, y + 2, d.panel.x1, y + 3}, panelLine);
    y += 16;
    static constexpr const char* labels[] = {"Shuffle", "Back to start", "Photo folder…", "Open folder",
                                             "Reload photos"};
    static constexpr const char* ids[] = {"btn0", "btn1", "btn2", "btn3", "btn4"};
    bool* requests[] = {&d.actions.reshuffle, &d.actions.backToStart, &d.actions.choosePhotoFolder,
                        &d.actions.openPhotoFolder, &d.actions.reload};
    float x = 36;
    for (int i = 0; i < 5; ++i) {
        if (d.headset && (i == 2 || i == 3)) continue;
        const float w = s.measureText(labels[i], chipFont) + 22;
        const Rect rect = d.placeChip(x, w, 30, 36, 6);
        if (d.bodyButton(ids[i], rect, labels[i], false)) *requests[i] = true;
    }
    y += 40;
    if (d.headset) {
        d.line(interned("The ≡ menu button on the left controller hides this panel"), panelMuted);
        y += 20;
    }
}
