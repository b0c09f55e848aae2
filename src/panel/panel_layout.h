// What one drawPanel call hands its section functions: the panel state, the settings it edits,
// the model, the actions, the layout cursor and whether the pointer lies in the scrolled body.
#pragma once

#include <cstdint>
#include <string>

#include "panel/panel_controls.h"
#include "panel_records/colour.h"
#include "panel_records/rect.h"

class PanelState;
struct PanelActions;
struct PanelModel;
struct Settings;

// Layout numbers shared by the sections.
inline constexpr int32_t lineFont = 8;   // small text lines
inline constexpr int32_t chipFont = 10;  // chips and buttons
inline constexpr float lineHeight = 16;  // box height of a text line
inline constexpr float chipGap = 4;      // between chips of a row
inline constexpr float dimmedAlpha = 0.38f;

struct PanelDraw
{
    PanelState& state;
    Settings& settings;
    const PanelModel& model;
    PanelActions& actions;
    PanelCursor cursor;
    Rect panel;           // the panel rectangle of this draw
    bool headset = false; // the headset's panel
    bool inBody = false;  // the pointer lies in the scrolled body
    std::string& scratch; // the state's buffer for ids and composed texts

    // The window's own extras: collection adders and the "Headset" section.
    bool windowExtras() const;
    // A button of the body: fires only when the pointer lies in the body.
    bool bodyButton(const std::string& id, const Rect& rect, const std::string& label, bool selected);
    // One text line from the left to the right edge at the cursor, leading; the cursor does not move.
    void line(const std::string& text, int32_t font, const Colour& colour, float top);
    void line(const std::string& text, const Colour& colour);
    // Places a chip of the given width in the flow starting at x, wrapping to a new row (y += wrapStep)
    // when it would pass the right edge; x moves past it and the gap.
    Rect placeChip(float& x, float width, float height, float wrapStep, float gap);
    // A chip button of height 28 in the flow at x (label width + 22, at most the row's width when
    // capped), id = idPrefix + key; answers whether it fired.
    bool chip(float& x, const char* idPrefix, const std::string& key, const std::string& label, bool selected,
              bool capped = true);
};

// The sections of the body, top to bottom; each draws only when its condition holds.
void drawRoomButtons(PanelDraw& d);
void drawImagesSection(PanelDraw& d);
void drawListeningHint(PanelDraw& d);
void drawCollections(PanelDraw& d);
void drawKeepingHint(PanelDraw& d);
void drawOnThisHeadset(PanelDraw& d);
void drawMusicSection(PanelDraw& d);
void drawGroupBy(PanelDraw& d);
void drawNarrow(PanelDraw& d);
void drawGeometry(PanelDraw& d);
void drawSettingsGroups(PanelDraw& d);
void drawHeadsetSection(PanelDraw& d);
void drawActionButtons(PanelDraw& d);
void drawClosingLines(PanelDraw& d);

// Any thread. The text with its first byte upper-cased when it is 'a' to 'z' (column labels),
// written into buffer.
const std::string& capitalFirst(const std::string& text, std::string& buffer);
// Any thread. The part after the last "/": the text itself when it has none, else buffer holding it.
const std::string& afterLastSlash(const std::string& text, std::string& buffer);
