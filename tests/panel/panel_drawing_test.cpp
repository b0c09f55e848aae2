// The panel drawn against a recording canvas: its rectangle and scrolling, the top block's own
// press area, dimmed settings rows, slider snapping, choices and the facet chips shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "panel/panel_draw_fixture.h"
#include "panel_records/panel_colours.h"

TEST_F(PanelDrawTest, PanelHeightFollowsItsContentWithinTheWindow)
{
    const struct
    {
        float windowHeight, contentHeight, expectedBottom;
    } cases[] = {
        {800, 0, 72 + 630},   // nothing measured yet: all the room there is
        {800, 300, 72 + 300}, // the content fits
        {800, 5000, 72 + 630},
        {200, 300, 72 + 120}, // a very short window still shows 120 units
    };
    for (const auto& c : cases) {
        state.contentHeight = c.contentHeight;
        draw(1280, c.windowHeight);
        EXPECT_FLOAT_EQ(state.panelRect.y1, c.expectedBottom) << c.windowHeight << " " << c.contentHeight;
        EXPECT_FLOAT_EQ(state.panelRect.x0, 20);
        EXPECT_FLOAT_EQ(state.panelRect.x1, 300);
    }
    state.inHeadset = true;
    state.contentHeight = 100;
    draw();
    EXPECT_FLOAT_EQ(state.panelRect.y0, 72);
    EXPECT_FLOAT_EQ(state.panelRect.y1, 592);
    EXPECT_FLOAT_EQ(state.panelRect.x1, 300);
}

TEST_F(PanelDrawTest, HiddenPanelDropsThePressAndKeepsTheHud)
{
    state.visible = false;
    state.pointerDown(40, 100);
    draw();
    EXPECT_FALSE(state.clicked);
    EXPECT_FLOAT_EQ(state.panelRect.x1, 0);
    EXPECT_EQ(texts("SWUM").size(), 1u);
}

TEST_F(PanelDrawTest, ScrollIsClampedAndTheBarShowsOnlyWhenContentOverflows)
{
    auto scrollBarDrawn = [this] {
        return std::any_of(canvas.calls.begin(), canvas.calls.end(), [](const CanvasCall& call) {
            return call.operation == "fillRect" && call.values[0] == 296 && call.values[2] == 298;
        });
    };
    draw();
    draw();
    const float content = state.contentHeight;
    ASSERT_GT(content, 630);
    EXPECT_TRUE(scrollBarDrawn());

    state.scroll = 1e6f;
    draw();
    EXPECT_FLOAT_EQ(state.scroll, content - 630);

    // In a window tall enough for everything the scroll resets and no bar shows.
    draw(1280, content + 400);
    draw(1280, content + 400);
    EXPECT_FLOAT_EQ(state.scroll, 0);
    EXPECT_FALSE(scrollBarDrawn());
}

TEST_F(PanelDrawTest, APressOnTheListeningBlockFiresOnlyItsOwnButtons)
{
    model.playingAlbum = "Blue Train";
    model.playingTrack = "Moment's Notice";
    model.trackNumber = 2;
    model.trackCount = 5;
    draw();
    const Rect next = textBox("Next track");
    const float cocoonLabelTop = textBox("Cocoon").y0;
    // Scroll the "Cocoon" shape cell up under the top block, at y 100 to 152.
    state.scroll = (cocoonLabelTop - 35) - 100;
    state.contentHeight = 5000;

    const struct
    {
        float x, y;
        bool nextTrack;
    } cases[] = {
        {76, 120, false}, // over the scrolled-away cell, inside the top block
        {(next.x0 + next.x1) / 2, next.y0 + 4, true},
    };
    for (const auto& c : cases) {
        press(c.x, c.y);
        EXPECT_EQ(actions.nextTrack, c.nextTrack) << c.y;
        EXPECT_EQ(actions.layout, -1) << c.y;
        EXPECT_FALSE(actions.openCollection) << c.y;
    }
}

// The settings rows are in view in a window tall enough for the whole panel.
class SettingsRows : public PanelDrawTest
{
  protected:
    static constexpr float tall = 4000;

