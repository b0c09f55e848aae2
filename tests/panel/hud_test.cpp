// The window's HUD and tabs against a recording canvas: the travel figures' texts, the help lines'
// width rule, and tabs that shrink to 70 units with close boxes only while two or more are open.
#include <gtest/gtest.h>

#include "panel/panel_draw_fixture.h"

TEST_F(PanelDrawTest, TravelFiguresReadInMetresKilometresAndWholeDegrees)
{
    const struct
    {
        double swum;
        float heading;
        const char* swumText;
        const char* headingText;
    } cases[] = {
        {999.9, 0.4f, "999.9 m", "000°"},
        {1000, 359.5f, "1.00 km", "000°"},
        {12346, 12.5f, "12.35 km", "013°"},
        {0, 359.4f, "0.0 m", "359°"},
    };
    model.depth = 7;
    for (const auto& c : cases) {
        model.swum = c.swum;
        model.heading = c.heading;
        draw();
        EXPECT_EQ(texts(c.swumText).size(), 1u) << c.swum;
        EXPECT_EQ(texts(c.headingText).size(), 1u) << c.heading;
        EXPECT_EQ(texts("7.0 m").size(), 1u);
    }
    EXPECT_TRUE(texts("AROUND YOU").empty());
    model.aroundValue = "1999";
    model.aroundCount = 14;
    draw();
    EXPECT_EQ(texts("1999 · 14").size(), 1u);
}

TEST_F(PanelDrawTest, HelpLinesNeedAWindowWiderThan1180Units)
{
    const std::string help =
        "Drag to look · W A S D swim · Q E sink/rise · 1–9 0 - = shapes · click an image to glide to it";
    draw(1180, 800);
    EXPECT_TRUE(texts(help).empty());
    draw(1181, 800);
    EXPECT_EQ(texts(help).size(), 1u);
}

TEST_F(PanelDrawTest, TabsShrinkToSeventyUnitsAndCloseOnlyWhileTwoOrMoreAreOpen)
{
    state.desktopExtras = true;
    // At 6 units per character: title to 54, subtitle to 210, tabs from 238; the empty badge is 28
    // wide from 752, so the strip ends at 736: room for six 70-unit tabs of the nine.
    for (int i = 0; i < 9; ++i)
        model.tabs.push_back("Collection " + std::to_string(i));
    model.collection = "Collection 0";
    draw(800, 800);
    EXPECT_EQ(texts("×").size(), 6u);
    EXPECT_FLOAT_EQ(state.tabsRect.x0, 238);
    EXPECT_FLOAT_EQ(state.tabsRect.x1, 238 + 6 * 74 + 34);
    EXPECT_EQ(texts("+").size(), 1u);

    // A press in a close box closes that tab and does not also open it.
    press(238 + 74 + 70 - 5, 30, 800, 800);
    EXPECT_TRUE(actions.closeTab);
    EXPECT_FALSE(actions.openTab);
    EXPECT_EQ(actions.tab, "Collection 1");

    // A press on the current tab away from its close box (238 + 70 - 24 on) does nothing.
    press(250, 30, 800, 800);
    EXPECT_FALSE(actions.openTab);
    EXPECT_FALSE(actions.closeTab);

    // The last remaining tab has no close box; pressing the current tab does nothing.
    model.tabs = {"Garden"};
    model.collection = "Garden";
    draw(800, 800);
    EXPECT_TRUE(texts("×").empty());
    press(250, 30, 800, 800);
    EXPECT_FALSE(actions.openTab);
    EXPECT_FALSE(actions.closeTab);

    model.tabs = {""};
    model.collection = "Garden";
    press(250, 30, 800, 800);
    EXPECT_TRUE(actions.openTab);
    EXPECT_EQ(actions.tab, "");
    EXPECT_EQ(texts("All photos").size(), 1u);
}

TEST_F(PanelDrawTest, AStatusToastFadesGroundAndTextTogether)
{
    model.statusText = "Grouped by year";
    model.statusAlpha = 0.5f;
    draw();
    const std::vector<CanvasCall> toast = texts("Grouped by year");
    ASSERT_EQ(toast.size(), 1u);
    EXPECT_FLOAT_EQ(toast[0].colour.a, 0.5f);
    model.statusText.clear();
    draw();
    EXPECT_TRUE(texts("Grouped by year").empty());
}
