// Tests of the inotify tree watch in a temporary folder: changes anywhere below the root, folders and
// links made or moved in after the start, folders moved out and links removed, links that loop.
#include "platform/folder_watch.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

bool reports(const std::vector<FolderChange>& changes, const std::string& relativePath)
{
    return std::any_of(changes.begin(), changes.end(),
                       [&](const FolderChange& change) { return change.relativePath == relativePath; });
}

TEST(FolderWatch, SeesChangesInFoldersMadeOrMovedInAfterTheStart)
{
    TempFolder root;
    TempFolder outside;
    root.write("trip/a.jpg");
    outside.write("summer/deep/beach.jpg");
    FolderWatch watch;
    ASSERT_TRUE(watch.start(root.path));
    EXPECT_EQ(watch.watchedFolders(), 2u);
    EXPECT_TRUE(watch.poll().empty());

    root.write("trip/b.jpg");
    fs::create_directory(root / "later");
    fs::rename(outside / "summer", root / "summer");
    std::vector<FolderChange> changes = watch.poll();
    EXPECT_TRUE(reports(changes, "trip/b.jpg"));
    ASSERT_TRUE(reports(changes, "later"));
    EXPECT_TRUE(reports(changes, "summer"));
    EXPECT_EQ(watch.watchedFolders(), 5u); // root, trip, later, summer, summer/deep

    root.write("later/c.jpg");
    root.write("summer/deep/d.jpg");
    changes = watch.poll();
    EXPECT_TRUE(reports(changes, "later/c.jpg"));
    EXPECT_TRUE(reports(changes, "summer/deep/d.jpg"));
}

TEST(FolderWatch, DropsFoldersMovedOutOfTheTree)
{
    TempFolder root;
    TempFolder outside;
    root.write("trip/inner/a.jpg");
    FolderWatch watch;
    ASSERT_TRUE(watch.start(root.path));
    ASSERT_EQ(watch.watchedFolders(), 3u);

    fs::rename(root / "trip", outside / "trip");
    EXPECT_TRUE(reports(watch.poll(), "trip"));
    EXPECT_EQ(watch.watchedFolders(), 1u);
    outside.write("trip/inner/b.jpg");
    EXPECT_TRUE(watch.poll().empty());
}

TEST(FolderWatch, FollowsLinksWatchingEachFolderOnce)
{
    TempFolder root;
    TempFolder linked;
    root.write("trip/a.jpg");
    linked.write("b.jpg");
    fs::create_directory_symlink(linked.path, root / "linked");
    fs::create_directory_symlink(root.path, root / "trip/loop"); // leads back to the root
    fs::create_directory_symlink(root / "trip", root / "again"); // a second way to one folder
    FolderWatch watch;
    ASSERT_TRUE(watch.start(root.path));
    EXPECT_EQ(watch.watchedFolders(), 3u); // root, trip, the linked folder

    linked.write("c.jpg");
    EXPECT_TRUE(reports(watch.poll(), "linked/c.jpg"));
}

TEST(FolderWatch, FollowsLinksMadeOrMovedInAfterTheStartAndDropsThemWithTheLink)
{
    TempFolder root;
    TempFolder outside;
    root.write("trip/a.jpg");
    outside.write("summer/deep/a.jpg");
    outside.write("winter/a.jpg");
    FolderWatch watch;
    ASSERT_TRUE(watch.start(root.path));
    ASSERT_EQ(watch.watchedFolders(), 2u);

    fs::create_directory_symlink(outside / "summer", root / "summer");
    fs::create_directory_symlink(outside / "winter", outside / "winter link");
    fs::rename(outside / "winter link", root / "winter");
    fs::create_directory_symlink(root.path, root / "trip/loop");      // leads back to the root
    fs::create_directory_symlink(outside / "summer", root / "again"); // a second way to one folder
    std::vector<FolderChange> changes = watch.poll();
    EXPECT_TRUE(reports(changes, "summer"));
    EXPECT_TRUE(reports(changes, "winter"));
    EXPECT_EQ(watch.watchedFolders(), 5u); // root, trip, summer, summer/deep, winter

    outside.write("summer/deep/b.jpg");
    outside.write("winter/b.jpg");
    changes = watch.poll();
    EXPECT_TRUE(reports(changes, "summer/deep/b.jpg"));
    EXPECT_TRUE(reports(changes, "winter/b.jpg"));

    // With its first link gone the folder is still reached through the second.
    fs::remove(root / "summer");
    fs::remove(root / "winter");
    EXPECT_TRUE(reports(watch.poll(), "summer"));
    EXPECT_EQ(watch.watchedFolders(), 4u); // root, trip, again, again/deep
    outside.write("summer/deep/c.jpg");
    outside.write("winter/c.jpg");
    changes = watch.poll();
    EXPECT_TRUE(reports(changes, "again/deep/c.jpg"));
    EXPECT_FALSE(reports(changes, "winter/c.jpg"));
}

TEST(FolderWatch, AFolderThatCannotBeWatchedGivesNoWatch)
{
    TempFolder root;
    FolderWatch watch;
    EXPECT_FALSE(watch.start(root / "missing"));
    EXPECT_FALSE(watch.active());
    EXPECT_TRUE(watch.poll().empty());
}

} // namespace
