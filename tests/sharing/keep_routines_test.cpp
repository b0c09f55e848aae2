// The keep store's small routines: names and paths from the PC, album ids, sizes and their sums,
// tab-separated lines, and removing a kept tree without following links.
#include "sharing/keep_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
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

TEST(KeepRoutines, SplitTabLinesKeepsOnlyLinesWithATab)
{
    const auto pairs = splitTabLines("12\ta\r\nbad line\n\n34\tb\tc");
    const std::vector<std::pair<std::string, std::string>> expected = {{"12", "a"}, {"34", "b\tc"}};
    EXPECT_EQ(pairs, expected);
    EXPECT_TRUE(splitTabLines("").empty());
}

TEST(KeepRoutines, KeptListLinesReadBackAsTheyWereWritten)
{
    const std::vector<std::pair<std::string, std::string>> entries = {{"a.jpg", "10|133"},
                                                                      {"sub/b.png", "7|-5"}};
    EXPECT_EQ(keptListText(entries), "a.jpg\t10|133\nsub/b.png\t7|-5\n");
    EXPECT_EQ(splitTabLines(keptListText(entries)), entries);
    EXPECT_EQ(keptListText({}), "");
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
