// A scan whose collection lies on a drive that cannot take what it writes: one that fills up on the
// way, one that is read-only, and one that turns read-only while the scan runs. Shared by the album
// and the film scanner tests, whose scanners start, run and report alike. Each runs in a child with a
// drive of its own (support/own_drive.h), as the user file permissions hold back; the collection's
// folder is the drive.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "music/scan_marker.h"
#include "music/scan_status.h"
#include "support/filed_collection.h"
#include "support/log_tail.h"
#include "support/own_drive.h"
#include "support/polling.h"
#include "support/resumed_scan.h"
#include "support/scan_wait.h"
#include "support/unprivileged_child.h"
#include "support/worker_gate.h"

// A scan ended by a write its collection's drive refused: cut short with "Couldn't write " and a
// path of the collection, the refusal counted, and its mark kept for the next start.
inline void expectCutShortByARefusedWrite(const ScanStatus& status, const std::string& collection)
{
    EXPECT_FALSE(status.finished);
    EXPECT_EQ(status.message.rfind("Couldn't write " + collection + "/", 0), 0u) << status.message;
    EXPECT_GE(status.unwritable, 1);
    EXPECT_TRUE(scanWasCutShort(collection));
}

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
            EXPECT_TRUE(waitForScan(scanner));
            const auto status = scanner.status();
            expectCutShortByARefusedWrite(status, collection);
            EXPECT_EQ(status.withoutArt, 0);
            EXPECT_EQ(status.unreadable, 0);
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
        EXPECT_TRUE(waitForScan(scanner));
        const auto status = scanner.status();
        EXPECT_FALSE(status.finished);
        EXPECT_EQ(status.message, "Couldn't write " + scanMarkPath(collection));
        EXPECT_EQ(status.unwritable, 1);
        EXPECT_EQ(status.folders, 0);
        EXPECT_EQ(status.added, 0);
        // Nothing but the marker: no index, no picture, no mark.
        EXPECT_EQ(readFiledCollection(collection), FiledCollection{});

        EXPECT_TRUE(setOwnDriveReadOnly(collection, false));
        expectResumedWhole(scanner, collection, undisturbed, static_cast<int>(undisturbed.rows.size()));
        return childTestResult();
    });
}

// The hook a worker runs before each item it takes, given the item's folder (an album's, a film's).
template <typename Scanner>
void beforeEachItem(Scanner& scanner, const std::function<void(const std::string& folder)>& hook)
{
    if constexpr (requires { scanner.beforeEachAlbum; })
        scanner.beforeEachAlbum = [hook](const auto& job) { hook(job.albumFolder); };
    else
        scanner.beforeEachFilm = [hook](const auto& job) { hook(job.folder); };
}

// A source of more items than the scan's queue and its workers hold together, whose last folder
// (lastFolder) the user may not open, so a walk that reached it would say so in the log. The first
// items, one per worker, are filed whole; then each worker takes one more and is held while the walk
// fills the queue (and, when walkWaitsAt is not 0, has counted that many folders and waits for room).
// Then the collection's drive turns read-only. The scan ends by itself, cut short with "Couldn't
// write": nothing more is filed, each held item's picture is refused at most once and the index at
// most once, the walk goes no further, and the mark stays.
template <typename Scanner>
int scanPastAFullQueueOntoADriveTurnedReadOnly(const std::string& collection,
                                               const std::function<bool()>& writeMarker, int workers,
                                               const std::string& lastFolder, int walkWaitsAt)
{
    LogTail log;
    const int result = runWithOwnDrive(collection, 4 * 1024, [&] {
        EXPECT_TRUE(writeMarker());
        WorkerGate gate(workers);
        Scanner scanner;
        beforeEachItem(scanner, [&](const std::string&) { gate.pass(); });
        EXPECT_TRUE(scanner.start(collection));
        EXPECT_TRUE(gate.waitUntilHeld(workers));
        if (walkWaitsAt != 0) {
            EXPECT_TRUE(pollUntilDone([&] { return scanner.status().folders == walkWaitsAt; }))
                << scanner.status();
        }
        EXPECT_TRUE(setOwnDriveReadOnly(collection, true));
        gate.openGate();
        EXPECT_TRUE(waitForScan(scanner));
        EXPECT_FALSE(gate.heldTooLong.load());
        const auto status = scanner.status();
        expectCutShortByARefusedWrite(status, collection);
        EXPECT_EQ(status.added, workers);
        EXPECT_LE(status.unwritable, workers + 1);
        EXPECT_EQ(status.unreadable, 0);
        if (walkWaitsAt != 0) {
            EXPECT_EQ(status.folders, walkWaitsAt);
        }
        return childTestResult();
    });
    EXPECT_FALSE(log.holdsMatching(".*" + LogTail::quoted(lastFolder) + ".*")) << log.text();
    return result;
}

// A scan that meets both kinds of failure: the folder of the first item the workers take
// (goneFolder) is deleted once the walk has listed it, and once that is counted the collection's
// drive turns read-only under the others. Both are counted, and the status names what could not be
// written, since nothing more can be filed until the user makes room.
template <typename Scanner>
int scanWithAnItemGoneOntoADriveTurnedReadOnly(const std::string& collection,
                                               const std::function<bool()>& writeMarker,
                                               const std::string& goneFolder)
{
    return runWithOwnDrive(collection, 4 * 1024, [&] {
        EXPECT_TRUE(writeMarker());
        Scanner scanner;
        std::once_flag turnedReadOnly;
        beforeEachItem(scanner, [&](const std::string& folder) {
            if (folder == goneFolder) {
                std::filesystem::remove_all(folder);
                return;
            }
            EXPECT_TRUE(pollUntilDone([&] { return scanner.status().unreadable == 1; }));
            std::call_once(turnedReadOnly, [&] { EXPECT_TRUE(setOwnDriveReadOnly(collection, true)); });
        });
        EXPECT_TRUE(scanner.start(collection));
        EXPECT_TRUE(waitForScan(scanner));
        const auto status = scanner.status();
        expectCutShortByARefusedWrite(status, collection);
        EXPECT_EQ(status.unreadable, 1);
        EXPECT_EQ(status.added, 0);
        return childTestResult();
    });
}
