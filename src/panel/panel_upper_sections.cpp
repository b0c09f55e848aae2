// The body's upper sections (room buttons, "Images", the listening hint, "Collections", the
// headset-keeping hint, "On this headset", "Music"), the closing source and loading lines, and the
// small layout helpers every section shares.
#include <algorithm>

#include "foundation/text.h"
#include "panel/panel_layout.h"
#include "panel_records/canvas2d.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_colours.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

namespace {

constexpr const char* allKeptAlready = "all kept already";
constexpr size_t sourceCutBytes = 4; // bytes the source line gives up per step, as whole characters

// The position after the whole characters that cover at least `bytes` bytes from start.
size_t nextCut(const std::string& text, size_t start, size_t bytes)
{
    size_t end = std::min(start + bytes, text.size());
    while (end < text.size() && isUtf8Continuation(text[end]))
        ++end;
    return end;
}

} // namespace

bool PanelDraw::windowExtras() const
{
    return state.desktopExtras && !headset;
}

bool PanelDraw::bodyButton(const std::string& id, const Rect& rect, const std::string& label, bool selected)
{
    return state.button(id, rect, label, selected, false) && inBody;
}

void PanelDraw::line(const std::string& text, int32_t font, const Colour& colour, float top)
{
    state.drawText(text, font, Rect{cursor.left, top, cursor.right, top + lineHeight}, colour, alignLeading);
}

void PanelDraw::line(const std::string& text, const Colour& colour)
{
    line(text, lineFont, colour, cursor.y);
}

Rect PanelDraw::placeChip(float& x, float width, float height, float wrapStep, float gap)
{
    if (x + width > cursor.right) {
        x = cursor.left;
        cursor.y += wrapStep;
    }
    const Rect rect{x, cursor.y, x + width, cursor.y + height};
    x += width + gap;
    return rect;
}

bool PanelDraw::chip(float& x, const char* idPrefix, const std::string& key, const std::string& label,
                     bool selected, bool capped)
{
    float w = state.measureText(label, chipFont) + 22;
    if (capped) w = std::min(w, cursor.width);
    const Rect rect = placeChip(x, w, 28, 32, chipGap);
    scratch.assign(idPrefix).append(key);
    return bodyButton(scratch, rect, label, selected);
}

const std::string& capitalFirst(const std::string& text, std::string& buffer)
{
    buffer.assign(text);
    if (!buffer.empty() && buffer[0] >= 'a' && buffer[0] <= 'z') buffer[0] = static_cast<char>(buffer[0] - 32);
    return buffer;
}

const std::string& afterLastSlash(const std::string& text, std::string& buffer)
{
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) return text;
    buffer.assign(text, slash + 1, std::string::npos);
    return buffer;
}

void drawRoomButtons(PanelDraw& d)
{
    if (!d.model.roomAvailable) return;
    const float y = d.cursor.y;
    const bool room = d.settings.room;
    if (d.bodyButton("room:water", Rect{36, y, 158, y + 32}, "Deep water", !room) && room)
        d.actions.toggleRoom = true;
    if (d.bodyButton("room:room", Rect{162, y, 284, y + 32}, "Your room", room) && !room)
        d.actions.toggleRoom = true;
    d.cursor.y += 48;
}

void drawImagesSection(PanelDraw& d)
{
    PanelState& s = d.state;
    float& y = d.cursor.y;
    sectionHeading(s, d.cursor, "Images", d.model.countText);
    const std::string count = formatCount(d.settings.count);
    s.drawText(count, 4, Rect{36, y - 4, 284, y + 34}, panelText, alignLeading);
    const float tw = s.measureText(count, 4);
    s.drawText("images", 5, Rect{36 + tw + 6, y + 14, 284, y + 30}, panelMuted, alignLeading);
    y += 38;
    float fraction = countToSlider(d.settings.count);
    if (sliderRow(s, d.cursor, "count", fraction, false)) {
        const int32_t n = sliderToCount(fraction);
        if (n != d.settings.count) {
            d.settings.count = n;
            d.actions.relayout = true;
            d.actions.saveSettings = true;
        }
    }
    y += 16;
}

