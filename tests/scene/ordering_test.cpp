// Which photo each instance shows: the shuffle, echo, sorted and sequence orders, the sort keys,
// the cached sorted list with its group counts, the aspect written beside the index, and facetLess.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/facet_order.h"
#include "scene/scene.h"

namespace {

// count photos named "/pics/<i>.jpg" with caption "<i>", all listed.
void addPhotos(Scene& scene, int32_t count)
{
    scene.photos.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        scene.photos[static_cast<size_t>(i)].path = "/pics/" + std::to_string(i) + ".jpg";
        scene.photos[static_cast<size_t>(i)].caption = std::to_string(i);
    }
    scene.photoCount = count;
}

// The photo index each of the first n instances shows after arranging n.
std::vector<int32_t> arranged(Scene& scene, int32_t n)
{
    scene.arrange(n);
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < n; ++i)
        shown.push_back(static_cast<int32_t>(scene.insts[static_cast<size_t>(i)].tile.x));
    return shown;
}

} // namespace

TEST(Arrange, SeedOneShufflesFivePhotosOverTenInstances)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 5);
    scene.settings.order = "random";
    scene.settings.seed = 1;
    EXPECT_EQ(arranged(scene, 10), (std::vector<int32_t>{4, 0, 1, 3, 2, 4, 3, 1, 0, 2}));
}

TEST(Arrange, ShuffleBlocksArePermutationsThatNeverRepeatAcrossASeam)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 5);
    scene.settings.order = "random";
    for (int32_t seed : {1, 2, 77, 99999}) {
        scene.settings.seed = seed;
        const std::vector<int32_t> shown = arranged(scene, 1000);
        for (size_t block = 0; block < shown.size(); block += 5) {
            std::vector<int32_t> part(shown.begin() + block, shown.begin() + block + 5);
            std::sort(part.begin(), part.end());
            EXPECT_EQ(part, (std::vector<int32_t>{0, 1, 2, 3, 4})) << seed << " block " << block;
            if (block > 0) {
                EXPECT_NE(shown[block], shown[block - 1]) << seed << " block " << block;
            }
        }
    }
}

TEST(Arrange, EchoRepeatsTheFirstSixItemsOfTheList)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 20);
    scene.settings.order = "echo";
    scene.settings.seed = 1;
    // The filtered list is the item list, so the choice indexes it, not the photo list.
    scene.filtered = {10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(arranged(scene, 6), (std::vector<int32_t>{12, 11, 12, 10, 15, 15}));

    scene.filtered.clear();
    for (int32_t i : arranged(scene, 2000))
        EXPECT_LT(i, 6);
    scene.filtered = {3, 7, 9};
    std::vector<int32_t> shown = arranged(scene, 2000);
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 7, 9}));
}

TEST(Arrange, SortedOrdersSpreadEachItemOverNeighbouringInstances)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 10);
    // Captions in reverse, so the name order is 9, 8, ..., 0.
    for (int32_t i = 0; i < 10; ++i)
        scene.photos[static_cast<size_t>(i)].caption = std::string(1, static_cast<char>('j' - i));
    scene.settings.order = "name";
    EXPECT_EQ(arranged(scene, 3), (std::vector<int32_t>{9, 6, 3}));

    scene.filtered = {1, 2, 3, 4, 5};
    const std::vector<int32_t> shown = arranged(scene, 1000);
    for (int32_t i = 0; i < 1000; ++i)
        EXPECT_EQ(shown[static_cast<size_t>(i)], 5 - i / 200) << i;
}

TEST(Arrange, SequenceAndUnknownOrdersCycleThroughTheList)
{
    for (const char* order : {"sequence", "Random", "", "bogus"}) {
        Scene scene(nullptr, nullptr);
        addPhotos(scene, 10);
        scene.settings.order = order;
        EXPECT_EQ(arranged(scene, 3), (std::vector<int32_t>{0, 1, 2})) << order;
        scene.filtered = {2, 4, 6, 8, 9};
        const std::vector<int32_t> shown = arranged(scene, 1000);
        for (int32_t i = 0; i < 1000; ++i)
            ASSERT_EQ(shown[static_cast<size_t>(i)], scene.filtered[static_cast<size_t>(i % 5)])
                << order << i;
    }
}

