// The keep store's small routines: names and paths from the PC, album ids, sizes and their sums,
// tab-separated lines, and removing a kept tree without following links.
#include "sharing/keep_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "support/temp_folder.h"

namespace {

constexpr int64_t largest = std::numeric_limits<int64_t>::max();

TEST(KeepRoutines, SafeNamesAreSingleVisibleFolderNames)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Holiday 2023", true}, {"Trip", true},       {".config", true},    {"", false},
        {".", false},           {"..", false},        {"a/b", false},       {"a\\b", false},
        {"C:", false},          {"tab\there", false}, {"line\nend", false},
    };
    for (const auto& [name, safe] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(isSafeName(name), safe);
    }
}

// Each line with a TAB as (before, after, where the line begins).
using TabLine = std::tuple<std::string, std::string, std::size_t>;
std::vector<TabLine> tabLines(std::string_view text)
{
    std::vector<TabLine> lines;
    forEachTabLine(text, [&](std::string_view before, std::string_view after, std::size_t at) {
        lines.emplace_back(before, after, at);
    });
    return lines;
}

TEST(KeepRoutines, TabLinesKeepOnlyLinesWithATab)
{
    const std::vector<TabLine> expected = {{"12", "a", 0}, {"34", "b\tc", 16}};
    EXPECT_EQ(tabLines("12\ta\r\nbad line\n\n34\tb\tc"), expected);
    EXPECT_TRUE(tabLines("").empty());

    // Read one at a time, a line without a TAB still tells where the next one begins.
    std::size_t next = 0;
    std::string_view before, after;
    EXPECT_FALSE(tabLineAt("bad line\n34\tb", 0, next, before, after));
    EXPECT_EQ(next, 9u);
}

TEST(KeepRoutines, KeptListLinesReadBackAsTheyWereWritten)
{
    std::string text;
    appendKeptLine(text, "a.jpg", "10|133");
    appendKeptLine(text, "sub/b.png", "7|-5");
    EXPECT_EQ(text, "a.jpg\t10|133\nsub/b.png\t7|-5\n");
    const std::vector<TabLine> expected = {{"a.jpg", "10|133", 0}, {"sub/b.png", "7|-5", 13}};
    EXPECT_EQ(tabLines(text), expected);
}

TEST(KeepRoutines, SizesAndIds)
{
    EXPECT_EQ(formatGigabytes(0), "0.0 GB");
    EXPECT_EQ(formatGigabytes(int64_t{1} << 32), "4.0 GB");
    EXPECT_EQ(formatGigabytes(int64_t{1} << 29), "0.5 GB");
    EXPECT_EQ(keptAlbumId("D:\\Music\\Abba\\Gold"), keptAlbumId("d:\\music\\abba\\gold"));
    EXPECT_EQ(keptAlbumId("D:\\Music\\Abba\\Gold").size(), 16u);
    EXPECT_NE(keptAlbumId("D:\\Music\\Abba\\Gold"), keptAlbumId("D:\\Music\\Abba\\Arrival"));
    // The empty text hashes to the start value itself.
    EXPECT_EQ(keptAlbumId(""), "14650fb0739d0383");
}

TEST(KeepRoutines, ListedSizesReadLeadingDigitsAndSumWithoutWrapping)
{
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"1234", 1234},
        {"12x", 12},
        {"", 0},
        {"abc", 0},
        {"-5", 0},
        {" 7", 0},
        {"9223372036854775807", largest},
        {"99999999999999999999999", largest},
    };
    for (const auto& [text, size] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(listedSize(text), size);
    }
    EXPECT_EQ(addSizes(2, 3), 5);
    EXPECT_EQ(addSizes(largest - 1, 2), largest);
    EXPECT_EQ(addSizes(largest, largest), largest);
}

TEST(KeepRoutines, RemoveTreeDeletesLinksAsLinksAndNothingOutside)
{
    TempFolder store, outside;
    const std::string kept = store / "photos/Trip";
    store.write("photos/Trip/a.jpg");
    store.write("photos/Trip/sub/b.jpg");
    store.write("photos/Trip/.thumbs");
    const std::string secret = outside.write("folder/secret.jpg");
    const std::string lone = outside.write("lone.jpg");
    std::filesystem::create_directory_symlink(outside / "folder", kept + "/sub/linked");
    std::filesystem::create_symlink(lone, kept + "/lone.jpg");
    EXPECT_TRUE(removeTree(kept));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(kept)));
    EXPECT_EQ(readWholeFile(secret), "x");
    EXPECT_EQ(readWholeFile(lone), "x");

    // A kept folder that is itself a link goes as the link.
    std::filesystem::create_directory_symlink(outside / "folder", kept);
    EXPECT_TRUE(removeTree(kept));
    EXPECT_EQ(readWholeFile(secret), "x");

    // A hidden subfolder is not visited, so its folder stays.
    store.write("photos/Other/.hidden/c.jpg");
    EXPECT_FALSE(removeTree(store / "photos/Other"));
    EXPECT_EQ(readWholeFile(store / "photos/Other/.hidden/c.jpg"), "x");
}

} // namespace
