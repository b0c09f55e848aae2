// fontTable: the canvas's 17 fixed text styles, indexed by font id, and the families behind them.
// Sizes are pixels at 96 dpi before the view scale; weights on the usual 100..900 scale.
#pragma once

#include <array>
#include <cstdint>

struct TextStyle
{
    float size;         // pixels before the view scale
    uint8_t monospaced; // the monospaced family
    uint8_t display;    // the display family (wins over monospaced; none has both)
    uint8_t italic;     // italic, else upright
    int32_t weight;     // 400 normal, 500 medium
};

inline constexpr int32_t fontCount = 17;

// The panel passes only ids 0 to 16; any other id draws and measures nothing.
inline constexpr std::array<TextStyle, fontCount> fontTable = {{
    {34, 0, 1, 1, 500}, //  0 display heading
    {11, 1, 0, 0, 400}, //  1
    {11, 1, 0, 0, 400}, //  2
    {12, 1, 0, 0, 400}, //  3
    {30, 1, 0, 0, 400}, //  4
    {12, 1, 0, 0, 400}, //  5
    {19, 0, 1, 1, 400}, //  6 display
    {13, 0, 0, 0, 500}, //  7 interface
    {11, 0, 0, 0, 400}, //  8
    {11, 0, 0, 0, 500}, //  9
    {12, 0, 0, 0, 500}, // 10
    {10, 1, 0, 0, 400}, // 11
    {22, 1, 0, 0, 400}, // 12
    {11, 1, 0, 0, 400}, // 13
    {12, 1, 0, 0, 500}, // 14
    {13, 0, 0, 0, 400}, // 15
    {26, 0, 1, 1, 400}, // 16 display
}};

// The families as the drawing code names them; installedFamily turns each into one this machine has.
inline constexpr const char* interfaceFamilyName = "Segoe UI";
inline constexpr const char* monospacedFamilyName = "Consolas";
inline constexpr const char* displayFamilyName = "Bodoni MT";

// Any thread. The family name a style asks for: display, monospaced or interface.
const char* styleFamilyName(const TextStyle& style);
