// The desktop's scale: Xft.dpi from the resource database text, else GDK_SCALE, else 1, clamped.
#include "platform/desktop_scale.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_environment.h"

TEST(DesktopScale, XftDpiThenGdkScaleThenOneClampedToOneToThree)
{
    struct Case
    {
        const char* what;
        std::string resources;
        const char* gdkScale;
        float scale;
    };
    const Case cases[] = {
        {"a desktop at 150 %", "Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n", nullptr, 1.5f},
        {"Xft.dpi wins over GDK_SCALE", "Xft.dpi:\t120\n", "2", 1.25f},
        {"blanks and a fraction", "  Xft.dpi :  172.8  \n", nullptr, 1.8f},
        {"the last entry wins", "Xft.dpi:\t96\nXft.dpi:\t192\n", nullptr, 2.0f},
        {"a 100 % laptop", "Xft.dpi:\t96\n", nullptr, 1.0f},
        {"no Xft.dpi: GDK_SCALE", "Xft.antialias:\t1\n", "2", 2.0f},
        {"a similar name is not Xft.dpi", "Xft.dpix:\t200\n*dpi:\t200\n", nullptr, 1.0f},
        {"an unreadable dpi: GDK_SCALE", "Xft.dpi:\tlarge\n", "2", 2.0f},
        {"GDK_SCALE must be a positive whole number", "", "0", 1.0f},
        {"GDK_SCALE text", "", "x", 1.0f},
        {"nothing at all", "", nullptr, 1.0f},
        {"below 1 is 1", "Xft.dpi:\t72\n", nullptr, 1.0f},
        {"above 3 is 3", "Xft.dpi:\t480\n", "5", 3.0f},
        {"GDK_SCALE above 3 is 3", "", "4", 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(desktopScaleFrom(c.resources, c.gdkScale), c.scale) << c.what;
}

TEST(DesktopScale, WithoutAnXDisplayOnlyGdkScaleCounts)
{
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt);
    environment.set("GDK_SCALE", "2");
    EXPECT_EQ(readXResources(), "");
    EXPECT_FLOAT_EQ(desktopScale(true), 2.0f);
    environment.set("GDK_SCALE", std::nullopt);
    EXPECT_FLOAT_EQ(desktopScale(false), 1.0f);
}