void drawListeningHint(PanelDraw& d)
{
    const PanelModel& m = d.model;
    if (!m.playingAlbum.empty()) return;
    float& y = d.cursor.y;
    if (m.canListen) {
        d.line(interned("Click an album to listen to it"), panelMuted);
        y += 26;
        return;
    }
    if (m.listenNotice.empty() || m.scanning) return;
    sectionHeading(d.state, d.cursor, "Listening", std::string());
    const size_t feed = m.listenNotice.find('\n');
    d.line(d.state.scratchText.assign(m.listenNotice, 0, feed), panelMuted);
    y += 17;
    if (feed != std::string::npos) {
        d.line(d.state.scratchText.assign(m.listenNotice, feed + 1, std::string::npos), panelMuted);
        y += 17;
    }
    y += 10;
}

void drawCollections(PanelDraw& d)
{
    PanelState& s = d.state;
    const PanelModel& m = d.model;
    float& y = d.cursor.y;
    sectionHeading(s, d.cursor, "Collections", std::string());
    float x = 36;
    auto chip = [&](const std::string& name, const std::string& label) {
        if (d.chip(x, "col:", name, label, m.collection == name)) {
            d.actions.openCollection = true;
            d.actions.collection = name;
        }
    };
    chip(std::string(), "All");
    for (const std::string& name : m.collections)
        chip(name, afterLastSlash(name, s.scratchLine));

    if (d.windowExtras()) {
        y += 34;
        x = 36;
        auto adder = [&](const char* key, const char* label, bool& request) {
            if (d.chip(x, "col:", key, interned(label), false)) request = true;
        };
        adder("+new", "+ New nuvra…", d.actions.newCollection);
        adder("+music", "+ Music folder…", d.actions.chooseMusicFolder);
        adder("+movies", "+ Movie folder…", d.actions.chooseMovieFolder);
        if (!m.collection.empty() && m.musicFolder.empty()) adder("+images", "Add images…", d.actions.addImages);
    }
    y += 34;
    if (m.collections.empty()) {
        d.line(interned("Each folder inside your photo folder"), lineFont, panelMuted, y);
        d.line(interned("becomes a collection"), lineFont, panelMuted, y + 15);
        y += 34;
    }
    y += 10;
}

void drawKeepingHint(PanelDraw& d)
{
    if (!d.headset || d.model.keepAvailable || d.model.linkLabel != "PC over Link") return;
    float& y = d.cursor.y;
    sectionHeading(d.state, d.cursor, "On this headset", std::string());
    d.line(interned("Keeping collections and music on the"), lineFont, panelMuted, y);
    d.line(interned("headset is in the Quest app: turn Link off,"), lineFont, panelMuted, y + 15);
    d.line(interned("then Library → Unknown sources → Nuvra"), lineFont, panelText, y + 30);
    y += 58;
}

