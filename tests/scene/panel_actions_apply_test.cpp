// The Scene's half of the panel's requests: a table of action records in, the Scene's state, its
// status line and the settings file out, applied in the fixed order whatever the clicks' order.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "panel_records/panel_actions.h"
#include "scene/scene.h"
#include "support/temp_home.h"

namespace {

class ApplyPanelActions : public SceneHome
{
  protected:
    std::string saved() const { return readWholeFile(globalSettingsFile()); }
};

struct ActionCase
{
    const char* name;
    std::function<void(Scene&)> setUp;     // the Scene before the record is applied
    std::function<void(PanelActions&)> ask; // what the draw asked for
    const char* status;                     // the status line afterwards
    const char* savedLine;                  // a line the settings file holds afterwards; null: not saved
    std::function<bool(const Scene&)> holds; // the Scene's state afterwards
};

void nothing(Scene&) {}

bool always(const Scene&)
{
    return true;
}

void pcCollection(Scene& scene)
{
    scene.settings.collection = "PC \xC2\xB7 Trip";
}

} // namespace

TEST_F(ApplyPanelActions, AppliesEachRequestInItsFixedOrder)
{
    const ActionCase cases[] = {
        {"nothing asked", nothing, [](PanelActions&) {}, "", nullptr, always},
        {"a shape cell", nothing, [](PanelActions& a) { a.layout = 3; }, "Sphere", "layout=sphere",
         [](const Scene& s) { return s.settings.layout == "sphere"; }},
        {"a shape past the table", nothing, [](PanelActions& a) { a.layout = 12; }, "", nullptr,
         [](const Scene& s) { return s.settings.layout == "cocoon"; }},
        {"group by a column", nothing, [](PanelActions& a) { a.setGroup = true; a.group = "year"; },
         "Grouped by year", "group=year",
         [](const Scene& s) { return s.settings.group == "year" && s.settings.order == "folder"; }},
        {"the group already set", [](Scene& s) { s.settings.group = "year"; },
         [](PanelActions& a) { a.setGroup = true; a.group = "year"; }, "", nullptr,
         [](const Scene& s) { return s.settings.order == "random"; }},
        {"no group while ordered by folder",
         [](Scene& s) { s.settings.group = "year"; s.settings.order = "folder"; },
         [](PanelActions& a) { a.setGroup = true; }, "", "order=folder",
         [](const Scene& s) { return s.settings.group.empty(); }},
        {"show all without a filter", nothing, [](PanelActions& a) { a.clearFacets = true; }, "", nullptr, always},
        // The facet is toggled before the filter is cleared, whichever was clicked first.
        {"a chip and show all", nothing,
         [](PanelActions& a) {
             a.clearFacets = true;
             a.toggleFacet = true;
             a.facetColumn = "year";
             a.facetValue = "2019";
         },
         "Showing everything again", "filter=", [](const Scene& s) { return s.tagFilter.empty(); }},
        // A later status replaces an earlier one: the group's line wins over the shape's.
        {"a group and a shape", nothing,
         [](PanelActions& a) { a.setGroup = true; a.group = "year"; a.layout = 4; }, "Grouped by year",
         "layout=helix", [](const Scene& s) { return s.settings.layout == "helix"; }},
        {"the room without a room", nothing, [](PanelActions& a) { a.toggleRoom = true; }, "", nullptr,
         [](const Scene& s) { return !s.settings.room; }},
        {"the room", [](Scene& s) { s.roomAvailable = true; }, [](PanelActions& a) { a.toggleRoom = true; },
         "Your room", "room=1", [](const Scene& s) { return s.settings.room; }},
        {"keep without a PC", pcCollection, [](PanelActions& a) { a.keepCollection = true; a.sizeMusic = true; },
         "", nullptr, always},
        {"remove on the PC", nothing, [](PanelActions& a) { a.removeKept = true; }, "", nullptr,
         [](const Scene& s) { return s.removeArmedName.empty(); }},
        {"remove arms first", pcCollection, [](PanelActions& a) { a.removeKept = true; },
         "Press Sure? to take Trip off this headset", nullptr,
         [](const Scene& s) { return s.removeArmedName == "Trip" && s.removeArmedUntil == 106; }},
        {"save", nothing, [](PanelActions& a) { a.saveSettings = true; }, "", "count=1000", always},
    };
    for (const ActionCase& c : cases) {
        std::remove(globalSettingsFile().c_str());
        Scene scene(nullptr, nullptr);
        scene.now = 100;
        c.setUp(scene);
        PanelActions actions;
        c.ask(actions);
        scene.applyPanelActions(actions);
        EXPECT_EQ(scene.statusText, c.status) << c.name;
        if (c.savedLine)
            EXPECT_NE(("\n" + saved()).find(std::string("\n") + c.savedLine + "\n"), std::string::npos) << c.name << saved();
        else
            EXPECT_TRUE(saved().empty()) << c.name;
        EXPECT_TRUE(c.holds(scene)) << c.name;
    }
}

TEST_F(ApplyPanelActions, RemovingAKeptCollectionWantsASecondPressWithinSixSeconds)
{
    // The first press is on "PC · Trip" at 100 s; the second comes on the collection open then.
    const struct
    {
        double secondPress;
        const char* collection;
        const char* status;
    } cases[] = {
        {105, "PC \xC2\xB7 Trip", "Taking Trip off this headset"},
        {106, "PC \xC2\xB7 Trip", "Taking Trip off this headset"},
        {107, "PC \xC2\xB7 Trip", "Press Sure? to take Trip off this headset"},
        {105, "PC \xC2\xB7 Beach", "Press Sure? to take Beach off this headset"},
    };
    for (const auto& c : cases) {
        Scene scene(nullptr, nullptr);
        pcCollection(scene);
        PanelActions remove;
        remove.removeKept = true;
        scene.now = 100;
        scene.applyPanelActions(remove);
        scene.settings.collection = c.collection;
        scene.now = c.secondPress;
        scene.applyPanelActions(remove);
        EXPECT_EQ(scene.statusText, c.status) << c.secondPress << " " << c.collection;
    }
}
