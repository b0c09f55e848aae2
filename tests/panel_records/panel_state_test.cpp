// The panel state's start values, the pointer in panel units for the window and the headset,
// presses, wheel scrolling and the shape previews.
#include "panel_records/panel_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(PanelState, StartsVisibleWithThePointerOutside)
{
    PanelState state;
    EXPECT_TRUE(state.visible);
    EXPECT_FALSE(state.inHeadset);
    EXPECT_TRUE(state.showHeadsetBadge);
    EXPECT_FALSE(state.compactHud);
    EXPECT_TRUE(state.showTitle);
    EXPECT_FALSE(state.desktopExtras);
    EXPECT_EQ(state.scale, 1.0f);
    EXPECT_EQ(state.pointerX, -1.0f);
    EXPECT_EQ(state.pointerY, -1.0f);
    EXPECT_FALSE(state.clicked);
    EXPECT_TRUE(state.shapePreviews.empty());
}

TEST(PanelState, PointerBecomesPanelUnits)
{
    struct Case
    {
        bool inHeadset;
        float scale, x, y, unitX, unitY;
    };
    const Case cases[] = {
        {false, 1.0f, 100.0f, 50.0f, 100.0f, 50.0f},
        {false, 1.5f, 300.0f, 150.0f, 200.0f, 100.0f},
        {true, 2.0f, 0.0f, 0.0f, 20.0f, 72.0f},
        {true, 2.0f, 560.0f, 1040.0f, 300.0f, 592.0f},
        {true, 2.0f, -10000.0f, -10000.0f, -4980.0f, -4928.0f},
        {false, 0.0f, 100.0f, 50.0f, 100.0f, 50.0f}, // an unset scale counts as 1
    };
    for (const Case& test : cases) {
        PanelState state;
        state.inHeadset = test.inHeadset;
        state.scale = test.scale;
        state.pointerMove(test.x, test.y);
        EXPECT_EQ(state.pointerX, test.unitX);
        EXPECT_EQ(state.pointerY, test.unitY);
        EXPECT_FALSE(state.clicked);
    }
}

TEST(PanelState, PressWaitsForTheDrawAndReleaseLetsGoOfTheSlider)
{
    PanelState state;
    state.pointerDown(10, 20);
    EXPECT_TRUE(state.clicked);
    EXPECT_TRUE(state.pointerHeld);
    state.activeId = "slider:fog";
    state.pointerUp(30, 40);
    EXPECT_TRUE(state.clicked); // consumed only by the next draw
    EXPECT_FALSE(state.pointerHeld);
    EXPECT_TRUE(state.activeId.empty());
    EXPECT_EQ(state.pointerX, 30.0f);
    EXPECT_EQ(state.pointerY, 40.0f);
}

TEST(PanelState, WheelScrollsOnlyAVisiblePanelUnderThePointer)
{
    struct Case
    {
        bool visible;
        float x, y, notches, scroll;
    };
    const Case cases[] = {
        {true, 50, 50, 1, -60}, {true, 50, 50, -2, 120},
        {true, 10, 10, 1, -60}, // left and top edges belong to the panel
        {true, 300, 50, 1, 0},  // the right edge does not
        {true, 400, 50, 1, 0},  {false, 50, 50, 1, 0},
    };
    for (const Case& test : cases) {
        PanelState state;
        state.visible = test.visible;
        state.panelRect = Rect{10, 10, 300, 600};
        state.wheel(test.x, test.y, test.notches);
        EXPECT_EQ(state.scroll, test.scroll) << test.x << "," << test.notches;
    }
}

TEST(PanelState, ShapePreviewsFitTheirBoxAndRepeat)
{
    PanelState first;
    first.buildShapePreviews();
    ASSERT_EQ(first.shapePreviews.size(), 12u);
    for (const auto& outline : first.shapePreviews) {
        ASSERT_EQ(outline.size(), 150u);
        float uMin = outline[0].x, uMax = uMin, vMin = outline[0].y, vMax = vMin;
        for (const PreviewPoint& point : outline) {
            uMin = std::min(uMin, point.x);
            uMax = std::max(uMax, point.x);
            vMin = std::min(vMin, point.y);
            vMax = std::max(vMax, point.y);
        }
        // Centred on (0, 0), at most 35 x 23, and filling the box in one direction.
        EXPECT_NEAR(uMin + uMax, 0.0f, 1e-3f);
        EXPECT_NEAR(vMin + vMax, 0.0f, 1e-3f);
        EXPECT_LE(uMax - uMin, 35.0f + 1e-3f);
        EXPECT_LE(vMax - vMin, 23.0f + 1e-3f);
        EXPECT_TRUE(std::fabs(uMax - uMin - 35.0f) < 1e-3f || std::fabs(vMax - vMin - 23.0f) < 1e-3f);
    }

    PanelState second;
    second.inHeadset = true;
    second.buildShapePreviews();
    second.buildShapePreviews(); // a rebuild replaces, never appends
    ASSERT_EQ(second.shapePreviews.size(), 12u);
    for (size_t layout = 0; layout < 12; ++layout)
        for (size_t i = 0; i < 150; ++i) {
            EXPECT_EQ(second.shapePreviews[layout][i].x, first.shapePreviews[layout][i].x);
            EXPECT_EQ(second.shapePreviews[layout][i].y, first.shapePreviews[layout][i].y);
        }
}

TEST(PanelState, IsOverUiTestsEveryRectangleInUnscaledWindowUnits)
{
    struct Case
    {
        bool visible, inHeadset;
        float x, y;
        bool over;
    };
    // Scale 2: the panel covers pixels [40, 600) x [144, 1184); the badge pixels [700, 800) x [20, 60).
    const Case cases[] = {
        {true, false, 40, 144, true},    {true, false, 599, 1183, true},  {true, false, 600, 500, false},
        {true, false, 500, 1184, false}, {false, false, 100, 300, false}, // hidden panel
        {false, false, 700, 20, true}, // the badge counts while the panel is hidden
        {true, true, 40, 144, true},   // no headset offset
        {true, false, 39, 144, false},
    };
    for (const Case& test : cases) {
        PanelState state;
        state.scale = 2;
        state.visible = test.visible;
        state.inHeadset = test.inHeadset;
        state.panelRect = Rect{20, 72, 300, 592};
        state.badgeRect = Rect{350, 10, 400, 30};
        EXPECT_EQ(state.isOverUi(test.x, test.y), test.over) << test.x << "," << test.y;
    }

    PanelState cards;
    cards.visible = false;
    cards.tabsRect = Rect{400, 0, 900, 40};
    cards.cardRect = Rect{900, 100, 1200, 700};
    EXPECT_TRUE(cards.isOverUi(450, 10));
    EXPECT_TRUE(cards.isOverUi(1000, 699));
    EXPECT_FALSE(cards.isOverUi(1000, 700));
    cards.activeId = "fog";
    EXPECT_TRUE(cards.isOverUi(-10000, -10000));
}
