// A scan whose collection lies on a drive that cannot take what it writes: one that fills up on the
// way, and one that is read-only. Shared by the album and the film scanner tests, whose scanners
// start, run and report alike. Each runs in a child with a drive of its own (support/own_drive.h),
// as the user file permissions hold back; the collection's folder is the drive.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "music/scan_marker.h"
#include "support/filed_collection.h"
#include "support/own_drive.h"
#include "support/polling.h"
#include "support/resumed_scan.h"
#include "support/unprivileged_child.h"

// On a drive of kib KiB, whose room runs out during the scan: nothing is filed but rows an
// undisturbed scan files, and pictures it files too (left without their row when the index could
// not be written either, and taken up again later); no item is counted or listed as without art;
// the scan ends cut short with "Couldn't write " and a path of the collection (which one depends on
// the order the workers wrote in), and its mark stays. With indexFits, the index found room at the
// end and holds every row the scan added. With room again, the next start ends as an undisturbed scan.
template <typename Scanner>
int scanOnAFillingDrive(const std::string& collection, const std::function<bool()>& writeMarker,
                        const FiledCollection& undisturbed, int kib, bool indexFits)
{
    return runWithOwnDrive(collection, kib, [&] {
        EXPECT_TRUE(writeMarker());
        std::size_t filedRows = 0;
        {
            Scanner scanner;
            EXPECT_TRUE(scanner.start(collection));
            EXPECT_TRUE(pollUntilDone([&] { return !scanner.running.load(); }));
            const auto status = scanner.status();
            EXPECT_FALSE(status.finished);
            EXPECT_EQ(status.message.rfind("Couldn't write " + collection + "/", 0), 0u) << status.message;
            EXPECT_GE(status.unwritable, 1);
            EXPECT_EQ(status.withoutArt, 0);
            EXPECT_EQ(status.unreadable, 0);
            EXPECT_TRUE(scanWasCutShort(collection));
            EXPECT_FALSE(std::filesystem::exists(collection + "/_nuvra-nocard.txt"));
            const FiledCollection cut = readFiledCollection(collection);
            filedRows = cut.rows.size();
            EXPECT_GE(static_cast<std::size_t>(status.added), filedRows);
            if (indexFits) {
                EXPECT_EQ(static_cast<std::size_t>(status.added), filedRows);
                EXPECT_GE(filedRows, 1u);
            }
            for (const std::string& row : cut.rows)
                EXPECT_TRUE(std::count(undisturbed.rows.begin(), undisturbed.rows.end(), row)) << row;
            // Room for a part only: the scan ended before it had written everything.
            EXPECT_LT(filedRows, undisturbed.rows.size());
        }
        // Pictures written before the room ran out are used again, never a second one beside them.
        EXPECT_TRUE(resizeOwnDrive(collection, 64 * 1024));
        // Equal to the undisturbed scan: no stray picture and no mark either.
        expectResumedWhole<Scanner>(collection, undisturbed, static_cast<int>(undisturbed.rows.size() - filedRows));
        return childTestResult();
    });
}

// On a read-only drive, where not even the scan's mark can be made: the scan files nothing, ends at
// once with "Couldn't write " and the mark's path, and leaves the collection as it was. Once the
// drive is writable the next start (the program's one scanner) scans, and ends as an undisturbed scan.
template <typename Scanner>
int scanOnAReadOnlyDrive(const std::string& collection, const std::function<bool()>& writeMarker,
                         const FiledCollection& undisturbed)
{
    return runWithOwnDrive(collection, 4 * 1024, [&] {
        EXPECT_TRUE(writeMarker());
        EXPECT_TRUE(setOwnDriveReadOnly(collection, true));
        Scanner scanner;
        EXPECT_TRUE(scanner.start(collection));
        EXPECT_TRUE(pollUntilDone([&] { return !scanner.running.load(); }));
        const auto status = scanner.status();
        EXPECT_FALSE(status.finished);
        EXPECT_EQ(status.message, "Couldn't write " + scanMarkPath(collection));
        EXPECT_EQ(status.folders, 0);
        EXPECT_EQ(status.added, 0);
        // Nothing but the marker: no index, no picture, no mark.
        EXPECT_EQ(readFiledCollection(collection), FiledCollection{});

        EXPECT_TRUE(setOwnDriveReadOnly(collection, false));
        expectResumedWhole(scanner, collection, undisturbed, static_cast<int>(undisturbed.rows.size()));
        return childTestResult();
    });
}
