// What a killed run left half written, seen from a Scene's start in a private home: every folder the
// program writes through temporary files is swept once per run, on a thread of its own, taking a
// dead writer's files and leaving a live one's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "scene/scene.h"
#include "support/ended_process.h"
#include "support/polling.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

class SceneLeftovers : public SceneHome
{
  protected:
    bool exists(const std::string& relative) const { return fs::exists(home / relative); }
};

} // namespace

TEST_F(SceneLeftovers, StartSweepsEveryFolderWrittenThroughTemporaries)
{
    const long ended = endedProcessId();
    ASSERT_GT(ended, 0);
    // Each folder below the home, with a file the program writes there through a temporary file.
    const struct
    {
        std::string folder;
        std::string target;
    } places[] = {
        {"config/Nuvra", "settings.ini"},
        {"config/Nuvra/collections", "Photos.ini"},
        {"Pictures/Nuvra/_index", "data-pics-0a1b2c3d.csv"},
        {"data/Nuvra/Cache/albums", "0123456789abcdef.txt"},
        {"Pictures/Nuvra", "_nuvra.csv"},                    // All photos
        {"Pictures/Nuvra/Trips", "IMG_0001.jpg"},            // the collection opened at start
        {"Pictures/Nuvra/Albums", "Album 100.png"},          // a collection not opened
        {"Pictures/Nuvra/Films", "_nuvra.ini"},              // another one
        {"Pictures/Nuvra/Pictures of Nuvra", "nuvra-1.png"}, // screenshots
        {"keep/photos/Kept", "IMG_0002.jpg"},                // a collection kept from a sharing PC
    };
    for (const auto& place : places) {
        home.write(place.folder + "/" + temporaryNameOf(place.target, ended), "half");
        home.write(place.folder + "/" + temporaryNameOf(place.target, getpid()), "being written");
    }
    home.write("config/Nuvra/settings.ini", "collection=Trips\n");
    home.write("Pictures/Nuvra/Trips/IMG_0001.jpg", "whole");

    Scene scene(nullptr, nullptr);
    scene.keep.root = home.path + "/keep"; // a device's store; the PC has none
    scene.settings.load();
    scene.start(0.0);
    ASSERT_EQ(scene.settings.collection, "Trips");
    ASSERT_TRUE(pollUntilDone([&] { return scene.temporarySweep.idle(); }));
    for (const auto& place : places) {
        EXPECT_FALSE(exists(place.folder + "/" + temporaryNameOf(place.target, ended))) << place.folder;
        EXPECT_TRUE(exists(place.folder + "/" + temporaryNameOf(place.target, getpid()))) << place.folder;
    }
    EXPECT_TRUE(exists("Pictures/Nuvra/Trips/IMG_0001.jpg"));

    // A reopen (a scheduled reload does one) lists a swept folder no more; a collection folder made
    // since is swept at the next open.
    home.write("Pictures/Nuvra/Albums/" + temporaryNameOf("Album 100.png", ended), "half");
    home.write("Pictures/Nuvra/Later/" + temporaryNameOf("Album 7.png", ended), "half");
    scene.openCollection();
    ASSERT_TRUE(pollUntilDone([&] { return scene.temporarySweep.idle(); }));
    EXPECT_TRUE(exists("Pictures/Nuvra/Albums/" + temporaryNameOf("Album 100.png", ended)));
    EXPECT_FALSE(exists("Pictures/Nuvra/Later/" + temporaryNameOf("Album 7.png", ended)));
}
