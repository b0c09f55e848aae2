// The text styles and the installed families that stand in for the families they name.
// The exact-family check must see through fontconfig, which answers every lookup with something.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "graphics/d2d_canvas.h"
#include "graphics/font_table.h"
#include "imaging/font_families.h"

TEST(FontFamiliesTest, OnlyExactFamiliesCountAsInstalled)
{
    EXPECT_TRUE(familyInstalled("DejaVu Sans"));
    EXPECT_TRUE(familyInstalled("dejavu sans")); // family names ignore ASCII case
    EXPECT_FALSE(familyInstalled("No Such Family Nuvra"));
    EXPECT_FALSE(familyInstalled("DejaVu"));
    EXPECT_FALSE(familyInstalled(""));
}

TEST(FontFamiliesTest, EveryNamedFamilyResolvesToAnInstalledOne)
{
    for (const char* name : {"Segoe UI", "Consolas", "Georgia", "Bodoni MT"}) {
        const std::string& family = installedFamily(name);
        EXPECT_TRUE(familyInstalled(family)) << name << " -> " << family;
    }
    // The build machines install both stand-ins.
    EXPECT_EQ(installedFamily("Segoe UI"), "Open Sans");
    EXPECT_EQ(installedFamily("Consolas"), "Inconsolata");
    EXPECT_EQ(installedFamily("Georgia"), familyInstalled("Georgia") ? "Georgia" : "DejaVu Serif");
    EXPECT_EQ(installedFamily("Bodoni MT"),
              familyInstalled("Bodoni MT") ? "Bodoni MT" : installedFamily("Georgia"));
    EXPECT_EQ(installedFamily("Some Other Family"), "Some Other Family");
}

TEST(FontTableTest, StylesUseTheirFamilySizeAndWeight)
{
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    DrawContext context;
    D2DCanvas canvas;
    ASSERT_TRUE(canvas.init(&context, fontMap));
    struct Case
    {
        int32_t font;
        const char* namedFamily;
        double size;
        PangoStyle style;
        int weight;
    };
    const Case cases[] = {
        {0, "Bodoni MT", 34, PANGO_STYLE_ITALIC, 500}, {4, "Consolas", 30, PANGO_STYLE_NORMAL, 400},
        {7, "Segoe UI", 13, PANGO_STYLE_NORMAL, 500},  {14, "Consolas", 12, PANGO_STYLE_NORMAL, 500},
        {15, "Segoe UI", 13, PANGO_STYLE_NORMAL, 400}, {16, "Bodoni MT", 26, PANGO_STYLE_ITALIC, 400},
    };
    for (const Case& c : cases) {
        const PangoFontDescription* format = canvas.format(c.font);
        ASSERT_NE(format, nullptr) << c.font;
        EXPECT_EQ(std::string(pango_font_description_get_family(format)), installedFamily(c.namedFamily))
            << c.font;
        EXPECT_TRUE(pango_font_description_get_size_is_absolute(format)) << c.font;
        EXPECT_EQ(pango_font_description_get_size(format), c.size * PANGO_SCALE) << c.font;
        EXPECT_EQ(pango_font_description_get_style(format), c.style) << c.font;
        EXPECT_EQ(pango_font_description_get_weight(format), c.weight) << c.font;
    }
    int display = 0, monospaced = 0;
    for (const TextStyle& style : fontTable) {
        display += style.display;
        monospaced += style.monospaced;
    }
    EXPECT_EQ(display, 3);
    EXPECT_EQ(monospaced, 9);
    canvas.releaseAll();
    g_object_unref(fontMap);
}
