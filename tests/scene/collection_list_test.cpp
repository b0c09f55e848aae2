// The collection names as plain data: their order, which names may be offered, the sharing PC's
// prefix, the filter of the recent list, the recent list's text in the open setting, and what an
// index offers for listening.
#include "scene/collection_list.h"
#include "scene/tag_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(CollectionList, OrderFoldsAsciiOnlyAndPutsPrefixesFirst)
{
    struct Case
    {
        std::string a, b;
        bool less;
    };
    const Case cases[] = {
        {"Alpha", "alpha2", true},       // a proper prefix comes first, case aside
        {"alpha2", "beta", true},        //
        {"Beta", "alpha", false},        //
        {"trips", "Trips", false},       // equal under the order: neither comes first
        {"Trips", "trips", false},       //
        {"zebra", "\xC3\x84pfel", true}, // Ä (C3 84) sorts after every ASCII letter
        {"\xC3\xA4", "\xC3\x84", false}, // UTF-8 bytes are not folded: C3 A4 > C3 84
        {"_x", "a", true},               // '_' (0x5F) is below 'a' once 'A'-'Z' are folded
        {"", "a", true},
        {"a", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lessAsciiNoCase(c.a, c.b), c.less) << c.a << " < " << c.b;

    std::vector<std::string> names = {"beta", "\xC3\x84pfel", "Alpha", "alpha2"};
    std::sort(names.begin(), names.end(), lessAsciiNoCase);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha2", "beta", "\xC3\x84pfel"}));
}

TEST(CollectionList, PcPrefixIsSixBytesWithAMiddleDot)
{
    EXPECT_EQ(pcPrefix.size(), 6u);
    EXPECT_TRUE(isPcCollectionName("PC \xC2\xB7 Holiday"));
    EXPECT_TRUE(isPcCollectionName("PC \xC2\xB7 "));
    EXPECT_FALSE(isPcCollectionName("PC \xC2\xB7"));
    EXPECT_FALSE(isPcCollectionName("PC - Holiday"));
    EXPECT_FALSE(isPcCollectionName("pc \xC2\xB7 Holiday"));
}

TEST(CollectionList, NamesWithControlBytesOrBrokenUtf8AreNotOffered)
{
    const std::pair<std::string, bool> cases[] = {
        {"Trips", true},
        {"back\\slash", true},
        {"pipe|name", true},
        {"\xC3\x84pfel", true},
        {"", false},
        {"line\nfeed", false},
        {"carriage\rreturn", false},
        {"tab\tname", false},
        {"delete\x7F", false},
        {std::string("nul\0x", 5), false},
        {"bad\xC3(utf8", false},
    };
    for (const auto& [name, offered] : cases)
        EXPECT_EQ(isOfferableCollectionName(name), offered) << name;
}

TEST(CollectionList, MissingCollectionsLeaveTheRecentList)
{
    std::vector<std::string> recent = {"Trips", "", "Gone", "PC \xC2\xB7 Holiday", "Cats", "Also gone"};
    EXPECT_TRUE(dropMissingCollections(recent, {"Cats", "Trips"}));
    EXPECT_EQ(recent, (std::vector<std::string>{"Trips", "", "PC \xC2\xB7 Holiday", "Cats"}));
    EXPECT_FALSE(dropMissingCollections(recent, {"Cats", "Trips"}));
}

TEST(CollectionList, RecentTextSkipsEmptyPiecesAndRepeats)
{
    const std::vector<std::string> parsed = parseRecentText("Trips||*|Trips|Cats");
    EXPECT_EQ(parsed, (std::vector<std::string>{"Trips", "", "Cats"}));
    EXPECT_EQ(recentText(parsed), "Trips|*|Cats");

    EXPECT_TRUE(parseRecentText("").empty());
    EXPECT_TRUE(parseRecentText("|||").empty());
    EXPECT_EQ(parseRecentText("*"), (std::vector<std::string>{""}));
    EXPECT_EQ(recentText({}), "");
    // No limit when reading: a hand-edited list keeps all its names.
    EXPECT_EQ(parseRecentText("a|b|c|d|e|f|g|h|i|j").size(), 10u);
}

TEST(CollectionList, ListeningNeedsADeviceAndAnAlbumAndSaysWhyNot)
{
    const std::string noAlbums = "Nothing to listen to yet:\nits _nuvra.csv lists no albums";
    const std::string noColumn = "Nothing to listen to:\nits _nuvra.csv has no audio column";
    const std::string noFolder = "Nothing to listen to:\nno album's audio folder is listed";
    struct Case
    {
        const char* what;
        bool device, found, musicMarker;
        std::vector<std::string> columns;
        std::vector<std::string> row; // one row, when not empty
        int32_t albums;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"albums to play", true, true, false, {"audio"}, {"/srv/a"}, 1, ""},
        {"no device", false, true, true, {"city"}, {"Rome"}, 0, ""},
        {"no index, no marker", true, false, false, {}, {}, 0, ""},
        {"empty index", true, true, false, {"audio"}, {}, 0, noAlbums},
        {"marker, index not written yet", true, false, true, {}, {}, 0, noAlbums},
        {"no audio column", true, true, false, {"city"}, {"Rome"}, 0, noColumn},
        {"audio column left empty", true, true, true, {"city", "audio"}, {"Rome", ""}, 0, noFolder},
    };
    for (const Case& c : cases) {
        TagTable tags;
        tags.found = c.found;
        tags.columns = c.columns;
        if (!c.row.empty()) tags.rows["a.jpg"] = c.row;
        EXPECT_EQ(albumsToListenTo(tags), c.albums) << c.what;
        EXPECT_EQ(listenNoticeFor(tags, c.device, c.musicMarker), c.notice) << c.what;
    }
}
