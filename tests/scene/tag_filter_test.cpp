// The tag filter: reading and writing the filter setting, the pass test, the filtered list and
// toggling a value from the panel, with the settings saved into a temporary home.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"
#include "support/temp_home.h"

namespace {

using Choice = std::map<std::string, std::vector<std::string>>;

Choice chosen(const Scene& scene)
{
    return Choice(scene.tagFilter.begin(), scene.tagFilter.end());
}

// Five photos "/pics/<i>.jpg" with their year and camera; photo 4 has no index row.
void addTaggedPhotos(Scene& scene)
{
    const std::vector<std::vector<std::string>> rows = {
        {"2019", "Cam X"}, {"2019", "Cam Y"}, {"2020", "Cam X"}, {"2019", ""}};
    scene.photos.resize(5);
    for (size_t i = 0; i < scene.photos.size(); ++i)
        scene.photos[i].path = "/pics/" + std::to_string(i) + ".jpg";
    scene.photoCount = 5;
    scene.tags.columns = {"year", "camera"};
    scene.tags.groupable = {"year", "camera"};
    for (size_t i = 0; i < rows.size(); ++i)
        scene.tags.rows[std::to_string(i) + ".jpg"] = rows[i];
}

// A temporary home while a test saves settings.
class FilterHome : public SceneHome
{
  protected:
    std::string savedSettings() const { return readWholeFile(home.path + "/config/Nuvra/settings.ini"); }
};

} // namespace

TEST(FilterSetting, ParsesClausesAndSkipsMalformedOnes)
{
    const std::pair<std::string, Choice> cases[] = {
        {"year=2019|2020;camera=Cam X", {{"year", {"2019", "2020"}}, {"camera", {"Cam X"}}}},
        {"year=|2019||;;=x;camera", {{"year", {"2019"}}}},
        {"year=2019;year=2020", {{"year", {"2020"}}}},
        {"year=2019;year=", {{"year", {"2019"}}}},
        {" Genre = Rock ;a=b=c", {{" Genre ", {" Rock "}}, {"a", {"b=c"}}}},
        {"", {}},
        {";;|=;", {}},
    };
    for (const auto& [text, expected] : cases) {
        Scene scene(nullptr, nullptr);
        scene.tagFilter["old"] = {"value"};
        scene.settings.filter = text;
        scene.parseFilterSetting();
        EXPECT_EQ(chosen(scene), expected) << text;
    }
}

TEST(FilterSetting, StoresGroupableColumnsInTheirOrderAndReadsBackTheSame)
{
    Scene scene(nullptr, nullptr);
    scene.tags.groupable = {"year", "camera", "genre"};
    scene.tagFilter = {
        {"camera", {"Cam X"}}, {"year", {"2020", "2019"}}, {"Year", {"2018"}}, {"lens", {"50"}}};
    scene.storeFilterSetting();
    EXPECT_EQ(scene.settings.filter, "year=2020|2019;camera=Cam X");
    scene.parseFilterSetting();
    EXPECT_EQ(chosen(scene), (Choice{{"year", {"2020", "2019"}}, {"camera", {"Cam X"}}}));

    // The separators cannot be stored inside a value.
    scene.tagFilter = {{"genre", {"Rock|Pop"}}};
    scene.storeFilterSetting();
    scene.parseFilterSetting();
    EXPECT_EQ(chosen(scene), (Choice{{"genre", {"Rock", "Pop"}}}));

    scene.tagFilter.clear();
    scene.settings.filter = "stale=1";
    scene.storeFilterSetting();
    EXPECT_EQ(scene.settings.filter, "");
}

TEST(PassesFilter, EveryChosenColumnMustMatchOneOfItsValuesExactly)
{
    Scene scene(nullptr, nullptr);
    addTaggedPhotos(scene);
    EXPECT_TRUE(scene.passesFilter(99, "")); // nothing chosen: everything passes

    scene.settings.filter = "year=2019|2020;camera=Cam X";
    scene.parseFilterSetting();
    const bool expected[] = {true, false, true, false, false};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(scene.passesFilter(i, ""), expected[i]) << i;
    EXPECT_FALSE(scene.passesFilter(-1, ""));
    EXPECT_FALSE(scene.passesFilter(5, ""));
    EXPECT_TRUE(scene.passesFilter(1, "camera"));

    scene.tagFilter = {{"camera", {"cam x"}}};
    EXPECT_FALSE(scene.passesFilter(0, ""));
    // The index lookup folds the column name, so a capitalised column still filters.
    scene.tagFilter = {{"Year", {"2020"}}};
    EXPECT_FALSE(scene.passesFilter(0, ""));
    EXPECT_TRUE(scene.passesFilter(2, ""));
}

