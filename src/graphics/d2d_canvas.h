// D2DCanvas: the Canvas2D of the window, the headset panel and the screenshot overlay, drawn with
// Cairo into the renderer's image surfaces and with text set by Pango.
#pragma once

#include <pango/pango.h>

#include <array>
#include <cstddef>

#include "graphics/draw_context.h"
#include "graphics/font_table.h"
#include "graphics/square_pictures.h"
#include "graphics/text_layout_cache.h"
#include "panel_records/canvas2d.h"

// Longer texts are cut (at a character) before shaping: far beyond any line the panel can show.
inline constexpr std::size_t maxCanvasTextBytes = 4096;

// Main thread only. Drawing happens only while the borrowed context has a drawing under way;
// measuring works at any time after init. Layouts are made at unit scale with hinted metrics off,
// so measured widths agree with what is drawn at every view scale. The view and the clips belong
// to the drawing under way: a new drawing starts with no clips and the renderer's transform.
class D2DCanvas final : public Canvas2D
{
  public:
    D2DCanvas() = default;
    ~D2DCanvas() override;
    D2DCanvas(const D2DCanvas&) = delete;
    D2DCanvas& operator=(const D2DCanvas&) = delete;

    // Borrows the renderer's drawing context and Pango font map (neither is ever released here) and
    // makes the text context and the 17 font descriptions. False at once when either is missing;
    // otherwise whether the text context could be made. A font that cannot be described stays
    // empty and its id then draws and measures nothing.
    bool init(DrawContext* drawContext, PangoFontMap* fontMap);
    // Releases the text context, the font descriptions, every cached layout and square picture; the borrowed
    // context and font map are left alone. init may be called again afterwards.
    void releaseAll();

    // The description font id is drawn with; null for an id out of range or an empty format.
    const PangoFontDescription* format(int32_t font) const;

    void setView(float scale, float originX, float originY) override;
    void fillRect(float x0, float y0, float x1, float y1, const Colour& colour) override;
    void strokeRect(float x0, float y0, float x1, float y1, const Colour& colour, float width) override;
    void fillRoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& colour) override;
    void fillEllipse(float centreX, float centreY, float radiusX, float radiusY,
                     const Colour& colour) override;
    void drawText(const std::string& text, int32_t font, float x0, float y0, float x1, float y1,
                  const Colour& colour, int32_t align) override;
    float measureText(const std::string& text, int32_t font) override;
    void pushClip(float x0, float y0, float x1, float y1) override;
    void popClip() override;
    // Paints a kept picture of the squares, drawn on first use for the view's scale and the pixel
    // phase of the centre; the squares are drawn one by one when no picture can be made.
    void fillSquares(float centreX, float centreY, std::span<const SquareOffset> offsets, float half,
                     const Colour& colour) override;

  private:
    const CachedText* layoutFor(const std::string& text, int32_t font);
    cairo_t* drawingState() const;

    DrawContext* context = nullptr;       // borrowed from the renderer
    PangoFontMap* writeFactory = nullptr; // borrowed from the renderer
    PangoContext* textContext = nullptr;  // owned: font options, language and resolution for every layout
    std::array<PangoFontDescription*, fontCount> formats{}; // owned, one per font id
    TextLayoutCache layouts;
    SquarePictures squarePictures;
};
