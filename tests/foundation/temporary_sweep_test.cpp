// Tests of the background sweep of killed writers' temporary files: each folder given is swept on
// the sweep's thread, a dead writer's files go, a live one's stay, and a folder is swept only once.
#include "foundation/temporary_sweep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ended_process.h"
#include "support/polling.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

TEST(TemporarySweep, RemovesDeadWritersFilesFromEachFolderOnce)
{
    const long ended = endedProcessId();
    ASSERT_GT(ended, 0);
    TempFolder root;
    const std::string folders[] = {root / "settings", root / "cache", root / "collection"};
    for (const std::string& folder : folders) {
        fs::create_directories(folder);
        std::ofstream(folder + "/" + temporaryNameOf("file.txt", ended, 1)) << "half";
    }
    // Live writers: this process, and the first process, which runs as long as the system does.
    const std::string live[] = {temporaryNameOf("mine.txt", getpid(), 2), temporaryNameOf("init.txt", 1, 3)};
    for (const std::string& name : live) root.write("collection/" + name, "being written");
    root.write("collection/file.txt", "whole");

    TemporarySweep sweep;
    EXPECT_TRUE(sweep.idle());
    sweep.sweep("");
    for (const std::string& folder : folders) sweep.sweep(folder);
    sweep.sweep(folders[0]); // named again: still one sweep
    sweep.sweep(root / "missing");
    ASSERT_TRUE(pollUntilDone([&] { return sweep.idle(); }));

    for (const std::string& folder : folders)
        EXPECT_FALSE(fs::exists(folder + "/" + temporaryNameOf("file.txt", ended, 1))) << folder;
    for (const std::string& name : live) EXPECT_TRUE(fs::exists(root / "collection/" + name)) << name;
    EXPECT_TRUE(fs::exists(root / "collection/file.txt"));

    // What appears later in a folder already swept is left for the next run.
    root.write("settings/" + temporaryNameOf("file.txt", ended, 4), "half");
    sweep.sweep(folders[0]);
    ASSERT_TRUE(pollUntilDone([&] { return sweep.idle(); }));
    EXPECT_TRUE(fs::exists(root / "settings/" + temporaryNameOf("file.txt", ended, 4)));
}
