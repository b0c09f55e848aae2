// The desktop's scale: the Wayland output's scale or Xft.dpi from the resource database text, else
// GDK_SCALE, else 1, clamped.
#include "platform/desktop_scale.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_environment.h"

TEST(DesktopScale, OutputScaleOrXftDpiThenGdkScaleThenOneClampedToOneToThree)
{
    struct Case
    {
        const char* what;
        float outputScale;
        std::string resources;
        const char* gdkScale;
        float scale;
    };
    const Case cases[] = {
        {"a desktop at 150 %", 0.0f, "Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n", nullptr, 1.5f},
        {"Xft.dpi wins over GDK_SCALE", 0.0f, "Xft.dpi:\t120\n", "2", 1.25f},
        {"blanks and a fraction", 0.0f, "  Xft.dpi :  172.8  \n", nullptr, 1.8f},
        {"the last entry wins", 0.0f, "Xft.dpi:\t96\nXft.dpi:\t192\n", nullptr, 2.0f},
        {"a 100 % laptop", 0.0f, "Xft.dpi:\t96\n", nullptr, 1.0f},
        {"no Xft.dpi: GDK_SCALE", 0.0f, "Xft.antialias:\t1\n", "2", 2.0f},
        {"a similar name is not Xft.dpi", 0.0f, "Xft.dpix:\t200\n*dpi:\t200\n", nullptr, 1.0f},
        {"an unreadable dpi: GDK_SCALE", 0.0f, "Xft.dpi:\tlarge\n", "2", 2.0f},
        {"GDK_SCALE must be a positive whole number", 0.0f, "", "0", 1.0f},
        {"GDK_SCALE text", 0.0f, "", "x", 1.0f},
        {"nothing at all", 0.0f, "", nullptr, 1.0f},
        {"below 1 is 1", 0.0f, "Xft.dpi:\t72\n", nullptr, 1.0f},
        {"above 3 is 3", 0.0f, "Xft.dpi:\t480\n", "5", 3.0f},
        {"GDK_SCALE above 3 is 3", 0.0f, "", "4", 3.0f},
        {"a Wayland output at 2", 2.0f, "", nullptr, 2.0f},
        {"a Wayland output at 1 is not overruled by GDK_SCALE", 1.0f, "", "2", 1.0f},
        {"the output's scale stands where Xft.dpi would", 2.0f, "Xft.dpi:\t96\n", nullptr, 2.0f},
        {"an output above 3 is 3", 4.0f, "", nullptr, 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(desktopScaleFrom(c.outputScale, c.resources, c.gdkScale), c.scale) << c.what;
}

TEST(DesktopScale, WithoutAnXDisplayOnlyGdkScaleCounts)
{
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt);
    environment.set("GDK_SCALE", "2");
    EXPECT_EQ(readXResources(), "");
    EXPECT_FLOAT_EQ(desktopScale(0.0f, true), 2.0f);
    environment.set("GDK_SCALE", std::nullopt);
    EXPECT_FLOAT_EQ(desktopScale(0.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(desktopScale(2.0f, false), 2.0f);
}