TEST(Arrange, OneItemFillsEveryInstanceInEveryOrder)
{
    for (const char* order : {"random", "bands", "name", "date", "folder", "sequence", "echo"}) {
        for (int32_t photos : {0, 1}) {
            Scene scene(nullptr, nullptr);
            addPhotos(scene, photos);
            scene.settings.order = order;
            scene.insts[50].tile.x = 7; // beyond n: left alone
            EXPECT_EQ(arranged(scene, 50), std::vector<int32_t>(50, 0)) << order;
            EXPECT_EQ(scene.insts[49].tile.y, 1.0f);
            EXPECT_EQ(scene.insts[50].tile.x, 7.0f);
        }
    }
}

TEST(Arrange, WhenTakenPutsDatesInOrderAndUndatedLastByName)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 4);
    scene.photos[2].caption = "Zebra";
    scene.photos[3].caption = "apple";
    scene.tags.columns = {"taken"};
    scene.tags.rows["0.jpg"] = {"2019:05:04 12:00:00"};
    scene.tags.rows["1.jpg"] = {"2018:01:01 00:00:00"};
    scene.tags.rows["2.jpg"] = {""};
    scene.settings.order = "date";
    EXPECT_EQ(arranged(scene, 4), (std::vector<int32_t>{1, 0, 3, 2}));
    EXPECT_EQ(scene.dateKey(2), "~zebra");
    EXPECT_EQ(scene.dateKey(4), "~");
}

TEST(Arrange, FolderOrderKeepsEachFolderTogetherAndSortsByNameWithin)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 4);
    scene.photos[0].path = "C:\\Pics\\b\\x.jpg";
    scene.photos[1].path = "C:\\Pics\\a b\\y.jpg";
    scene.photos[2].path = "C:\\Pics\\a\\z.jpg";
    scene.photos[3].path = "C:\\Pics\\a\\w.jpg";
    scene.photos[2].caption = "B";
    scene.photos[3].caption = "a";
    scene.settings.order = "folder";
    EXPECT_EQ(scene.folderKey(0), "c:\\pics\\b");
    EXPECT_EQ(scene.folderKey(1), "c:\\pics\\a b");
    EXPECT_EQ(arranged(scene, 4), (std::vector<int32_t>{3, 2, 1, 0}));
}

TEST(SortKeys, TitleBeforeCaptionAndGroupColumnBeforeFolder)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 2);
    scene.photos[0].path = "/Music/Rock/Album.JPG";
    scene.photos[0].caption = "Album";
    scene.photos[1].path = "NoFolder.jpg";
    scene.photos[1].caption = "NoFolder";
    scene.tags.columns = {"title", "genre"};
    scene.tags.rows["album.jpg"] = {"Blue Train", "Jazz"};

    EXPECT_EQ(scene.nameKey(0), "blue train");
    EXPECT_EQ(scene.nameKey(1), "nofolder");
    EXPECT_EQ(scene.nameKey(-1), "");
    EXPECT_EQ(scene.folderKey(0), "/music/rock");
    EXPECT_EQ(scene.folderKey(1), "");
    scene.settings.group = "genre";
    EXPECT_EQ(scene.folderKey(0), "jazz");
    EXPECT_EQ(scene.folderKey(1), "");
    EXPECT_EQ(scene.folderKey(2), "");
}

TEST(Arrange, ColourBandsSortByKeyKeepingTiesInListOrder)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 5);
    const float keys[] = {0.5f, 0.1f, 0.5f, 0.0f, 0.1f};
    for (size_t i = 0; i < 5; ++i)
        scene.photos[i].colourKey = keys[i];
    scene.settings.order = "bands";
    // Index 7 lies outside the photos and counts as key 0, behind 3 which comes first in the list.
    scene.filtered = {0, 1, 2, 3, 4, 7};
    EXPECT_EQ(arranged(scene, 6), (std::vector<int32_t>{3, 7, 1, 4, 0, 2}));
}

