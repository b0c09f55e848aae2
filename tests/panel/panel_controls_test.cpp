// The panel's controls against a recording canvas: the button's hover, colours and firing on
// half-open edges, the slider's grab zone, drag and capture, the chip row's wrapping and headings.
#include "panel/panel_controls.h"

#include <gtest/gtest.h>

#include "panel_records/panel_colours.h"
#include "panel_records/panel_state.h"
#include "panel_records/recording_canvas.h"

namespace {

struct ControlFixture
{
    ControlFixture() { state.canvas = &canvas; }
    RecordingCanvas canvas;
    PanelState state;
    PanelCursor cursor;
};

void expectColour(const Colour& actual, const Colour& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

void expectCall(const CanvasCall& call, const std::string& operation, const std::vector<float>& values)
{
    EXPECT_EQ(call.operation, operation);
    ASSERT_EQ(call.values.size(), values.size()) << operation;
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ(call.values[i], values[i]) << operation << i;
}

} // namespace

TEST(PanelButton, HoversAndFiresOnlyInsideItsHalfOpenRectangle)
{
    struct Case
    {
        float x, y;
        bool clicked;
        std::string activeId;
        bool hover, fires;
    };
    const Rect rect{10, 20, 110, 48};
    const Case cases[] = {
        {50, 30, true, "", true, true},        {10, 20, true, "", true, true},    // left and top edges
        {109.9f, 47.9f, true, "", true, true}, {110, 30, true, "", false, false}, // right edge
        {50, 48, true, "", false, false},      {9.9f, 30, true, "", false, false},
        {50, 30, false, "", true, false},    // hovered, but no press waits
        {50, 30, true, "fog", false, false}, // a slider holds the pointer
    };
    for (const Case& test : cases) {
        ControlFixture fixture;
        fixture.state.pointerX = test.x;
        fixture.state.pointerY = test.y;
        fixture.state.clicked = test.clicked;
        fixture.state.activeId = test.activeId;
        EXPECT_EQ(fixture.state.button("btn0", rect, "Shuffle", false, false), test.fires)
            << test.x << "," << test.y;
        const std::vector<CanvasCall> drawn = fixture.canvas.drawn();
        ASSERT_EQ(drawn.size(), 3u);
        expectCall(drawn[0], "fillRect", {10, 20, 110, 48});
        expectColour(drawn[0].colour, colourFromBytes(13, 19, 26, 0.35f));
        expectCall(drawn[1], "strokeRect", {10, 20, 110, 48, 1});
        expectColour(drawn[1].colour, colourFromBytes(226, 232, 228, test.hover ? 0.42f : 0.14f));
        // The label's box starts (28 - 16) / 2 below the top.
        expectCall(drawn[2], "drawText", {10, 26, 110, 48});
        EXPECT_EQ(drawn[2].text, "Shuffle");
        EXPECT_EQ(drawn[2].font, 10);
        EXPECT_EQ(drawn[2].align, 1);
        expectColour(drawn[2].colour, test.hover ? panelText : panelMuted);
    }
}

TEST(PanelButton, PrimaryAndSelectedColours)
{
    struct Case
    {
        bool selected, primary, hovered;
        Colour fill, border, label;
    };
    const Case cases[] = {
        {false, true, false, panelGold, panelGold, colourFromBytes(20, 16, 10, 1)},
        {false, true, true, colourFromBytes(216, 181, 116, 1), panelGold, colourFromBytes(20, 16, 10, 1)},
        {true, false, false, colourFromBytes(201, 161, 91, 0.10f), panelGold, panelText},
        {true, true, false, panelGold, panelGold, colourFromBytes(20, 16, 10, 1)}, // primary wins
    };
    for (const Case& test : cases) {
        ControlFixture fixture;
        fixture.state.pointerX = test.hovered ? 40 : 400;
        fixture.state.pointerY = 10;
        fixture.state.button("x", Rect{0, 0, 100, 32}, "Go", test.selected, test.primary);
        const std::vector<CanvasCall> drawn = fixture.canvas.drawn();
        ASSERT_EQ(drawn.size(), 3u);
        expectColour(drawn[0].colour, test.fill);
        expectColour(drawn[1].colour, test.border);
        expectColour(drawn[2].colour, test.label);
        expectCall(drawn[2], "drawText", {0, 8, 100, 32});
    }
}

TEST(PanelSlider, GrabsOnABodyPressInsideItsZone)
{
    struct Case
    {
        float x, y;
        bool bodyClick, disabled;
        std::string activeId, expectedId;
    };
    // Row top 100: the zone is [32, 288) x [98, 120).
    const Case cases[] = {
        {32, 98, true, false, "", "fog"},        {287.9f, 119.9f, true, false, "", "fog"},
        {31.9f, 100, true, false, "", ""},       {288, 100, true, false, "", ""},
        {100, 97.9f, true, false, "", ""},       {100, 120, true, false, "", ""},
        {100, 105, false, false, "", ""},        // no body press
        {100, 105, true, true, "", ""},          // a dimmed row cannot be grabbed
        {100, 105, true, false, "size", "size"}, // another slider keeps the pointer
    };
    for (const Case& test : cases) {
        ControlFixture fixture;
        fixture.state.pointerX = test.x;
        fixture.state.pointerY = test.y;
        fixture.state.clicked = true;
        fixture.state.pointerHeld = true;
        fixture.state.activeId = test.activeId;
        fixture.cursor.y = 100;
        fixture.cursor.bodyClick = test.bodyClick;
        float fraction = 0.5f;
        sliderRow(fixture.state, fixture.cursor, "fog", fraction, test.disabled);
        EXPECT_EQ(fixture.state.activeId, test.expectedId) << test.x << "," << test.y;
        EXPECT_EQ(fixture.cursor.y, 118.0f);
    }
}

TEST(PanelSlider, FollowsThePointerAnywhereWhileHeld)
{
    struct Case
    {
        float pointerX, pointerY;
        bool held;
        float start, fraction;
        bool changed;
    };
    // Left 36, width 248.
    const Case cases[] = {
        {98, 109, true, 0.5f, 0.25f, true},   {160, 109, true, 0.5f, 0.5f, false}, // already there
        {400, -4928, true, 0.5f, 1.0f, true}, // far outside the panel, clamped
        {-50, 900, true, 0.5f, 0.0f, true},   {98, 109, false, 0.5f, 0.5f, false}, // the button came up
    };
    for (const Case& test : cases) {
        ControlFixture fixture;
        fixture.state.pointerX = test.pointerX;
        fixture.state.pointerY = test.pointerY;
        fixture.state.pointerHeld = test.held;
        fixture.state.activeId = "fog";
        fixture.cursor.y = 100;
        float fraction = test.start;
        EXPECT_EQ(sliderRow(fixture.state, fixture.cursor, "fog", fraction, false), test.changed);
        EXPECT_FLOAT_EQ(fraction, test.fraction) << test.pointerX;
        // Another slider's row ignores the pointer.
        float other = 0.75f;
        EXPECT_FALSE(sliderRow(fixture.state, fixture.cursor, "size", other, false));
        EXPECT_EQ(other, 0.75f);
    }
}

TEST(PanelSlider, DrawsTrackFillAndKnobAtTheRowAlpha)
{
    ControlFixture fixture;
    fixture.cursor.y = 100;
    fixture.cursor.rowAlpha = 0.38f;
    float fraction = 0.5f;
    sliderRow(fixture.state, fixture.cursor, "fog", fraction, true);
    const std::vector<CanvasCall> drawn = fixture.canvas.drawn();
    ASSERT_EQ(drawn.size(), 3u);
    // Centre line 109, knob at 36 + 248 x 0.5 = 160.
    expectCall(drawn[0], "fillRect", {36, 108, 284, 110});
    expectColour(drawn[0].colour, colourFromBytes(226, 232, 228, 0.18f * 0.38f));
    expectCall(drawn[1], "fillRect", {36, 108, 160, 110});
    expectColour(drawn[1].colour, withAlpha(panelGold, 0.38f));
    expectCall(drawn[2], "fillEllipse", {160, 109, 7, 7});
    expectColour(drawn[2].colour, withAlpha(panelText, 0.38f));
}

TEST(PanelCapture, AGrabbedSliderBlocksLaterControlsUntilRelease)
{
    ControlFixture fixture;
    fixture.state.panelRect = Rect{20, 72, 300, 592};
    fixture.state.pointerDown(100, 105);
    fixture.cursor.y = 100;
    fixture.cursor.bodyClick = true;
    float fraction = 0;
    EXPECT_TRUE(sliderRow(fixture.state, fixture.cursor, "fog", fraction, false));
    EXPECT_FLOAT_EQ(fraction, 64.0f / 248.0f);
    EXPECT_EQ(fixture.state.activeId, "fog");
    // A button under the same pointer, drawn after the slider in the same draw, does not fire.
    EXPECT_FALSE(fixture.state.button("btn0", Rect{36, 100, 158, 128}, "Shuffle", false, false));
    // A second slider cannot take the pointer away.
    float second = 0.5f;
    fixture.cursor.y = 100;
    EXPECT_FALSE(sliderRow(fixture.state, fixture.cursor, "size", second, false));
    EXPECT_EQ(fixture.state.activeId, "fog");
    // The panel owns the pointer everywhere, even far outside it.
    EXPECT_TRUE(fixture.state.isOverUi(5000, 5000));
    fixture.state.pointerUp(5000, 5000);
    EXPECT_TRUE(fixture.state.activeId.empty());
    EXPECT_FALSE(fixture.state.isOverUi(5000, 5000));
}

TEST(PanelChipRow, WrapsChipsOntoRowsOfTheCursorWidth)
{
    ControlFixture fixture;
    fixture.cursor.y = 200;
    fixture.cursor.rowAlpha = 0.38f;
    // Six units a character plus 22: None 46, Artist 58, Year 46, Decade 58, Genre 52, Kind 46, Career 58.
    chipRow(fixture.state, fixture.cursor, {"None", "Artist", "Year", "Decade", "Genre", "Kind", "Career"});
    const float expected[][4] = {{36, 200, 82, 226},   {86, 200, 144, 226}, {148, 200, 194, 226},
                                 {198, 200, 256, 226}, {36, 230, 88, 256},  {92, 230, 138, 256},
                                 {142, 230, 200, 256}};
    const std::vector<CanvasCall> drawn = fixture.canvas.drawn();
    ASSERT_EQ(drawn.size(), 14u);
    for (size_t i = 0; i < 7; ++i) {
        const float* box = expected[i];
        expectCall(drawn[2 * i], "strokeRect", {box[0], box[1], box[2], box[3], 1});
        expectColour(drawn[2 * i].colour, colourFromBytes(226, 232, 228, 0.14f * 0.38f));
        expectCall(drawn[2 * i + 1], "drawText", {box[0], box[1] + 5, box[2], box[3]});
        EXPECT_EQ(drawn[2 * i + 1].font, 10);
        EXPECT_EQ(drawn[2 * i + 1].align, 1);
        expectColour(drawn[2 * i + 1].colour, withAlpha(panelMuted, 0.38f));
    }
    EXPECT_EQ(fixture.cursor.y, 262.0f); // one wrap of 30, then 32
}

TEST(PanelChipRow, CapsAWideChipAtTheRowWidth)
{
    ControlFixture fixture;
    fixture.cursor.y = 0;
    chipRow(fixture.state, fixture.cursor, {std::string(50, 'w'), "a"});
    const std::vector<CanvasCall> drawn = fixture.canvas.drawn();
    ASSERT_EQ(drawn.size(), 4u);
    expectCall(drawn[0], "strokeRect", {36, 0, 284, 26, 1});
    expectCall(drawn[2], "strokeRect", {36, 30, 64, 56, 1}); // 288 + 28 > 284 wraps
    EXPECT_EQ(fixture.cursor.y, 62.0f);

    ControlFixture empty;
    chipRow(empty.state, empty.cursor, {});
    EXPECT_TRUE(empty.canvas.calls.empty());
    EXPECT_EQ(empty.cursor.y, 88.0f);
}

TEST(PanelSectionHeading, UpperCasesTheTitleAndAdvances)
{
    ControlFixture fixture;
    sectionHeading(fixture.state, fixture.cursor, "Images", "1,024 of yours");
    std::vector<CanvasCall> drawn = fixture.canvas.drawn();
    ASSERT_EQ(drawn.size(), 2u);
    expectCall(drawn[0], "drawText", {36, 88, 284, 102});
    EXPECT_EQ(drawn[0].text, "IMAGES");
    EXPECT_EQ(drawn[0].font, 2);
    EXPECT_EQ(drawn[0].align, 0);
    expectColour(drawn[0].colour, panelMuted);
    expectCall(drawn[1], "drawText", {36, 87, 284, 102});
    EXPECT_EQ(drawn[1].text, "1,024 of yours");
    EXPECT_EQ(drawn[1].font, 3);
    EXPECT_EQ(drawn[1].align, 2);
    expectColour(drawn[1].colour, panelText);
    EXPECT_EQ(fixture.cursor.y, 107.0f);

    fixture.canvas.calls.clear();
    fixture.cursor.rowAlpha = 0.38f;
    sectionHeading(fixture.state, fixture.cursor, "Group by", "");
    drawn = fixture.canvas.drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "GROUP BY");
    expectColour(drawn[0].colour, withAlpha(panelMuted, 0.38f));
    EXPECT_EQ(fixture.cursor.y, 126.0f);
}