    void drawTall()
    {
        draw(1280, tall);
        draw(1280, tall);
    }
    // The heading of a slider row; its slider's centre line lies 28 units below the heading's top.
    float sliderCentre(const std::string& heading) { return textBox(heading).y0 + 19 + 9; }
    void pressSlider(const std::string& heading, float x) { press(x, sliderCentre(heading), 1280, tall); }
};

TEST_F(SettingsRows, RowsAreDimmedByLayoutAndBlendingAndDimmedOnesCannotBeGrabbed)
{
    const struct
    {
        const char* layout;
        const char* blend;
        std::vector<std::string> dimmed;
    } cases[] = {
        {"cocoon", "solid", {"FACING", "IMAGE SIZE", "SIZE VARIETY", "BREATHING", "OPACITY"}},
        {"cyclorama", "glow", {"SHELLS", "FACING", "IMAGE SIZE", "SIZE VARIETY", "BREATHING"}},
        {"sphere", "ghost", {"GAP", "SHELLS"}},
        {"unknown", "glow", {"FACING", "IMAGE SIZE", "SIZE VARIETY", "BREATHING"}},
    };
    const std::vector<std::string> rows = {"GAP",          "SHELLS",    "FACING", "OPACITY",
                                           "IMAGE SIZE",   "BREATHING", "SPREAD", "SIZE VARIETY"};
    for (const auto& c : cases) {
        scene.settings = Settings();
        scene.settings.layout = c.layout;
        scene.settings.blend = c.blend;
        drawTall();
        for (const std::string& row : rows) {
            const bool dimmed = std::find(c.dimmed.begin(), c.dimmed.end(), row) != c.dimmed.end();
            ASSERT_EQ(texts(row).size(), 1u) << row;
            EXPECT_FLOAT_EQ(texts(row)[0].colour.a, dimmed ? 0.38f : 1.0f) << c.layout << " " << row;
            const Settings before = scene.settings;
            pressSlider(row, 284);
            EXPECT_EQ(actions.saveSettings, !dimmed) << c.layout << " " << row;
            scene.settings = before;
            drawTall();
        }
    }
}

TEST_F(SettingsRows, SlidersSnapToTheirStepWithinTheirRange)
{
    const struct
    {
        const char* heading;
        float x;
        float expected;
        bool saved;
    } cases[] = {
        {"SHELLS", 36 + 248 * 0.33f, 3, true},   // 1 + round(5 x 0.33)
        {"SHELLS", 287, 6, true},                // beyond the track, in the grab margin: the maximum
        {"SHELLS", 33, 1, false},                // the minimum, already set: nothing to save
        {"SPREAD", 36 + 248 * 0.5f, 1.7f, true}, // 0.4 + 2.6 x 0.5
    };
    for (const auto& c : cases) {
        scene.settings = Settings();
        drawTall();
        pressSlider(c.heading, c.x);
        const std::string key = std::string(c.heading) == "SHELLS" ? "shells" : "spread";
        EXPECT_NEAR(*scene.settings.floatByKey(key), c.expected, 1e-4) << c.heading << " " << c.x;
        EXPECT_EQ(actions.saveSettings, c.saved) << c.heading << " " << c.x;
        EXPECT_EQ(actions.relayout, c.saved) << c.heading << " " << c.x;
    }
}

TEST_F(SettingsRows, AnOrderPickAsksForARearrangeAndABlendingPickDoesNot)
{
    const struct
    {
        const char* option;
        const char* order;
        const char* blend;
        bool rearrange;
    } cases[] = {
        {"Colour bands", "bands", "solid", true},
        {"Random", "random", "solid", true}, // already selected: still rearranges
        {"Glow", "random", "glow", false},
    };
    for (const auto& c : cases) {
        scene.settings = Settings();
        drawTall();
        const Rect chip = textBox(c.option);
        press((chip.x0 + chip.x1) / 2, chip.y0 + 2, 1280, tall);
        EXPECT_EQ(scene.settings.order, c.order) << c.option;
        EXPECT_EQ(scene.settings.blend, c.blend) << c.option;
        EXPECT_EQ(actions.rearrange, c.rearrange) << c.option;
        EXPECT_TRUE(actions.saveSettings) << c.option;
    }
}

