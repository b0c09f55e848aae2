// Title cards: the square PNG pictures drawn for an album or a film without a usable picture:
// a coloured ground, a thin gold frame and up to three centred, word-wrapped lines of text.
#pragma once

#include <pango/pango.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The card, in pixels at 96 dpi (one unit is one pixel).
inline constexpr int32_t titleCardSize = 1024;
inline constexpr int32_t titleCardMargin = 96;
// The title's box spans y 280 to 784; its type starts at 120 pixels and steps down by 8 while the
// title does not fit, to no less than 48.
inline constexpr float titleBoxTop = 280;
inline constexpr float titleBoxHeight = 504;
inline constexpr float titleLargestSize = 120;
inline constexpr float titleSizeStep = 8;
inline constexpr float titleSizeFloor = 44;
// A line fits when no line of it is wider than this: one pixel of slack over the box.
inline constexpr float titleFitWidth = 833;
// Texts are cut (at a character) to this many bytes: far more than a card can show at any size.
inline constexpr std::size_t maxTitleCardTextBytes = 4096;

// What a card's texts are laid out for: the calling thread's text context and the card's sizes.
struct CardCanvas
{
    PangoContext* text = nullptr; // borrowed; belongs to one thread
    int32_t width = titleCardSize;
    int32_t margin = titleCardMargin;
};

// One laid-out text of a card: word-wrapped and centred in width - 2 x margin. Owns its layout.
struct CardTextLayout
{
    PangoLayout* layout = nullptr;
    float width = 0;     // the widest line, trailing blanks included
    float height = 0;    // all lines together
    float maxHeight = 0; // the height of the box it is clipped to when drawn

    CardTextLayout() = default;
    ~CardTextLayout();
    CardTextLayout(CardTextLayout&& other) noexcept;
    CardTextLayout& operator=(CardTextLayout&& other) noexcept;
    CardTextLayout(const CardTextLayout&) = delete;
    CardTextLayout& operator=(const CardTextLayout&) = delete;
};

// The title laid out at the size it was drawn with, and the top of its box.
struct FittedTitle
{
    CardTextLayout text;
    float size = 0; // pixels
    float top = 0;  // y of the layout's top edge
};

// Any thread. The calling thread's card canvas: its own Pango font map and text context, made on
// first use and released when the thread ends. Its text is null when they could not be made.
const CardCanvas& threadCardCanvas();

// Any thread, with the thread's own canvas. Lays the UTF-8 text out in the named family (as the
// drawing code names it: "Segoe UI", "Georgia"), the size in pixels, the weight and the style,
// centred and wrapped at word boundaries in a box width - 2 x margin wide. Invalid UTF-8 is
// replaced. Returns whether the layout was made.
bool makeCardTextLayout(const CardCanvas& card, const std::string& text, const std::string& family,
                        float size, int32_t weight, PangoStyle style, float maxHeight,
                        CardTextLayout& layout);

// Any thread, with the thread's own canvas. Tries the title at 120, 112, ... 48 pixels and keeps
// the first size at which it fits the box (no taller than 504, no line wider than 833), centred
// in the box's height; when even 48 does not fit, the 48-pixel layout from the top of the box.
// False when a layout could not be made.
bool fitCardTitle(const CardCanvas& card, const std::string& title, FittedTitle& fitted);

// Any thread; several threads may draw cards at once. Draws the card (rgb is 0xRRGGBB; an empty
// top or bottom line is left out; an empty title is drawn as "Untitled") and gives its PNG bytes in
// place of what png held. They are the same for the same texts and colour, so a card already stored
// can be recognised by its bytes; the caller writes them. False, with png empty, when it could not
// be drawn.
bool drawTitleCardPng(const std::string& topLine, const std::string& title, const std::string& bottomLine,
                      int32_t rgb, std::string& png);
