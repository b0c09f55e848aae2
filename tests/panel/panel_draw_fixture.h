// A panel drawn onto the recording canvas with a Scene behind it, and lookups of what was drawn,
// shared by the panel drawing, HUD and album card tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/panel_drawing.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "panel_records/recording_canvas.h"
#include "scene/scene.h"

class PanelDrawTest : public ::testing::Test
{
  protected:
    PanelDrawTest() : scene(nullptr, nullptr) { state.buildShapePreviews(); }

    // One draw of the window panel at scale 1 (or the headset's, when state.inHeadset).
    void draw(float width = 1280, float height = 800)
    {
        canvas.calls.clear();
        actions = PanelActions();
        if (state.inHeadset)
            drawPanel(state, &canvas, 560, 1040, 2, scene, model, actions);
        else
            drawPanel(state, &canvas, width, height, 1, scene, model, actions);
    }

    // A press and release at a point (units, window), with one draw between them.
    void press(float x, float y, float width = 1280, float height = 800)
    {
        state.pointerDown(x, y);
        draw(width, height);
        state.pointerUp(x, y);
    }

    // The drawText calls whose text is exactly text.
    std::vector<CanvasCall> texts(const std::string& text) const
    {
        std::vector<CanvasCall> found;
        for (const CanvasCall& call : canvas.calls)
            if (call.operation == "drawText" && call.text == text) found.push_back(call);
        return found;
    }

    // The box of the one drawText call of text; fails the test when there is not exactly one.
    Rect textBox(const std::string& text) const
    {
        const std::vector<CanvasCall> found = texts(text);
        EXPECT_EQ(found.size(), 1u) << text;
        if (found.empty()) return Rect{};
        return Rect{found[0].values[0], found[0].values[1], found[0].values[2], found[0].values[3]};
    }

    Scene scene;
    PanelState state;
    RecordingCanvas canvas;
    PanelModel model;
    PanelActions actions;
};