TEST(ApplyFilter, ListsPassingPhotosAndFallsBackToEverything)
{
    Scene scene(nullptr, nullptr);
    addTaggedPhotos(scene);
    scene.now = 10;
    scene.tagFilter = {{"year", {"2019"}}};
    scene.applyFilter();
    EXPECT_EQ(scene.filtered, (std::vector<int32_t>{0, 1, 3}));

    // Only photos below both the listed count and the photo list are looked at.
    scene.photoCount = 2;
    scene.applyFilter();
    EXPECT_EQ(scene.filtered, (std::vector<int32_t>{0, 1}));
    scene.photoCount = 5;

    scene.tagFilter = {{"year", {"1999"}}};
    scene.applyFilter();
    EXPECT_TRUE(scene.filtered.empty());
    EXPECT_TRUE(scene.statusText.empty()); // the load is not complete yet
    scene.loadReported = true;
    scene.applyFilter();
    EXPECT_EQ(scene.statusText, "Nothing matches that, so here is everything");
    EXPECT_EQ(scene.statusUntil, 13.0);

    // Without index rows a filter does nothing and says nothing.
    scene.statusText.clear();
    scene.tags.rows.clear();
    scene.tagFilter = {{"year", {"2019"}}};
    scene.filtered = {1};
    scene.applyFilter();
    EXPECT_TRUE(scene.filtered.empty());
    EXPECT_TRUE(scene.statusText.empty());
}

TEST_F(FilterHome, ToggleNarrowsRearrangesUploadsSavesAndToggleBackShowsAll)
{
    RecordingGpuSink sink;
    Scene scene(&sink, nullptr);
    addTaggedPhotos(scene);
    scene.settings.order = "sequence";
    scene.instCount = 6;
    scene.sortedItems = {4, 3};
    scene.now = 100;

    scene.toggleFilterValue("year", "2019");
    EXPECT_EQ(scene.settings.filter, "year=2019");
    EXPECT_EQ(scene.filtered, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_TRUE(scene.sortedItems.empty());
    const float shown[] = {0, 1, 3, 0, 1, 3};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(scene.insts[i].tile.x, shown[i]) << i;
    EXPECT_EQ(sink.calls, std::vector<std::string>{"uploadInstances"});
    EXPECT_EQ(sink.instances.size(), static_cast<size_t>(maxInstances));
    EXPECT_EQ(sink.instances[2].tile.x, 3.0f);
    EXPECT_NE(savedSettings().find("\nfilter=year=2019\n"), std::string::npos);
    EXPECT_EQ(scene.statusText, "3 of 5");
    EXPECT_EQ(scene.statusUntil, 102.0);

    scene.toggleFilterValue("camera", "Cam X");
    EXPECT_EQ(scene.settings.filter, "year=2019;camera=Cam X");
    EXPECT_EQ(scene.filtered, (std::vector<int32_t>{0}));
    EXPECT_EQ(scene.statusText, "1 of 5");

    // Nothing matches: the count is of everything, since everything is shown.
    scene.loadReported = true;
    scene.toggleFilterValue("year", "2019");
    scene.toggleFilterValue("year", "1999");
    EXPECT_TRUE(scene.filtered.empty());
    EXPECT_EQ(scene.statusText, "5 of 5");

    scene.toggleFilterValue("year", "1999");
    scene.toggleFilterValue("camera", "Cam X");
    EXPECT_TRUE(scene.tagFilter.empty());
    EXPECT_EQ(scene.settings.filter, "");
    EXPECT_TRUE(scene.filtered.empty());
    EXPECT_EQ(scene.statusText, "Showing everything again");
    EXPECT_NE(savedSettings().find("\nfilter=\n"), std::string::npos);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(scene.insts[i].tile.x, static_cast<float>(i % 5)) << i;
}

TEST_F(FilterHome, ToggleCountsLargeCollectionsWithGroupedDigits)
{
    Scene scene(nullptr, nullptr);
    scene.photos.resize(8192);
    scene.photoCount = 8192;
    scene.tags.columns = {"year"};
    scene.tags.groupable = {"year"};
    for (size_t i = 0; i < scene.photos.size(); ++i) {
        scene.photos[i].path = "/pics/" + std::to_string(i) + ".jpg";
        scene.tags.rows[std::to_string(i) + ".jpg"] = {i < 1234 ? "2019" : "2020"};
    }
    scene.toggleFilterValue("year", "2019");
    EXPECT_EQ(scene.statusText, "1,234 of 8,192");
}
