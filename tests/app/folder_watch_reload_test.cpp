// Which changes in the photo folder make the App reload, seen through its watch in a temporary
// folder: pictures, the index in any letter case and folders count; the marker, notes do not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/app.h"
#include "app/folder_change.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

class FolderWatchReload : public SceneHome
{
};

TEST_F(FolderWatchReload, OnlyRelevantChangesCount)
{
    const std::string photos = home.path + "/Pictures/Nuvra";
    fs::create_directories(photos + "/Trip");
    fs::create_directories(photos + "/gone.2023");
    fs::create_directories(photos + "/Gone");
    App app;
    app.scene.settings.photoFolder = photos;
    app.startFolderWatch();
    ASSERT_TRUE(app.folderWatch.active());
    ASSERT_FALSE(app.pollFolderWatch());

    const auto write = [&](const std::string& name) { std::ofstream(photos + "/" + name) << "x"; };
    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool relevant;
    };
    const Case cases[] = {
        {"a picture", [&] { write("Trip/a.JPG"); }, true},
        {"the index in capitals", [&] { write("Trip/_NUVRA.CSV"); }, true},
        {"the collection marker", [&] { write("Trip/_nuvra.ini"); }, false},
        {"notes", [&] { write("notes.txt"); }, false},
        {"a new folder", [&] { fs::create_directory(photos + "/Summer"); }, true},
        {"a picture in the folder made after the start", [&] { write("Summer/b.png"); }, true},
        {"a new folder with a dot", [&] { fs::create_directory(photos + "/2024.06"); }, true},
        {"a removed folder with a dot", [&] { fs::remove(photos + "/gone.2023"); }, false},
        {"a removed folder without one", [&] { fs::remove_all(photos + "/Summer"); }, true},
        {"a removed empty folder without one", [&] { fs::remove(photos + "/Gone"); }, true},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(app.pollFolderWatch(), c.relevant) << c.what;
        EXPECT_FALSE(app.pollFolderWatch()) << c.what << ": reported once";
    }
    EXPECT_TRUE(isRelevantFolderChange(photos, FolderChange{{}, false, true})) << "lost changes count";
}

TEST_F(FolderWatchReload, PicturesAddedBehindALinkMadeWhileRunningCount)
{
    const std::string photos = home.path + "/Pictures/Nuvra";
    fs::create_directories(photos + "/Trip");
    TempFolder dropped;
    dropped.write("a.jpg");
    App app;
    app.scene.settings.photoFolder = photos;
    app.startFolderWatch();
    ASSERT_FALSE(app.pollFolderWatch());

    fs::create_directory_symlink(dropped.path, photos + "/Holiday"); // what a dropped folder becomes
    EXPECT_TRUE(app.pollFolderWatch());
    dropped.write("b.jpg");
    EXPECT_TRUE(app.pollFolderWatch());
}

TEST_F(FolderWatchReload, ALinkLoopEndsTheStart)
{
    const std::string photos = home.path + "/Pictures/Nuvra";
    fs::create_directories(photos + "/Trip");
    fs::create_directory_symlink(photos, photos + "/Trip/back");
    fs::create_directory_symlink(photos + "/Trip", photos + "/Trip/self");
    App app;
    app.scene.settings.photoFolder = photos;
    app.startFolderWatch();
    EXPECT_EQ(app.folderWatch.watchedFolders(), 2u);
    std::ofstream(photos + "/Trip/a.jpg") << "x";
    EXPECT_TRUE(app.pollFolderWatch());
}

} // namespace
