// The album card at the window's right edge: title, artist and facts, the release line, play
// buttons, the track list with the playing track kept in view, the summary and the web links.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "panel/panel_drawing.h"
#include "panel_records/canvas2d.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_colours.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "panel_records/panel_text.h"

namespace {

constexpr float cardTop = 72;
constexpr float minimumCardLeft = 340;
constexpr float minimumCardHeight = 260;
constexpr size_t titleLines = 3;
constexpr float rowPitch = 19;
constexpr float summaryPitch = 17;
constexpr Colour cardGround = colourFromBytes(13, 19, 26, 0.94f);
constexpr Colour playingRow = colourFromBytes(201, 161, 91, 0.14f);
constexpr Colour hoveredRow = colourFromBytes(226, 232, 228, 0.05f);
constexpr Colour trackText = colourFromBytes(230, 232, 227, 0.82f);
constexpr Colour summaryText = colourFromBytes(230, 232, 227, 0.88f);
const char* const monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The leading decimal digits of text[from, from + length) as a number; 0 when there are none.
int leadingNumber(const std::string& text, size_t from, size_t length)
{
    int value = 0;
    for (size_t i = from; i < from + length && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

struct Card
{
    PanelState& s;
    const PanelModel& m;
    PanelActions& actions;
    float x0, x1, cw2, y, limit;
};

void drawHead(Card& c, float right)
{
    PanelState& s = c.s;
    const Rect closeArea{right - 38, 80, right - 8, 110};
    const bool overClose = closeArea.contains(s.pointerX, s.pointerY);
    s.drawText("×", 7, Rect{right - 38, 86, right - 8, 110}, overClose ? panelText : panelMuted, alignCentre);
    if (s.clicked && overClose) c.actions.closeAlbum = true;
    s.drawText("ALBUM", 2, Rect{c.x0, 90, c.x1, 104}, panelMuted, alignLeading);

    const std::vector<std::string>& lines = s.wrapText(c.m.albumTitle, 16, c.cw2 - 10);
    c.y = 112;
    for (size_t i = 0; i < lines.size() && i < titleLines; ++i) {
        const bool cut = i + 1 == titleLines && lines.size() > titleLines;
        if (cut) s.scratchText.assign(lines[i]).append("…");
        const std::string& text = cut ? s.ellipsize(s.scratchText, 16, c.cw2) : lines[i];
        s.drawText(text, 16, Rect{c.x0, c.y, c.x1, c.y + 34}, panelText, alignLeading);
        c.y += 32;
    }
    if (!c.m.albumArtist.empty()) {
        s.drawText(s.ellipsize(c.m.albumArtist, 7, c.cw2), 7, Rect{c.x0, c.y + 2, c.x1, c.y + 20}, panelGold,
                   alignLeading);
        c.y += 22;
    }
    auto smallLine = [&](const std::string& text, const Colour& colour) {
        s.drawText(s.ellipsize(text, 8, c.cw2), 8, Rect{c.x0, c.y, c.x1, c.y + 16}, colour, alignLeading);
        c.y += 18;
    };
    if (!c.m.albumFacts.empty()) smallLine(c.m.albumFacts, panelMuted);
    s.scratchLine.clear();
    appendReleaseLine(c.m.released, c.m.label, s.scratchLine);
    if (!s.scratchLine.empty()) smallLine(s.scratchLine, panelText);
    if (!c.m.lookupText.empty()) smallLine(c.m.lookupText, panelMuted);
    c.y += 10;
}

void drawPlayButtons(Card& c)
{
    PanelState& s = c.s;
    const float y = c.y;
    if (c.m.albumPlaying) {
        const float half = (c.cw2 - 4) / 2;
        if (s.button("card:next", Rect{c.x0, y, c.x0 + half, y + 28}, "Next track", false, false))
            c.actions.nextTrack = true;
        if (s.button("card:stop", Rect{c.x0 + half + 4, y, c.x1, y + 28}, "Stop", false, false))
            c.actions.stopMusic = true;
    } else {
        const float w = s.measureText("Play album", 10) + 40;
        if (s.button("card:play", Rect{c.x0, y, c.x0 + w, y + 28}, "▶  Play album", false, true)) {
            c.actions.playAlbum = true;
            c.actions.startTrack.clear();
        }
    }
    c.y += 44;
}

void drawTracks(Card& c)
{
    PanelState& s = c.s;
    const PanelModel& m = c.m;
    if (m.tracks.empty()) {
        if (!m.tracksReady) {
            s.drawText("Reading the tracks…", 8, Rect{c.x0, c.y, c.x1, c.y + 16}, panelMuted, alignLeading);
            c.y += 26;
        }
        return;
    }
    const int32_t n = static_cast<int32_t>(std::min<size_t>(m.tracks.size(), INT32_MAX));
    int64_t total = 0;
    for (const Track& track : m.tracks)
        total += std::max<int64_t>(0, track.seconds);
    std::string& heading = s.scratchText;
    heading.assign(std::to_string(n)).append(n == 1 ? " track" : " tracks");
    if (total != 0)
        heading.append(" · ").append(durationText(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX))));
    s.drawText("TRACKS", 2, Rect{c.x0, c.y, c.x1, c.y + 14}, panelMuted, alignLeading);
    s.drawText(heading, 3, Rect{c.x0, c.y - 1, c.x1, c.y + 14}, panelText, alignTrailing);
    const float room = c.limit - c.y;
    c.y += 20;

    const float available = room - 20 - (m.summary.empty() ? 0 : 128);
    const int32_t maxRows = std::max(3, static_cast<int32_t>(std::max(0.0f, available / rowPitch)));
    const int32_t shown = n > maxRows ? maxRows - 1 : n;
    int32_t first = 0;
    if (m.playingIndex >= shown) first = std::min(m.playingIndex - shown / 2, n - shown);
    first = std::max(0, first);
    for (int32_t i = first; i < first + shown && i < n; ++i) {
        const Track& track = m.tracks[static_cast<size_t>(i)];
        const float y = c.y;
        const Rect row{c.x0 - 6, y - 1, c.x1 + 6, y + 18};
        const bool hover = row.contains(s.pointerX, s.pointerY) && !track.file.empty();
        const bool playing = i == m.playingIndex;
        if (playing)
            s.fillRect(row, playingRow);
        else if (hover)
            s.fillRect(row, hoveredRow);
        const Colour colour = playing ? panelGold : hover ? panelText : trackText;
        const std::string length = track.seconds != 0 ? durationText(track.seconds) : std::string();
        const float lw = length.empty() ? 0 : s.measureText(length, 3) + 10;
        s.drawText(std::to_string(i + 1), 3, Rect{c.x0, y + 2, c.x0 + 22, y + 19}, panelMuted, alignTrailing);
        s.drawText(s.ellipsize(track.title, 8, c.cw2 - 32 - lw), 8, Rect{c.x0 + 32, y + 2, c.x1 - lw, y + 19},
                   colour, alignLeading);
        if (!length.empty())
            s.drawText(length, 3, Rect{c.x1 - lw, y + 1, c.x1, y + 19}, panelMuted, alignTrailing);
        if (s.clicked && hover) {
            c.actions.playAlbum = true;
            c.actions.startTrack = track.file;
        }
        c.y += rowPitch;
    }
    if (n > shown) {
        s.scratchText.assign("+ ").append(std::to_string(n - shown)).append(" more");
        s.drawText(s.scratchText, 8, Rect{c.x0 + 32, c.y + 2, c.x1, c.y + 19},
                   panelMuted, alignLeading);
        c.y += rowPitch;
    }
    c.y += 14;
}

// Draws the summary and its attribution; answers the base of the link row.
float drawAbout(Card& c)
{
    PanelState& s = c.s;
    if (c.m.summary.empty()) return c.limit;
    s.drawText("ABOUT", 2, Rect{c.x0, c.y, c.x1, c.y + 14}, panelMuted, alignLeading);
    c.y += 20;
    const std::vector<std::string>& lines = s.wrapText(c.m.summary, 15, c.cw2);
    const float fit = (c.limit - c.y) / summaryPitch;
    const size_t maxLines = fit > 0 ? static_cast<size_t>(std::min(fit, 1000.0f)) : 0;
    const size_t drawn = std::min(lines.size(), maxLines);
    for (size_t i = 0; i < drawn; ++i) {
        const bool cut = i + 1 == drawn && lines.size() > drawn;
        if (cut) s.scratchText.assign(lines[i]).append(" …");
        const std::string& text = cut ? s.ellipsize(s.scratchText, 15, c.cw2) : lines[i];
        s.drawText(text, 15, Rect{c.x0, c.y, c.x1, c.y + 19}, summaryText, alignLeading);
        c.y += summaryPitch;
    }
    s.drawText(interned("Summary from Wikipedia, CC BY-SA"), 8, Rect{c.x0, c.limit + 4, c.x1, c.limit + 18}, panelMuted,
               alignLeading);
    return c.limit + 18;
}

void drawLinks(Card& c, float base)
{
    PanelState& s = c.s;
    float x = c.x0;
    auto link = [&](const std::string& label, const std::string& url) {
        if (url.empty()) return;
        const float w = s.measureText(label, 10) + 22;
        const Rect rect{x, base + 10, x + w, base + 38};
        const bool hover = rect.contains(s.pointerX, s.pointerY) && s.activeId.empty();
        s.fillRect(rect, buttonPlainFill);
        s.strokeRect(rect, hover ? buttonHoverLine : panelLine, 1);
        s.drawText(label, 10, Rect{x, base + 16, x + w, base + 38}, hover ? panelText : panelMuted, alignCentre);
        if (s.clicked && hover) c.actions.url = url;
        x += w + 6;
    };
    link("Wikipedia", c.m.wikipediaUrl);
    link("MusicBrainz", c.m.musicbrainzUrl);
}

} // namespace

