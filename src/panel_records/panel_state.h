// PanelState: what one drawn panel keeps from frame to frame (visibility, the pointer and its press,
// scrolling, the rectangles that catch the pointer, wrapped text, shape previews) and its drawing helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "panel_records/canvas2d.h"
#include "panel_records/colour.h"
#include "panel_records/rect.h"

// One point of a shape preview, in panel units around the preview's centre; a preview is drawn as
// one call of squares, so the canvas can keep it.
using PreviewPoint = SquareOffset;

// The headset texture shows the panel at this scale, its pixel (0, 0) being panel unit (20, 72).
inline constexpr float headsetPanelOriginX = 20.0f;
inline constexpr float headsetPanelOriginY = 72.0f;
// One wheel notch scrolls the panel body by this many units.
inline constexpr float panelWheelStep = 60.0f;
// The wrapped-text cache is emptied whole once it holds more entries than this.
inline constexpr size_t wrapCacheLimit = 48;

// Main thread only. Owned by its holder (the App for the window, the Scene for the headset); never copied.
class PanelState
{
  public:
    PanelState() = default;
    PanelState(const PanelState&) = delete;
    PanelState& operator=(const PanelState&) = delete;

    // x, y are pixels of the panel's own surface: window client pixels, or headset texture pixels.
    void pointerDown(float x, float y);
    void pointerMove(float x, float y);
    void pointerUp(float x, float y);
    // Scrolls the body when the panel is visible and the point lies in its rectangle.
    void wheel(float x, float y, float notches);
    // Window pixels, no headset offset: whether a press or wheel turn there belongs to the panel, its
    // HUD badge, the tabs or the album card. Always true while a slider holds the pointer.
    bool isOverUi(float x, float y) const;

    // Fills shapePreviews with one outline per layout, in layout-table order, fitted into a box of
    // 35 x 23 units centred on (0, 0). Depends only on the default settings.
    void buildShapePreviews();

    // Drawing, valid only while a draw runs (canvas set); with no canvas they draw nothing and
    // measure 0. Rectangles and sizes are panel units.
    void fillRect(const Rect& rect, const Colour& colour);
    void strokeRect(const Rect& rect, const Colour& colour, float width);
    // Canvas2D::fillSquares, skipped whole while bounds, which holds every square, is culled.
    void fillSquares(const Rect& bounds, float centreX, float centreY, std::span<const PreviewPoint> points,
                     float half, const Colour& colour);
    void drawText(const std::string& text, int32_t font, const Rect& rect, const Colour& colour,
                  int32_t align);
    float measureText(const std::string& text, int32_t font);
    // Draws a button and answers whether the waiting press fires it: a press waits, the pointer lies
    // in rect and no slider holds the pointer. The id is the caller's; callers add the area condition.
    bool button(const std::string& id, const Rect& rect, const std::string& label, bool selected,
                bool primary);
    // The text when it fits maxWidth, else its longest fitting prefix, cut only between characters,
    // followed by "…" ("…" alone when not even one character fits). The reference is text itself
    // or a buffer of this state's, valid until the next call.
    const std::string& ellipsize(const std::string& text, int32_t font, float maxWidth);
    // The text broken into lines of at most width at blanks and line feeds; a word too wide alone is
    // ellipsized. The reference stays valid until the next call.
    const std::vector<std::string>& wrapText(const std::string& text, int32_t font, float width);

    bool visible = true;                                       // the panel is shown
    bool inHeadset = false;                                    // the headset's panel; its holder sets it
    bool showHeadsetBadge = true;                              // HUD option
    bool compactHud = false;                                   // HUD option
    bool showTitle = true;                                     // HUD option
    bool desktopExtras = false;                                // the window's panel once its canvas is ready
    std::map<std::string, std::vector<std::string>> wrapCache; // wrapped lines by font, width and text
    Canvas2D* canvas = nullptr;                                // the current draw's canvas, not owned
    float scale = 1.0f;                                        // pixels per panel unit
    float pointerX = -1.0f;                                    // pointer in units
    float pointerY = -1.0f;
    bool clicked = false;                                 // a press waits for the next draw
    bool pointerHeld = false;                             // the pointer's button is down
    std::string activeId;                                 // the slider holding the pointer; empty when none
    float scroll = 0.0f;                                  // scroll offset of the body, units
    float contentHeight = 0.0f;                           // content height measured by the last draw, units
    Rect panelRect;                                       // the panel at the last draw; all zero while hidden
    Rect badgeRect;                                       // the HUD's headset badge
    Rect tabsRect;                                        // the collection tabs
    Rect cardRect;                                        // the album card
    std::vector<std::vector<PreviewPoint>> shapePreviews; // one outline per layout
    // While the scrolled body draws, shapes wholly above cullTop or below cullBottom (units) are
    // skipped: the body's clip would hide them anyway, and most of a long body lies outside it.
    float cullTop = -1e30f;
    float cullBottom = 1e30f;
    // Buffers the drawing reuses from frame to frame, so a steady frame allocates nothing.
    std::string scratchId;   // a control's id
    std::string scratchText; // a composed text line
    std::string scratchLine; // a composed text line beside scratchText

  private:
    std::string ellipsisCandidate; // ellipsize's candidate prefixes
    std::string ellipsisResult;    // ellipsize's answer when the text does not fit
    std::string wrapKey;           // wrapText's cache key
    void convertPointer(float x, float y, float& unitX, float& unitY) const;
};