void drawOnThisHeadset(PanelDraw& d)
{
    PanelState& s = d.state;
    const PanelModel& m = d.model;
    if (!m.keepAvailable || (!m.pcCollection && !m.hasMusic && m.keepJobText.empty())) return;
    float& y = d.cursor.y;
    sectionHeading(s, d.cursor, "On this headset", std::string());
    if (m.pcCollection) {
        const std::string& label = interned(m.collectionKept ? "Kept · update" : "Keep on headset");
        const float w1 = std::min(s.measureText(label, chipFont) + 24, 248.0f);
        if (d.bodyButton("keep:collection", Rect{36, y, 36 + w1, y + 30}, label, m.collectionKept))
            d.actions.keepCollection = true;
        if (m.collectionKept) {
            const std::string label2 = m.removeArmed ? "Sure?" : "Remove";
            const float w2 = std::min(s.measureText(label2, chipFont) + 24, 248 - w1 - 8);
            if (w2 > 24 &&
                d.bodyButton("keep:remove", Rect{36 + w1 + 8, y, 36 + w1 + 8 + w2, y + 30}, label2,
                             m.removeArmed))
                d.actions.removeKept = true;
        }
        y += 38;
    }
    if (m.hasMusic) {
        s.scratchText.assign("Music for the ")
            .append(std::to_string(m.albumCount))
            .append(m.albumCount == 1 ? " album showing" : " albums showing");
        d.line(s.scratchText, panelMuted);
        y += 18;
        const bool unasked = m.musicSizeText.empty();
        const bool allKept = m.musicSizeText == allKeptAlready;
        const std::string& label = unasked   ? interned("How much space?")
                                   : allKept ? interned("All kept already")
                                             : s.scratchLine.assign("Keep them · ").append(m.musicSizeText);
        const float w = std::min(s.measureText(label, chipFont) + 24, 248.0f);
        if (d.bodyButton("keep:music", Rect{36, y, 36 + w, y + 30}, s.ellipsize(label, chipFont, 224), false)) {
            if (unasked)
                d.actions.sizeMusic = true;
            else if (!allKept)
                d.actions.keepMusic = true;
        }
        y += 36;
        d.line(interned("Narrow the collection first to choose which"), panelMuted);
        y += 18;
    }
    if (!m.keepJobText.empty()) {
        d.line(s.ellipsize(m.keepJobText, lineFont, 248), panelGold);
        y += 18;
    }
    if (!m.freeSpaceText.empty()) {
        d.line(m.freeSpaceText, panelMuted);
        y += 18;
    }
    y += 12;
}

void drawMusicSection(PanelDraw& d)
{
    PanelState& s = d.state;
    const PanelModel& m = d.model;
    if (m.musicFolder.empty()) return;
    float& y = d.cursor.y;
    sectionHeading(s, d.cursor, "Music", m.scanning ? "looking…" : std::string());
    d.line(s.ellipsize(m.musicFolder, lineFont, 248), panelMuted);
    y += 18;
    if (!m.scanText.empty()) {
        d.line(s.ellipsize(m.scanText, lineFont, 248), m.scanning ? panelGold : panelText);
        y += 17;
    }
    if (!m.scanCurrent.empty()) {
        d.line(s.ellipsize(m.scanCurrent, lineFont, 248), panelMuted);
        y += 17;
    }
    y += 4;
    const std::string& label = interned(m.scanning ? "Stop looking" : "Look for new albums");
    const float w = std::min(s.measureText(label, chipFont) + 22, 248.0f);
    if (d.bodyButton("music:look", Rect{36, y, 36 + w, y + 28}, label, false)) d.actions.albumScan = true;
    y += 44;
}

void drawClosingLines(PanelDraw& d)
{
    PanelState& s = d.state;
    float& y = d.cursor.y;
    // The front of a long source goes first, so the tail that names the folder stays readable: at
    // least four bytes' worth of whole characters make way for "…", and then as few more whole
    // characters as let the rest fit. A shorter tail is never wider, so the cut is bisected: a
    // few measurements each frame rather than one per character of a long path.
    const std::string& source = d.model.sourceText;
    d.scratch = source;
    if (d.scratch.size() > sourceCutBytes && s.measureText(d.scratch, lineFont) > 248) {
        auto fits = [&](size_t start) {
            d.scratch.assign("…").append(source, start, std::string::npos);
            return source.size() - start <= 1 || s.measureText(d.scratch, lineFont) <= 248;
        };
        size_t low = nextCut(source, 0, sourceCutBytes), high = source.size(); // fits(high) holds
        while (low < high) {
            const size_t middle = std::max(low, wholeCharacterLength(source, low + (high - low) / 2));
            if (fits(middle))
                high = middle;
            else
                low = nextCut(source, middle, 1);
        }
        d.scratch.assign("…").append(source, high, std::string::npos);
    }
    d.line(d.scratch, panelMuted);
    y += 18;
    if (!d.model.loadingText.empty()) {
        d.line(d.model.loadingText, panelGold);
        y += 18;
    }
}
