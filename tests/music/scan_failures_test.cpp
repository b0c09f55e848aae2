// A scan's record of its failures: which one its status names when it met more than one kind, and
// which of them end the scan.
#include "music/scan_failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "support/temp_home.h"

TEST(ScanFailures, WhatCouldNotBeWrittenIsNamedBeforeWhatCouldNotBeReadAndAGoneSourceBeforeBoth)
{
    TemporaryHome home; // the failures are logged
    // Each step: 'r' a file of the source that could not be read, 'w' one of the collection that could
    // not be written, 'g' the source gone and a file of it that could not be read. A step's file is
    // named by its letter and place ("w1") in the collection "C" or the source "S".
    const struct
    {
        std::string steps;
        std::string message; // its path given within the test's folder
        int reads;
        int writes;
    } cases[] = {
        {"rr", "Couldn't read |S/r0 and 1 more", 2, 0},
        {"rw", "Couldn't write |C/w1", 1, 1},
        {"wrr", "Couldn't write |C/w0", 2, 1},
        {"rwrw", "Couldn't write |C/w1 and 1 more", 2, 2},
        {"wg", "Couldn't reach |S", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        TempFolder folder;
        const std::string source = folder / "S", collection = folder / "C";
        std::filesystem::create_directories(source);
        ScanFailures failures("Music");
        failures.begin(source);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const std::string name = c.steps.substr(i, 1) + std::to_string(i);
            if (c.steps[i] == 'w') {
                failures.recordWrite(collection + "/" + name);
                continue;
            }
            if (c.steps[i] == 'g') std::filesystem::rename(source, folder / "away");
            failures.record(source + "/" + name);
        }
        std::string expected = c.message;
        expected.replace(expected.find('|'), 1, folder.path + "/");
        EXPECT_EQ(failures.message(), expected);
        EXPECT_EQ(failures.count(), c.reads);
        EXPECT_EQ(failures.writeCount(), c.writes);
        // What cannot be read of a source still there leaves the rest of it worth scanning.
        EXPECT_EQ(failures.stopsTheScan(), c.writes > 0 || c.steps.find('g') != std::string::npos);
    }
}
