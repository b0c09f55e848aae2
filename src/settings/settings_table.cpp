// The settings table the panel draws from, the value texts beside its sliders and the mapping of
// the logarithmic image-count slider.
#include "settings/settings_table.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* times = "\xC3\x97"; // U+00D7, the multiplication sign

SettingItem slider(const char* key, const char* label, float min, float max, float step,
                   bool relayout = false)
{
    return SettingItem{key, label, SettingKind::slider, min, max, step, {}, nullptr, relayout};
}

SettingItem choice(const char* key, const char* label,
                   std::vector<std::pair<const char*, const char*>> options)
{
    return SettingItem{key, label, SettingKind::choice, 0.0f, 0.0f, 0.0f, std::move(options), nullptr, false};
}

SettingItem toggle(const char* key, const char* label, const char* help)
{
    return SettingItem{key, label, SettingKind::toggle, 0.0f, 0.0f, 0.0f, {}, help, false};
}

std::vector<SettingGroup> buildTable()
{
    std::vector<SettingGroup> groups;
    groups.push_back({"Placement",
                      {
                          slider("spread", "Spread", 0.4f, 3.0f, 0.01f, true),
                          slider("twist", "Twist", -2.0f, 2.0f, 0.01f, true),
                          slider("jitter", "Scatter", 0.0f, 1.0f, 0.01f, true),
                          slider("gap", "Gap", 0.0f, 0.5f, 0.01f),
                          slider("shells", "Shells", 1.0f, 6.0f, 1.0f, true),
                          slider("facing", "Facing", 0.0f, 1.0f, 0.01f),
                          choice("order", "Order",
                                 {{"random", "Random"},
                                  {"bands", "Colour bands"},
                                  {"name", "Name"},
                                  {"date", "When taken"},
                                  {"folder", "Folder"},
                                  {"sequence", "Sequence"},
                                  {"echo", "Echo"}}),
                      }});
    groups.push_back(
        {"Effects",
         {
             choice("blend", "Blending",
                    {{"solid", "Solid"}, {"ghost", "Ghost"}, {"glow", "Glow"}, {"screen", "Screen"}}),
             slider("opacity", "Opacity", 0.02f, 1.0f, 0.01f),
             slider("size", "Image size", 0.15f, 3.0f, 0.01f),
             slider("sizeVar", "Size variety", 0.0f, 1.0f, 0.01f),
             slider("pulse", "Breathing", 0.0f, 1.0f, 0.01f),
             slider("membrane", "Membrane", 0.0f, 1.5f, 0.01f),
             slider("frame", "Paper border", 0.0f, 3.0f, 0.01f),
             slider("softEdge", "Soft edges", 0.0f, 1.0f, 0.01f),
             toggle("blendEdges", "Blend edges", "Neighbouring photos melt into each other"),
             toggle("sharp", "Sharp close-ups", "Swap in full-detail copies of the photos nearest you"),
             slider("fog", "Visibility", 15.0f, 400.0f, 1.0f),
         }});
    groups.push_back({"Motion",
                      {
                          toggle("comfort", "Comfort mode", "Gentle swimming, dimmed edges, jump to photos"),
                          toggle("still", "Stop motion", "Photos hold still and cruise pauses (key P)"),
                          slider("cruise", "Cruise", 0.0f, 8.0f, 0.1f),
                          slider("drift", "Drift", 0.0f, 3.0f, 0.01f),
                          slider("driftSpeed", "Drift speed", 0.0f, 5.0f, 0.01f),
                          slider("morph", "Morph time", 0.1f, 8.0f, 0.1f),
                          slider("stagger", "Stagger", 0.0f, 3.0f, 0.01f),
                          toggle("endless", "Endless", "Tile the shape so it never runs out"),
                      }});
    return groups;
}

// The count slider spans 12 .. 20,000 items: 20,000 / 12 is the ratio of its two ends.
constexpr double countRange = 1666.6666666666667;

} // namespace

const std::vector<SettingGroup>& settingsTable()
{
    static const std::vector<SettingGroup> table = buildTable();
    return table;
}

std::string formatNumber(const char* format, double value)
{
    char buffer[64];
    const int written = std::snprintf(buffer, sizeof buffer, format, value);
    if (written < 0) return {};
    return std::string(buffer);
}

std::string percentText(double value)
{
    return formatNumber("%.0f%%", std::floor(value * 100.0 + 0.5));
}

std::string sliderValueText(const Settings& settings, std::string_view key)
{
    const float* member = settings.floatByKey(key);
    if (member == nullptr) return {};
    // Thresholds are compared in float, the member's own precision, so a value stored as the
    // float nearest a threshold is not below it.
    const float f = *member;
    const double v = f;
    if (key == "spread" || key == "drift" || key == "driftSpeed") return formatNumber("%.2f", v) + times;
    if (key == "twist") {
        std::string text = f > 0.0f ? "+" : "";
        text += formatNumber("%.2f turns", v);
        return text;
    }
    if (key == "jitter" || key == "opacity" || key == "sizeVar" || key == "pulse") return percentText(v);
    if (key == "gap") return f < 0.005f ? "touching" : percentText(v);
    if (key == "shells") return f < 1.5f ? "1 layer" : formatNumber("%.0f layers", v);
    if (key == "facing") {
        if (f < 0.02f) return "toward you";
        if (f > 0.98f) return "along the shape";
        return percentText(v) + " shape";
    }
    if (key == "size") return formatNumber("%.2f m", v);
    if (key == "membrane") return f < 0.01f ? "off" : formatNumber("%.2f m", v);
    if (key == "frame") return f < 0.01f ? "none" : formatNumber("%.1f", v);
    if (key == "softEdge") return f < 0.01f ? "crisp" : percentText(v);
    if (key == "fog") return formatNumber("%.0f m", v);
    if (key == "cruise") return formatNumber("%.1f m/s", v);
    if (key == "morph") return formatNumber("%.1f s", v);
    if (key == "stagger") return formatNumber("%.2f", v);
    return {};
}

int32_t sliderToCount(float position)
{
    double x = position;
    if (!(x > 0.0)) x = 0.0;
    if (x > 1.0) x = 1.0;
    const double a = 12.0 * std::pow(countRange, x);
    if (a < 100.0) return static_cast<int32_t>(std::floor(a + 0.5));
    if (a < 1000.0) return static_cast<int32_t>(std::floor(a / 10.0 + 0.5)) * 10;
    return static_cast<int32_t>(std::floor(a / 50.0 + 0.5)) * 50;
}

float countToSlider(int32_t count)
{
    return static_cast<float>(std::log(count / 12.0) / std::log(countRange));
}
