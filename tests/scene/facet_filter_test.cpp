// The filter facets: counts under the other columns' filters, chosen values kept visible, a stable
// order for values that differ only in case, and the once-a-second recomputation while loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/scene.h"

namespace {

// Six photos "/music/<i>.jpg" with a genre and a year; two genres differ only in case.
void addAlbums(Scene& scene)
{
    const std::vector<std::vector<std::string>> rows = {{"Rock", "2019"}, {"Rock", "2020"}, {"Jazz", "2019"},
                                                        {"jazz", "2019"}, {"Blues", ""},    {"", "2020"}};
    scene.photos.resize(rows.size());
    scene.tags.columns = {"genre", "year"};
    scene.tags.groupable = {"genre", "year"};
    scene.tags.path = "/music/_nuvra.csv";
    for (size_t i = 0; i < rows.size(); ++i) {
        scene.photos[i].path = "/music/" + std::to_string(i) + ".jpg";
        scene.tags.rows[std::to_string(i) + ".jpg"] = rows[i];
    }
    scene.photoCount = static_cast<int32_t>(rows.size());
    scene.loadReported = true;
}

// The facets as one line: "genre: Rock 2*, Blues 1 | year: 2019 3", a star marking a chosen value.
std::string describe(const std::vector<FacetColumn>& facets)
{
    std::string text;
    for (const FacetColumn& column : facets) {
        if (!text.empty()) text += " | ";
        text += column.column + ":";
        for (size_t i = 0; i < column.values.size(); ++i) {
            const FacetValue& v = column.values[i];
            text += (i ? ", " : " ") + v.value + " " + std::to_string(v.count) + (v.selected ? "*" : "");
        }
    }
    return text;
}

} // namespace

TEST(FilterFacets, CountEachColumnUnderTheOtherColumnsFilters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "genre: Rock 2, Blues 1, Jazz 1, jazz 1 | year: 2019 3, 2020 2"},
        {"genre=Rock", "genre: Rock 2*, Blues 1, Jazz 1, jazz 1 | year: 2019 1, 2020 1"},
        {"genre=Rock;year=2019", "genre: Jazz 1, jazz 1, Rock 1* | year: 2019 1*, 2020 1"},
        {"genre=Polka", "genre: Rock 2, Blues 1, Jazz 1, jazz 1, Polka 0*"},
        {"camera=X", "genre: Rock 2, Blues 1, Jazz 1, jazz 1 | year: 2019 3, 2020 2"},
    };
    for (const auto& [filter, expected] : cases) {
        Scene scene(nullptr, nullptr);
        addAlbums(scene);
        scene.settings.filter = filter;
        scene.parseFilterSetting();
        EXPECT_EQ(describe(scene.filterFacets()), expected) << filter;
    }
}

TEST(FilterFacets, ShowEightValuesAndEveryChosenOneAfterThem)
{
    Scene scene(nullptr, nullptr);
    scene.tags.columns = {"artist"};
    scene.tags.groupable = {"artist"};
    // Artist i has 12 - i photos, so the order by count is a0 .. a11.
    for (int artist = 0; artist < 12; ++artist)
        for (int copy = 0; copy < 12 - artist; ++copy) {
            const std::string file = std::to_string(scene.photos.size()) + ".jpg";
            scene.photos.emplace_back();
            scene.photos.back().path = "/p/" + file;
            scene.tags.rows[file] = {"a" + std::to_string(artist)};
        }
    scene.photoCount = static_cast<int32_t>(scene.photos.size());
    scene.loadReported = true;
    scene.settings.filter = "artist=a9";
    scene.parseFilterSetting();
    EXPECT_EQ(describe(scene.filterFacets()),
              "artist: a0 12, a1 11, a2 10, a3 9, a4 8, a5 7, a6 6, a7 5, a9 3*");
}

TEST(FilterFacets, NoRowsOrNoPhotosGiveNoColumns)
{
    Scene scene(nullptr, nullptr);
    addAlbums(scene);
    scene.tags.rows.clear();
    EXPECT_TRUE(scene.filterFacets().empty());
    Scene empty(nullptr, nullptr);
    addAlbums(empty);
    empty.photoCount = 0;
    EXPECT_TRUE(empty.filterFacets().empty());
}

TEST(FilterFacets, WhileLoadingRecomputeAtMostOncePerSecond)
{
    Scene scene(nullptr, nullptr);
    addAlbums(scene);
    scene.loadReported = false;
    scene.photoCount = 5; // the sixth photo has not arrived yet
    scene.now = 10.0;
    const std::string first = describe(scene.filterFacets());
    EXPECT_EQ(first, "genre: Rock 2, Blues 1, Jazz 1, jazz 1 | year: 2019 3, 2020 1");

    scene.photoCount = 6;
    const struct
    {
        double now;
        bool complete;
        std::string year;
    } steps[] = {
        {10.5, false, "2020 1"}, // throttled: the old rows stay
        {11.0, false, "2020 2"}, // a second later the new photo counts
    };
    for (const auto& step : steps) {
        scene.now = step.now;
        scene.loadReported = step.complete;
        EXPECT_NE(describe(scene.filterFacets()).find(step.year), std::string::npos) << step.now;
    }

    // Once the load is complete every change of inputs shows at once.
    scene.loadReported = true;
    scene.now = 11.1;
    scene.settings.filter = "genre=Rock";
    scene.parseFilterSetting();
    EXPECT_EQ(describe(scene.filterFacets()), "genre: Rock 2*, Blues 1, Jazz 1, jazz 1 | year: 2019 1, 2020 1");
}