void appendReleaseLine(const std::string& released, const std::string& label, std::string& line)
{
    const size_t start = line.size();
    if (!released.empty()) {
        const int month = released.size() >= 7 ? leadingNumber(released, 5, 2) : 0;
        const int day = released.size() >= 10 ? leadingNumber(released, 8, 2) : 0;
        line.append("Released ");
        if (day != 0) line.append(std::to_string(day)).append(" ");
        if (month >= 1 && month <= 12) line.append(monthNames[month - 1]).append(" ");
        line.append(released, 0, wholeCharacterLength(released, 4));
    }
    if (!label.empty()) {
        if (line.size() > start) line.append(" · ");
        line.append(label);
    }
}

void drawAlbumCard(PanelState& state, float width, float height, const PanelModel& model, PanelActions& actions)
{
    if (!model.albumOpen) return;
    PanelState& s = state;
    const float cw = std::clamp(0.27f * width, 300.0f, 400.0f);
    const float right = width - 20, left = right - cw, bottom = height - 84;
    if (left < minimumCardLeft || bottom - cardTop < minimumCardHeight) return;
    s.cardRect = Rect{left, cardTop, right, bottom};
    s.fillRect(s.cardRect, cardGround);
    s.strokeRect(s.cardRect, panelLine, 1);
    if (s.canvas) s.canvas->pushClip(left + 1, cardTop + 1, right - 1, bottom - 1);

    Card c{s, model, actions, left + 22, right - 22, cw - 44, 0, 0};
    drawHead(c, right);
    drawPlayButtons(c);
    const bool links = !model.wikipediaUrl.empty() || !model.musicbrainzUrl.empty();
    const float reserve = (links ? 44.0f : 0.0f) + (model.summary.empty() ? 0.0f : 18.0f);
    c.limit = bottom - 14 - reserve;
    drawTracks(c);
    drawLinks(c, drawAbout(c));
    if (s.canvas) s.canvas->popClip();
}
