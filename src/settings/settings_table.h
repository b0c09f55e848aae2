// The settings table: the panel's three groups of sliders, choices and toggles bound to Settings
// members by key, and the value texts and count-slider mapping shown beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings.h"

enum class SettingKind : int32_t
{
    slider = 0, // a number member (Settings::floatByKey)
    choice = 1, // a text member (Settings::stringByKey), one of options
    toggle = 2, // a flag member (Settings::boolByKey)
};

struct SettingItem
{
    const char* key;   // the Settings member's key
    const char* label; // shown to the user
    SettingKind kind;
    float min; // sliders only; 0 for the others
    float max;
    float step;
    std::vector<std::pair<const char*, const char*>> options; // choices only: (option key, label)
    const char* help; // toggles only: the line shown with it; null for the others
    bool relayout;    // a change rebuilds the layout; otherwise it only saves the settings
};

struct SettingGroup
{
    const char* name;
    std::vector<SettingItem> items;
};

// Any thread. The groups "Placement", "Effects" and "Motion", built once on first use and kept
// until the process ends.
const std::vector<SettingGroup>& settingsTable();

// Any thread. The text shown beside the slider of key ("0.80×", "+0.50 turns", "touching", ...);
// empty for a key without a slider text.
std::string sliderValueText(const Settings& settings, std::string_view key);

// Any thread. value formatted by C printf rules (C locale) into at most 63 characters.
std::string formatNumber(const char* format, double value);

// Any thread. floor(value x 100 + 0.5) followed by '%': 0.8 gives "80%".
std::string percentText(double value);

// Any thread. The image-count slider: position 0..1 to a count 12..20,000 on a logarithmic scale,
// rounded to 1 below 100, to 10 below 1,000 and to 50 above; and back.
int32_t sliderToCount(float position);
float countToSlider(int32_t count);
