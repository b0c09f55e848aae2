// The row controls of the panel body: section heading, slider row and static chip row, drawn on
// the draw's layout cursor through the PanelState's canvas. Buttons live on PanelState itself.
#pragma once

#include <string>
#include <vector>

class PanelState;

// Where the next row goes while a panel draws. The drawing code owns one per draw.
struct PanelCursor
{
    float left = 36.0f;     // left edge of the rows, units
    float right = 284.0f;   // right edge of the rows, units
    float width = 248.0f;   // right - left
    float y = 88.0f;        // top of the next row, units
    float rowAlpha = 1.0f;  // 1, or 0.38 for a dimmed row; multiplies every colour's alpha
    bool bodyClick = false; // a press waits and the pointer lies in the panel body
};

// Main thread only, during a draw. The title upper-cased at the left, rightText (may be empty) at
// the right; y += 19.
void sectionHeading(PanelState& state, PanelCursor& cursor, const std::string& title,
                    const std::string& rightText);

// Main thread only, during a draw. Grabs the pointer on a body press in its zone, follows it while
// it holds it, writes the new position into fraction (0..1) and answers whether it changed; y += 18.
// A disabled row draws and keeps its value but cannot be grabbed or dragged.
bool sliderRow(PanelState& state, PanelCursor& cursor, const std::string& id, float& fraction, bool disabled);

// Main thread only, during a draw. Chips that cannot be pressed, wrapped onto as many rows as
// they need; y grows by the rows used (nothing for no labels).
void chipRow(PanelState& state, PanelCursor& cursor, const std::vector<std::string>& labels);
