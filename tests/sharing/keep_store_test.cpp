// The keep store's queries: everything off while the root is empty, the kept collections listed
// from the device once a root is set.
#include "sharing/keep_store.h"

#include <gtest/gtest.h>

#include <algorithm>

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
