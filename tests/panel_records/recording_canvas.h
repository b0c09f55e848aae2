// RecordingCanvas: a Canvas2D that draws nothing and keeps every call in order, so panel tests
// can check what was drawn where. Text measures a fixed width per UTF-8 character.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "panel_records/canvas2d.h"

struct CanvasCall
{
    std::string operation;     // the Canvas2D operation's name, such as "fillRect"
    std::vector<float> values; // its numbers in argument order (coordinates, radius, width, scale)
    std::string text;          // drawText and measureText
    int32_t font = -1;         // drawText and measureText
    Colour colour;             // operations that take a colour
    int32_t align = -1;        // drawText
};

class RecordingCanvas : public Canvas2D
{
  public:
    void setView(float scale, float originX, float originY) override
    {
        record("setView", {scale, originX, originY});
    }
    void fillRect(float x0, float y0, float x1, float y1, const Colour& colour) override
    {
        record("fillRect", {x0, y0, x1, y1}, colour);
    }
    void strokeRect(float x0, float y0, float x1, float y1, const Colour& colour, float width) override
    {
        record("strokeRect", {x0, y0, x1, y1, width}, colour);
    }
    void fillRoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& colour) override
    {
        record("fillRoundRect", {x0, y0, x1, y1, radius}, colour);
    }
    void fillEllipse(float centreX, float centreY, float radiusX, float radiusY,
                     const Colour& colour) override
    {
        record("fillEllipse", {centreX, centreY, radiusX, radiusY}, colour);
    }
    void drawText(const std::string& text, int32_t font, float x0, float y0, float x1, float y1,
                  const Colour& colour, int32_t align) override
    {
        record("drawText", {x0, y0, x1, y1}, colour, text, font, align);
    }
    float measureText(const std::string& text, int32_t font) override
    {
        record("measureText", {}, Colour{}, text, font);
        float width = 0;
        for (char byte : text)
            if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) width += characterWidth;
        return width;
    }
    void pushClip(float x0, float y0, float x1, float y1) override { record("pushClip", {x0, y0, x1, y1}); }
    void popClip() override { record("popClip", {}); }

    // The recorded calls without the measurements, which the drawing code may make as often as it likes.
    std::vector<CanvasCall> drawn() const
    {
        std::vector<CanvasCall> result;
        for (const CanvasCall& call : calls)
            if (call.operation != "measureText") result.push_back(call);
        return result;
    }
    int32_t measureCount() const
    {
        int32_t count = 0;
        for (const CanvasCall& call : calls)
            count += call.operation == "measureText";
        return count;
    }

    void record(const std::string& operation, std::vector<float> values, const Colour& colour = {},
                const std::string& text = {}, int32_t font = -1, int32_t align = -1)
    {
        CanvasCall call;
        call.operation = operation;
        call.values = std::move(values);
        call.text = text;
        call.font = font;
        call.colour = colour;
        call.align = align;
        calls.push_back(std::move(call));
    }

    float characterWidth = 6.0f; // units per character, whatever the font
    std::vector<CanvasCall> calls;
};