TEST(PanelDrawing, ForwardsRectanglesToTheCanvasAndIsQuietWithoutOne)
{
    ControlFixture fixture;
    fixture.state.fillRect(Rect{1, 2, 3, 4}, panelGold);
    fixture.state.strokeRect(Rect{5, 6, 7, 8}, panelLine, 2);
    fixture.state.drawText("Hi", 7, Rect{9, 10, 11, 12}, panelText, 2);
    EXPECT_FLOAT_EQ(fixture.state.measureText("Hi", 7), 12.0f);
    ASSERT_EQ(fixture.canvas.calls.size(), 4u);
    expectCall(fixture.canvas.calls[0], "fillRect", {1, 2, 3, 4});
    expectCall(fixture.canvas.calls[1], "strokeRect", {5, 6, 7, 8, 2});
    expectCall(fixture.canvas.calls[2], "drawText", {9, 10, 11, 12});
    EXPECT_EQ(fixture.canvas.calls[2].align, 2);
    EXPECT_EQ(fixture.canvas.calls[3].operation, "measureText");

    PanelState outsideADraw;
    outsideADraw.fillRect(Rect{1, 2, 3, 4}, panelGold);
    EXPECT_EQ(outsideADraw.measureText("Hi", 7), 0.0f);
    PanelCursor cursor;
    float fraction = 0.5f;
    EXPECT_FALSE(sliderRow(outsideADraw, cursor, "fog", fraction, false));
}
