// A frame of panel drawing allocates nothing once warmed up: the window panel with its HUD, tabs
// and album card, and the headset panel, drawn again from the same model.
#include <gtest/gtest.h>

#include "panel/panel_drawing.h"
#include "panel_records/canvas2d.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "scene/scene.h"
#include "support/allocation_counter.h"

namespace {

// Draws nothing; measures a fixed width per byte, as cheaply as a canvas with a warm layout cache.
class QuietCanvas : public Canvas2D
{
  public:
    void setView(float, float, float) override {}
    void fillRect(float, float, float, float, const Colour&) override {}
    void strokeRect(float, float, float, float, const Colour&, float) override {}
    void fillRoundRect(float, float, float, float, float, const Colour&) override {}
    void fillEllipse(float, float, float, float, const Colour&) override {}
    void drawText(const std::string&, int32_t, float, float, float, float, const Colour&, int32_t) override {}
    float measureText(const std::string& text, int32_t) override { return 6.0f * static_cast<float>(text.size()); }
    void pushClip(float, float, float, float) override {}
    void popClip() override {}
};

PanelModel busyModel()
{
    PanelModel model;
    model.version = "1.0.82";
    model.countText = "12,345 of yours";
    model.sourceText = "/home/someone/Pictures/Nuvra/A folder with a rather long name indeed";
    model.collections = {"Holiday in the mountains", "Garden", "Music/Jazz records"};
    model.collection = "Garden";
    model.tabs = {"", "Holiday in the mountains", "Garden"};
    model.groupColumns = {"artist", "year"};
    model.group = "year";
    model.aroundValue = "A year long ago and far away";
    model.aroundCount = 12;
    model.facets = {FacetColumn{"artist", {FacetValue{"Somebody with a long name", 40, true}, FacetValue{"B", 3, false}}}};
    model.shownCount = 40;
    model.totalCount = 12345;
    model.playingAlbum = "An album whose name does not fit in one line of the panel";
    model.playingTrack = "A track title that is also rather long";
    model.trackNumber = 2;
    model.trackCount = 9;
    model.headsetBadge = "No VR runtime found. Install and open the Quest Link app.";
    model.statusText = "Grouped by a column with a long name";
    model.statusAlpha = 1;
    model.sharingText = "Lets Nuvra on your Quest show this PC's collections";
    model.albumOpen = true;
    model.albumTitle = "A title long enough to be wrapped onto more than one line of the album card";
    model.albumArtist = "An artist";
    model.albumFacts = "1959 · Jazz · Album";
    model.released = "1959-08-17";
    model.label = "Columbia";
    model.tracksReady = true;
    for (int i = 0; i < 30; ++i)
        model.tracks.push_back(Track{"A track title number " + std::to_string(i), "t" + std::to_string(i), 300});
    model.albumPlaying = true;
    model.playingIndex = 20;
    model.summary = "A summary of the album that goes on for a while, so that it wraps onto several lines.";
    model.wikipediaUrl = "https://en.wikipedia.org/wiki/Album";
    model.linkLabel = "PC over Link";
    return model;
}

} // namespace

TEST(PanelSteadyFrame, DrawingAgainAllocatesNothing)
{
    Scene scene(nullptr, nullptr);
    PanelState window;
    window.desktopExtras = true;
    window.buildShapePreviews();
    scene.headsetPanel.buildShapePreviews();
    QuietCanvas canvas;
    const PanelModel model = busyModel();
    auto frame = [&] {
        PanelActions windowActions;
        drawPanel(window, &canvas, 1600, 1000, 1, scene, model, windowActions);
        PanelActions headsetActions;
        drawPanel(scene.headsetPanel, &canvas, 560, 1040, 2, scene, model, headsetActions);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    CountedAllocations allocations;
    frame();
    EXPECT_EQ(allocations.count(), 0);
}
