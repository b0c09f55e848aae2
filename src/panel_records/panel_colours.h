// The panel's colours: colourFromBytes and the palette every panel drawing shares.
// Alphas here are the full-strength ones; dimmed rows multiply them with withAlpha.
#pragma once

#include <cstdint>

#include "panel_records/colour.h"

// Any thread. Bytes 0..255 per channel and a straight alpha 0..1.
constexpr Colour colourFromBytes(int32_t r, int32_t g, int32_t b, float alpha)
{
    return Colour{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                  static_cast<float>(b) / 255.0f, alpha};
}

// Any thread. The same colour with its alpha multiplied by factor (a dimmed row's 0.38, for one).
constexpr Colour withAlpha(const Colour& colour, float factor)
{
    return Colour{colour.r, colour.g, colour.b, colour.a * factor};
}

inline constexpr Colour panelText = colourFromBytes(230, 232, 227, 1.0f);
inline constexpr Colour panelMuted = colourFromBytes(134, 146, 155, 1.0f);
inline constexpr Colour panelGold = colourFromBytes(201, 161, 91, 1.0f);
inline constexpr Colour panelInk = colourFromBytes(10, 15, 20, 1.0f);
inline constexpr Colour panelLine = colourFromBytes(226, 232, 228, 0.14f);
inline constexpr Colour panelFillWindow = colourFromBytes(13, 19, 26, 0.80f);
inline constexpr Colour panelFillHeadset = colourFromBytes(13, 19, 26, 0.94f);
inline constexpr Colour panelTrack = colourFromBytes(226, 232, 228, 0.18f);

// Button colours beyond the palette.
inline constexpr Colour buttonPrimaryHover = colourFromBytes(216, 181, 116, 1.0f);
inline constexpr Colour buttonPrimaryLabel = colourFromBytes(20, 16, 10, 1.0f);
inline constexpr Colour buttonPlainFill = colourFromBytes(13, 19, 26, 0.35f);
inline constexpr Colour buttonHoverLine = colourFromBytes(226, 232, 228, 0.42f);
