// The keep store's queries: everything off while the root is empty, the kept collections listed
// from the device once a root is set.
#include "sharing/keep_store.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sharing/album_list_entry.h"
#include "support/temp_folder.h"

TEST(KeepStore, EmptyRootKeepsEverythingOff)
{
    KeepStore store;
    EXPECT_TRUE(store.root.empty());
    EXPECT_EQ(store.changeCount.load(), 0);
    EXPECT_TRUE(store.keptCollections().empty());
    EXPECT_EQ(store.keptAlbumFolder("D:/Music/Album"), "");
    EXPECT_FALSE(store.status().busy);
}

TEST(KeepStore, EmptyRootIgnoresEveryRequest)
{
    KeepStore store;
    int freeSpaceAsked = 0;
    store.freeSpace = [&](const std::string&, int64_t& bytes) {
        ++freeSpaceAsked;
        bytes = int64_t{1} << 40;
        return true;
    };
    const std::vector<AlbumListEntry> albums = {{"D:/Music/Album", "Album"}};
    store.keepCollection("http://127.0.0.1:9", "Trip");
    store.takeOff("Trip");
    store.measureAlbums("http://127.0.0.1:9", albums, "Music|");
    store.keepMusic("http://127.0.0.1:9", albums);
    EXPECT_FALSE(store.status().busy);
    EXPECT_TRUE(store.jobs.empty());
    EXPECT_FALSE(store.worker.joinable());
    EXPECT_EQ(store.measuredAlbums, -1);
    EXPECT_EQ(store.freeBytes(), 0);
    EXPECT_EQ(freeSpaceAsked, 0);
}

TEST(KeepStore, RefusedPostsLeaveTheStoreIdle)
{
    TempFolder folder;
    KeepStore store;
    store.root = folder.path;
    for (const std::string name : {"", ".", "..", "a/b", "a\\b", "a:b", "a\tb"}) {
        SCOPED_TRACE(name);
        store.keepCollection("http://127.0.0.1:9", name);
        store.takeOff(name);
    }
    store.keepCollection("", "Trip");
    store.measureAlbums("", {}, "key");
    store.keepMusic("", {});
    EXPECT_FALSE(store.status().busy);
    EXPECT_FALSE(store.worker.joinable());
    int32_t albums = 0;
    int64_t bytes = 0;
    EXPECT_FALSE(store.measured("key", albums, bytes));
}

TEST(KeepStore, FreeBytesComeFromTheRootsVolume)
{
    TempFolder folder;
    KeepStore store;
    store.root = folder.path;
    EXPECT_GT(store.freeBytes(), 0);
    store.root = folder / "missing";
    EXPECT_EQ(store.freeBytes(), 0);
}

TEST(KeepStore, ListsTheVisibleFoldersUnderPhotos)
{
    TempFolder folder;
    folder.write("photos/Trips/a.jpg", "x");
    folder.write("photos/Garden/b.jpg", "x");
    folder.write("photos/.hidden/c.jpg", "x");
    folder.write("photos/loose.jpg", "x");
    KeepStore store;
    store.root = folder.path;
    std::vector<std::string> names = store.keptCollections();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Garden", "Trips"}));
    EXPECT_EQ(store.collectionFolder("Trips"), folder.path + "/photos/Trips");
}
