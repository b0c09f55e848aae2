// The album card against a recording canvas: the window widths that hide it, the title cut to
// three lines, the release line, and the playing track kept in view in a long list.
#include <gtest/gtest.h>

#include <string>

#include "panel/panel_draw_fixture.h"

namespace {

class AlbumCard : public PanelDrawTest
{
  protected:
    AlbumCard()
    {
        state.desktopExtras = true;
        model.albumOpen = true;
        model.albumTitle = "Kind of Blue";
        model.tracksReady = true;
    }

    // The track numbers drawn, in order.
    std::vector<int> trackNumbers() const
    {
        std::vector<int> numbers;
        for (const CanvasCall& call : canvas.calls)
            if (call.operation == "drawText" && call.font == 3 && call.align == 2 && !call.text.empty() &&
                call.text.find_first_not_of("0123456789") == std::string::npos)
                numbers.push_back(std::stoi(call.text));
        return numbers;
    }
};

} // namespace

TEST_F(AlbumCard, ANarrowOrShortWindowShowsNoCard)
{
    const struct
    {
        float width, height;
        float left; // 0: no card
    } cases[] = {
        {700, 800, 380}, {650, 800, 0}, {1280, 800, 1260 - 345.6f}, {1280, 415, 0}, {1280, 416, 1260 - 345.6f},
    };
    for (const auto& c : cases) {
        draw(c.width, c.height);
        EXPECT_NEAR(state.cardRect.x0, c.left, 1e-3) << c.width << " x " << c.height;
        EXPECT_EQ(texts("ALBUM").size(), c.left > 0 ? 1u : 0u) << c.width << " x " << c.height;
    }
}

TEST_F(AlbumCard, ALongTitleShowsThreeLinesTheThirdEndingInAnEllipsis)
{
    // 256 units of content at 6 units per character: about 40 characters per wrapped line.
    model.albumTitle = "The Unbearable Lightness of Being Somewhere Else Entirely Than Here "
                       "With a Title That Keeps On Going Through Line After Line Until "
                       "It Simply Has To Stop Somewhere Near The Fourth Line";
    draw(700, 800);
    std::vector<std::string> lines;
    for (const CanvasCall& call : canvas.calls)
        if (call.operation == "drawText" && call.font == 16) lines.push_back(call.text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(lines[2].size() - 3), "…");
}

TEST_F(AlbumCard, TheReleaseLineReadsDayMonthAndYear)
{
    const struct
    {
        const char* released;
        const char* label;
        const char* line;
    } cases[] = {
        {"1999-03-05", "", "Released 5 Mar 1999"},
        {"1999-03", "", "Released Mar 1999"},
        {"2001", "Blue Note", "Released 2001 · Blue Note"},
        {"2001-07-01", "", "Released 1 Jul 2001"},
        {"", "Blue Note", "Blue Note"},
        {"19é", "", "Released 19é"},
        {"199é-01", "", "Released 199"}, // no digits where the month goes; the year cut before the é
    };
    // The line is appended to what the caller has already written, which does not count as a part.
    for (const auto& c : cases) {
        std::string line = "Card: ";
        appendReleaseLine(c.released, c.label, line);
        EXPECT_EQ(line, std::string("Card: ") + c.line) << c.released;
    }
}

TEST_F(AlbumCard, TheListScrollsToKeepThePlayingTrackInView)
{
    for (int i = 0; i < 40; ++i)
        model.tracks.push_back(Track{"Track " + std::to_string(i + 1), "t" + std::to_string(i + 1) + ".flac", 180});
    model.albumPlaying = true;
    draw(1280, 600);
    const std::vector<int> fromStart = trackNumbers();
    ASSERT_GE(fromStart.size(), 3u);
    const int shown = static_cast<int>(fromStart.size());
    EXPECT_EQ(fromStart.front(), 1);
    EXPECT_EQ(texts("+ " + std::to_string(40 - shown) + " more").size(), 1u);
    EXPECT_EQ(texts("40 tracks · 2:00:00").size(), 1u);

    const struct
    {
        int playing; // 0-based
        int firstShown;
    } cases[] = {
        {29, 29 - shown / 2 + 1},
        {39, 40 - shown + 1}, // never past the last track
    };
    for (const auto& c : cases) {
        model.playingIndex = c.playing;
        draw(1280, 600);
        const std::vector<int> numbers = trackNumbers();
        ASSERT_EQ(static_cast<int>(numbers.size()), shown);
        EXPECT_EQ(numbers.front(), c.firstShown) << c.playing;
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), c.playing + 1), numbers.end());
    }

    // A row press plays from that row's file.
    const Rect row = textBox("Track 30");
    press(row.x0 + 4, row.y0 + 4, 1280, 600);
    EXPECT_TRUE(actions.playAlbum);
    EXPECT_EQ(actions.startTrack, "t30.flac");
}

TEST_F(AlbumCard, PlayAlbumStartsFromTheFirstTrack)
{
    draw();
    const Rect play = textBox("▶  Play album");
    press(play.x0 + 4, play.y0 + 4);
    EXPECT_TRUE(actions.playAlbum);
    EXPECT_EQ(actions.startTrack, "");
}
