// The settings table, the value texts beside its sliders and the image-count slider mapping.
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include <string>

TEST(SettingsTable, GroupsItemsAndBindings)
{
    const auto& table = settingsTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_STREQ(table[0].name, "Placement");
    EXPECT_STREQ(table[1].name, "Effects");
    EXPECT_STREQ(table[2].name, "Motion");
    EXPECT_EQ(table[0].items.size(), 7u);
    EXPECT_EQ(table[1].items.size(), 11u);
    EXPECT_EQ(table[2].items.size(), 8u);
    EXPECT_EQ(&settingsTable(), &table);

    // Every item binds to a member of its own kind; the number keys come out in file order.
    Settings settings;
    std::string numberKeys;
    int relayouts = 0;
    for (const SettingGroup& group : table) {
        for (const SettingItem& item : group.items) {
            SCOPED_TRACE(item.key);
            switch (item.kind) {
            case SettingKind::slider:
                EXPECT_NE(settings.floatByKey(item.key), nullptr);
                EXPECT_LT(item.min, item.max);
                EXPECT_GT(item.step, 0.0f);
                EXPECT_EQ(item.help, nullptr);
                numberKeys += std::string(item.key) + " ";
                break;
            case SettingKind::choice:
                EXPECT_NE(settings.stringByKey(item.key), nullptr);
                EXPECT_FALSE(item.options.empty());
                break;
            case SettingKind::toggle:
                EXPECT_NE(settings.boolByKey(item.key), nullptr);
                EXPECT_NE(item.help, nullptr);
                break;
            }
            relayouts += item.relayout ? 1 : 0;
        }
    }
    EXPECT_EQ(numberKeys,
              "spread twist jitter gap shells facing opacity size sizeVar pulse membrane frame softEdge "
              "fog cruise drift driftSpeed morph stagger ");
    EXPECT_EQ(relayouts, 4); // spread, twist, jitter, shells

    const SettingItem& order = table[0].items[6];
    ASSERT_EQ(order.options.size(), 7u);
    EXPECT_STREQ(order.options[3].first, "date");
    EXPECT_STREQ(order.options[3].second, "When taken");
    const SettingItem& fog = table[1].items[10];
    EXPECT_STREQ(fog.label, "Visibility");
    EXPECT_EQ(fog.min, 15.0f);
    EXPECT_EQ(fog.max, 400.0f);
    EXPECT_EQ(fog.step, 1.0f);
    EXPECT_STREQ(table[2].items[1].help, "Photos hold still and cruise pauses (key P)");
}

TEST(SettingsTable, SliderValueTexts)
{
    struct Case
    {
        const char* key;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {"spread", 1.0f, "1.00\xC3\x97"},
        {"twist", 0.5f, "+0.50 turns"},
        {"twist", -0.5f, "-0.50 turns"},
        {"twist", 0.0f, "0.00 turns"},
        {"jitter", 0.8f, "80%"},
        {"opacity", 0.004f, "0%"},
        {"pulse", 0.006f, "1%"},
        {"gap", 0.004f, "touching"},
        {"gap", 0.01f, "1%"},
        {"gap", 0.005f, "0%"}, // the float nearest 0.005 is not below the threshold
        {"shells", 1.49f, "1 layer"},
        {"shells", 2.0f, "2 layers"},
        {"facing", 0.019f, "toward you"},
        {"facing", 0.5f, "50% shape"},
        {"facing", 0.99f, "along the shape"},
        {"facing", 0.98f, "98% shape"},
        {"size", 0.7f, "0.70 m"},
        {"membrane", 0.0f, "off"},
        {"membrane", 0.9f, "0.90 m"},
        {"frame", 0.0f, "none"},
        {"frame", 1.25f, "1.2"},
        {"softEdge", 0.0f, "crisp"},
        {"softEdge", 0.5f, "50%"},
        {"fog", 70.0f, "70 m"},
        {"cruise", 1.5f, "1.5 m/s"},
        {"drift", 0.3f, "0.30\xC3\x97"},
        {"driftSpeed", 2.0f, "2.00\xC3\x97"},
        {"morph", 1.8f, "1.8 s"},
        {"stagger", 0.6f, "0.60"},
    };
    for (const Case& c : cases) {
        Settings settings;
        *settings.floatByKey(c.key) = c.value;
        EXPECT_EQ(sliderValueText(settings, c.key), c.text) << c.key << " " << c.value;
    }
    EXPECT_EQ(sliderValueText(Settings{}, "nonsense"), "");
    EXPECT_EQ(sliderValueText(Settings{}, "Fog"), "");
}

TEST(SettingsTable, PercentAndNumberFormatting)
{
    EXPECT_EQ(percentText(0.8), "80%");
    EXPECT_EQ(percentText(0.004), "0%");
    EXPECT_EQ(percentText(0.006), "1%");
    EXPECT_EQ(formatNumber("%.3f", 2.0), "2.000");
    // At most 63 characters.
    EXPECT_EQ(formatNumber("%.80f", 1.0).size(), 63u);
}

TEST(CountSlider, PositionsToCounts)
{
    struct Case
    {
        float position;
        int32_t count;
    };
    const Case cases[] = {{0.0f, 12},  {1.0f, 20000}, {-3.0f, 12},  {2.0f, 20000},
                          {0.3f, 110}, {0.5f, 490},   {0.8f, 4550}, {0.1f, 25}};
    for (const Case& c : cases)
        EXPECT_EQ(sliderToCount(c.position), c.count) << c.position;
    EXPECT_EQ(countToSlider(12), 0.0f);
    EXPECT_FLOAT_EQ(countToSlider(20000), 1.0f);
    EXPECT_NEAR(countToSlider(1000), 0.5962f, 0.0001f);
    EXPECT_EQ(sliderToCount(countToSlider(1000)), 1000);
}

TEST(CountSlider, EveryReachableCountRoundTrips)
{
    for (int step = 0; step <= 2000; ++step) {
        const int32_t count = sliderToCount(step / 2000.0f);
        ASSERT_GE(count, 12);
        ASSERT_LE(count, 20000);
        ASSERT_EQ(sliderToCount(countToSlider(count)), count) << count;
    }
}