TEST(Arrange, WritesTheAspectOnlyWhenItIsKnownAndPositive)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 4);
    scene.photos[0].aspect = 1.5f;
    scene.photos[1].aspect = 0.0f;
    scene.photos[2].aspect = -2.0f;
    scene.photos[3].aspect = 0.25f;
    scene.settings.order = "sequence";
    scene.filtered = {0, 1, 2, 3, 9};
    scene.arrange(5);
    const float expected[] = {1.5f, 1.0f, 1.0f, 0.25f, 1.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(scene.insts[i].tile.y, expected[i]) << i;
}

TEST(Arrange, RequestsBeyondTheInstanceBlockFillOnlyTheBlock)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 3);
    scene.settings.order = "random";
    scene.arrange(maxInstances + 5000);
    scene.arrange(-4);
    EXPECT_EQ(scene.insts.size(), static_cast<size_t>(maxInstances));
    EXPECT_LT(scene.insts[maxInstances - 1].tile.x, 3.0f);
}

TEST(Arrange, SortedListIsReusedUnderItsKeyAndGroupsAreCounted)
{
    Scene scene(nullptr, nullptr);
    addPhotos(scene, 4);
    scene.tags.columns = {"genre"};
    scene.tags.rows["0.jpg"] = {"Jazz"};
    scene.tags.rows["1.jpg"] = {"Rock"};
    scene.tags.rows["2.jpg"] = {"Jazz"};
    scene.settings.order = "name";
    scene.settings.group = "genre";
    scene.arrange(0); // nothing to fill, but the list and the counts are made
    EXPECT_EQ(scene.sortedKey, "name|genre|");
    EXPECT_EQ(scene.sortedItems, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(scene.groupCounts, (std::unordered_map<std::string, int32_t>{{"Jazz", 2}, {"Rock", 1}}));

    // New captions alone do not rebuild: the caller empties the list when the photos change.
    scene.photos[0].caption = "z";
    EXPECT_EQ(arranged(scene, 4), (std::vector<int32_t>{0, 1, 2, 3}));
    scene.sortedItems.clear();
    EXPECT_EQ(arranged(scene, 4), (std::vector<int32_t>{1, 2, 3, 0}));

    // Orders without a sorted list leave list and counts as they were.
    scene.settings.order = "random";
    scene.settings.group = "";
    scene.arrange(4);
    EXPECT_EQ(scene.sortedKey, "name|genre|");
    EXPECT_EQ(scene.groupCounts.size(), 2u);

    // A change of the key rebuilds; an empty group counts nothing.
    scene.settings.order = "name";
    scene.settings.filter = "genre=Jazz";
    scene.filtered = {0, 2};
    EXPECT_EQ(arranged(scene, 2), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(scene.sortedKey, "name||genre=Jazz");
    EXPECT_TRUE(scene.groupCounts.empty());
}

TEST(Arrange, SameSettingsGiveTheSameChoiceAndTheSeedMovesOnlyShuffleAndEcho)
{
    for (const char* order : {"random", "echo", "name"}) {
        Scene scene(nullptr, nullptr);
        addPhotos(scene, 40);
        scene.settings.order = order;
        scene.settings.seed = 1;
        const std::vector<int32_t> first = arranged(scene, 500);
        EXPECT_EQ(arranged(scene, 500), first) << order;
        scene.settings.seed = 2;
        const bool seeded = std::string(order) != "name";
        EXPECT_EQ(arranged(scene, 500) != first, seeded) << order;
    }
}

TEST(FacetLess, MostCommonFirstThenValueIgnoringAsciiCase)
{
    std::vector<FacetValue> values = {{"Rock", 3}, {"jazz", 5}, {"Blues", 3}};
    std::sort(values.begin(), values.end(), facetLess);
    EXPECT_EQ(values[0].value, "jazz");
    EXPECT_EQ(values[1].value, "Blues");
    EXPECT_EQ(values[2].value, "Rock");

    const FacetValue rock{"rock", 2}, rockCapital{"ROCK", 2}, rocks{"Rocks", 2}, accented{"\xC3\xA9", 2};
    EXPECT_FALSE(facetLess(rock, rockCapital));
    EXPECT_FALSE(facetLess(rockCapital, rock));
    EXPECT_TRUE(facetLess(rockCapital, rocks)); // a proper prefix first
    EXPECT_TRUE(facetLess(rocks, accented));    // bytes compare unsigned
}