TEST_F(SettingsRows, SwitchingSharpCloseUpsOffDropsTheDetailSlots)
{
    for (const bool on : {true, false}) {
        scene.settings.sharp = on;
        drawTall();
        const Rect label = textBox("Sharp close-ups");
        press(label.x0 + 4, label.y0 + 4, 1280, tall);
        EXPECT_EQ(scene.settings.sharp, !on);
        EXPECT_EQ(actions.dropSharpSlots, on);
    }
}

TEST_F(PanelDrawTest, AFacetColumnShowsEightValuesAndTheChosenOnesAfterThem)
{
    FacetColumn column{"artist", {}};
    for (int i = 0; i < 12; ++i)
        column.values.push_back(FacetValue{"a" + std::to_string(i), 20 - i, i == 9});
    model.facets = {column};
    model.shownCount = 11;
    model.totalCount = 200;
    draw(1280, 4000);
    std::vector<std::string> chips;
    for (const CanvasCall& call : canvas.calls)
        if (call.operation == "drawText" && call.text.rfind("a", 0) == 0 && call.text.find("  ") != std::string::npos)
            chips.push_back(call.text);
    EXPECT_EQ(chips, (std::vector<std::string>{"a0  20", "a1  19", "a2  18", "a3  17", "a4  16", "a5  15",
                                               "a6  14", "a7  13", "a9  11"}));
    EXPECT_EQ(texts("11 of 200").size(), 1u);

    const Rect chosen = textBox("a9  11");
    press(chosen.x0 + 2, chosen.y0 + 2, 1280, 4000);
    EXPECT_TRUE(actions.toggleFacet);
    EXPECT_EQ(actions.facetColumn, "artist");
    EXPECT_EQ(actions.facetValue, "a9");
}

TEST_F(PanelDrawTest, TheHeadsetPanelLeavesOutTheWindowsControls)
{
    state.inHeadset = true;
    model.linkLabel = "PC over Link";
    draw();
    EXPECT_EQ(texts("PC OVER LINK").size(), 1u);
    EXPECT_TRUE(texts("Photo folder…").empty());
    EXPECT_TRUE(texts("+ New nuvra…").empty());
    EXPECT_TRUE(texts("Share with Quest").empty());
    EXPECT_TRUE(texts("SWUM").empty());
    EXPECT_EQ(canvas.calls.front().operation, "setView");
    EXPECT_EQ(canvas.calls.front().values, (std::vector<float>{2, 20, 72}));
}

TEST_F(PanelDrawTest, AMusicCollectionWithoutAnIndexShowsDimmedPlaceholders)
{
    model.musicFolder = "/music";
    draw(1280, 4000);
    ASSERT_EQ(texts("GROUP BY").size(), 1u);
    EXPECT_FLOAT_EQ(texts("GROUP BY")[0].colour.a, 0.38f);
    EXPECT_EQ(texts("Appears when the index is ready").size(), 2u);
    const Rect chip = textBox("Artist");
    press(chip.x0 + 4, chip.y0 + 2, 1280, 4000);
    EXPECT_FALSE(actions.setGroup);
}

TEST_F(PanelDrawTest, ALongSourceLineGivesUpItsFrontToKeepTheTailThatFits)
{
    // 248 units at 6 units per character: "…" and a tail of at most 40 characters.
    const std::string tail40 = "/Nuvra/" + std::string(33, 'b');
    std::string accents;
    for (int i = 0; i < 60; ++i)
        accents += "\xC3\xA9"; // "é"
    const struct
    {
        std::string source;
        std::string shown;
    } cases[] = {
        {"/home/me/Pictures", "/home/me/Pictures"},
        {std::string(41, 'a'), std::string(41, 'a')},
        {"/home" + std::string(37, 'a'), "…e" + std::string(37, 'a')}, // four bytes go at the least
        {std::string(60, 'a') + tail40, "…" + tail40},
        {accents, "…" + accents.substr(40)}, // whole characters only
    };
    for (const auto& c : cases) {
        model.sourceText = c.source;
        draw(1280, 4000); // tall enough that the whole body shows
        EXPECT_EQ(texts(c.shown).size(), 1u) << c.source;
    }
}
