// The album scanner when its source, or one album's folder or file, goes away or cannot be read
// while the scan runs (a drive unplugged, a share dropped, a folder moved or deleted): nothing wrong
// is filed, the scan ends cut short and keeps its mark, and the next start, with everything back,
// ends exactly as a scan that was never disturbed. What the user may not read is another matter:
// it stays so, and the scan passes it over and ends whole.
#include "music/album_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "music/scan_fixtures.h"
#include "music/scan_marker.h"
#include "support/filed_collection.h"
#include "support/folder_reading.h"
#include "support/log_tail.h"
#include "support/resumed_scan.h"
#include "support/polling.h"
#include "support/temp_home.h"
#include "support/unprivileged_child.h"
#include "support/worker_gate.h"

namespace {

// Stand-in cover bytes of a JPEG, large enough to count as a cover, one set per name.
std::string coverBytes(const std::string& name)
{
    return "\xFF\xD8\xFF\xE0" + name + std::string(4000, 'c');
}

class AlbumSourceLoss : public ::testing::Test
{
  protected:
    // Albums of every sort, reels + 4 of them, walked in this order: "Alpha/Greatest Hits" with a
    // title card, "Alpha/Moon" with a cover file and two tracks, the reels (each with a cover of its
    // own), then a disc album whose cover lies in an art subfolder and a second "Greatest Hits"
    // whose card comes out byte for byte like the first one's.
    void makeAlbums(int reels)
    {
        library.add("Alpha/Greatest Hits/t.mp3");
        library.add("Alpha/Moon/cover.jpg", coverBytes("Moon"));
        library.add("Alpha/Moon/01.mp3");
        library.add("Alpha/Moon/02.mp3");
        for (int i = 0; i < reels; ++i) {
            const std::string reel = "Reels/Reel " + std::to_string(100 + i);
            library.add(reel + "/t.mp3");
            library.add(reel + "/cover.jpg", coverBytes(reel));
        }
        library.add("Zeta/Double/CD1/t.mp3");
        library.add("Zeta/Double/CD2/t.mp3");
        library.add("Zeta/Double/Scans/front.jpg", coverBytes("Double"));
        library.add("Zeta/Greatest Hits/t.mp3");
    }

    // What an undisturbed scan of the source as it is now files, in a collection of its own.
    FiledCollection undisturbedScan()
    {
        const std::string reference = library.root / "Undisturbed";
        std::filesystem::remove_all(reference);
        EXPECT_TRUE(writeMusicIni(reference, library.source));
        return scanUndisturbed<AlbumScanner>(reference);
    }

    // Nothing but rows an undisturbed scan files, and the scan's mark.
    void expectNothingWrongFiled(const FiledCollection& undisturbed, std::size_t rows)
    {
        ::expectNothingWrongFiled(library.collection, undisturbed, rows, std::string(scanMarkerName));
    }

    // The next start, with everything back, ends as an undisturbed scan; on the scanner given, or
    // on one of its own.
    void expectResumedWhole(AlbumScanner& scanner, const FiledCollection& undisturbed, int added)
    {
        ::expectResumedWhole(scanner, library.collection, undisturbed, added);
    }
    void expectResumedWhole(const FiledCollection& undisturbed, int added)
    {
        ::expectResumedWhole<AlbumScanner>(library.collection, undisturbed, added);
    }

    // A collection that has not been scanned yet.
    void freshCollection()
    {
        std::filesystem::remove_all(library.collection);
        ASSERT_TRUE(writeMusicIni(library.collection, library.source));
    }

    TemporaryHome home; // keeps the log away from the real user's
    MusicLibrary library;
};

} // namespace

TEST_F(AlbumSourceLoss, ASourceThatLeavesMidScanStopsItAndTheNextStartResumes)
{
    // More albums than the queue holds, so the walk is still among the reels when the source goes.
    makeAlbums(80);
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 84u);
    ASSERT_TRUE(undisturbed.others.empty());

    // The source moved away (its drive unplugged), or another folder made in its place meanwhile
    // (the drive's mount point left behind): neither is the source the scan began with.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by an empty folder" : "moved away");
        freshCollection();
        // Five albums are filed; then each worker takes one more and is held, and the source goes.
        WorkerGate gate(5);
        AlbumScanner scanner;
        scanner.beforeEachAlbum = [&](const AlbumJob&) { gate.pass(); };
        ASSERT_TRUE(scanner.start(library.collection));
        ASSERT_TRUE(gate.waitUntilHeld(albumScanWorkers));
        // The walk waits for room in the queue at the 74th album, Reel 171: folders 1 to 5 are the
        // source, Alpha, its two albums and Reels.
        ASSERT_TRUE(pollUntilDone([&] { return scanner.status().folders == 77; }));
        const std::string away = library.root / "away";
        std::filesystem::rename(library.source, away);
        if (replaced) std::filesystem::create_directory(library.source);
        gate.openGate();
        ASSERT_TRUE(waitForScan(scanner));
        EXPECT_FALSE(gate.heldTooLong.load());

        ScanStatus status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't reach " + library.source);
        EXPECT_FALSE(status.finished);
        EXPECT_FALSE(status.stopped);
        EXPECT_EQ(status.added, 5);
        // The four albums in hand, and nothing more: neither the albums queued nor the folders the
        // walk had not reached yet are tried once the source is known to be gone.
        EXPECT_EQ(status.unreadable, albumScanWorkers);
        EXPECT_EQ(status.titleCards, 1);
        expectNothingWrongFiled(undisturbed, 5);

        // The next start finds the mount point without its drive: an empty folder is no source
        // without albums, so the scan is cut short again and nothing changes.
        std::filesystem::create_directories(library.source);
        scanner.beforeEachAlbum = nullptr;
        ASSERT_TRUE(scanner.start(library.collection));
        ASSERT_TRUE(waitForScan(scanner));
        status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't read " + library.source);
        EXPECT_FALSE(status.finished);
        EXPECT_EQ(status.added, 0);
        EXPECT_EQ(status.unreadable, 0);
        expectNothingWrongFiled(undisturbed, 5);

        // With the drive back, the program's one scanner resumes and starts clean.
        std::filesystem::remove(library.source);
        std::filesystem::rename(away, library.source);
        expectResumedWhole(scanner, undisturbed, 79);
    }
}

TEST_F(AlbumSourceLoss, AnAlbumFolderThatGoesMidScanIsLeftOutAndTheNextStartFilesIt)
{
    makeAlbums(3);
    const std::string reel = library.source + "/Reels/Reel 101";
    const std::string disc = library.source + "/Zeta/Double/CD1";
    const std::string away = library.root / "Reel away";
    // After the walk listed them: one album's folder is moved out of reach, another is deleted.
    // The disc album goes once the walk has ended, so only the album itself misses its folders,
    // not the walk too (which would also find its second disc and its scans gone).
    AlbumScanner scanner;
    scanner.beforeEachAlbum = [&](const AlbumJob& job) {
        if (job.trackFolder == reel) std::filesystem::rename(reel, away);
        if (job.trackFolder != disc) return;
        EXPECT_TRUE(pollUntilDone([&] { return scanner.status().folders == 14; }));
        std::filesystem::remove_all(job.albumFolder);
    };
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    const ScanStatus status = scanner.status();
    EXPECT_TRUE(status.message == "Couldn't read " + reel + " and 1 more" ||
                status.message == "Couldn't read " + disc + " and 1 more")
        << status.message;
    EXPECT_FALSE(status.finished);
    EXPECT_EQ(status.unreadable, 2);
    EXPECT_EQ(status.added, 5);
    EXPECT_EQ(status.withoutArt, 0);
    EXPECT_TRUE(scanWasCutShort(library.collection));

    std::filesystem::rename(away, reel);
    // The deleted album is simply absent now: an undisturbed scan of the source as it is.
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 6u);
    expectNothingWrongFiled(undisturbed, 5);
    scanner.beforeEachAlbum = nullptr;
    expectResumedWhole(scanner, undisturbed, 1);
}

TEST_F(AlbumSourceLoss, AFileGoneBetweenItsListingAndItsReadingLeavesTheAlbumForTheNextStart)
{
    makeAlbums(3);
    // A live album of two tracks without any picture: its second track is read for one.
    library.add("Solo/Live/01.mp3");
    library.add("Solo/Live/02.mp3");
    const std::string source = library.source;
    // Each file goes right after the album's worker has listed its folder, before it reads the file.
    const struct
    {
        const char* label;
        std::string trackFolder; // the album's
        std::string listed;      // the folder whose listing the file outlives by a moment
        std::string file;
    } cases[] = {
        {"a later track", source + "/Solo/Live", source + "/Solo/Live", source + "/Solo/Live/02.mp3"},
        {"a cover in an art subfolder", source + "/Zeta/Double/CD1", source + "/Zeta/Double/Scans",
         source + "/Zeta/Double/Scans/front.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        freshCollection();
        const std::string kept = readWholeFile(c.file);
        AlbumScanner scanner;
        scanner.beforeEachAlbum = [&](const AlbumJob& job) {
            if (job.trackFolder == c.trackFolder)
                afterNextReadingOf(c.listed, [&] { std::filesystem::remove(c.file); });
        };
        ASSERT_TRUE(scanner.start(library.collection));
        ASSERT_TRUE(waitForScan(scanner));
        const ScanStatus status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't read " + c.file);
        EXPECT_FALSE(status.finished);
        EXPECT_EQ(status.unreadable, 1);
        EXPECT_EQ(status.added, 7);
        EXPECT_TRUE(scanWasCutShort(library.collection));

        // The album gets what the source holds now at the next start, as from an undisturbed scan.
        const FiledCollection undisturbed = undisturbedScan();
        ASSERT_EQ(undisturbed.rows.size(), 8u);
        expectNothingWrongFiled(undisturbed, 7);
        scanner.beforeEachAlbum = nullptr;
        expectResumedWhole(scanner, undisturbed, 1);
        library.add(c.file.substr(source.size() + 1), kept);
    }
}

TEST_F(AlbumSourceLoss, WhatTheUserMayNotReadIsPassedOverAndTheScanEndsWhole)
{
    makeAlbums(3);
    library.add("Solo/Live/01.mp3");
    library.add("Solo/Live/02.mp3");
    // A drive formatted as usual on Linux holds a folder only its owner (root) may open.
    std::filesystem::create_directories(library.source + "/lost+found");
    const std::string source = library.source;
    const std::string doubleAlbum = source + "/Zeta/Double";
    const auto none = std::filesystem::perms::none;
    // Entered but not listed: its disc folders' tracks can be read, its cover search finds nothing.
    const auto enterOnly = std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                           std::filesystem::perms::others_exec;
    const struct
    {
        const char* label;
        std::string path;
        std::string absent;                // what the scan files as if without; empty for nothing
        std::filesystem::perms perms = none;
        bool closedLater = false;          // closed by the album's worker, after the walk listed it
    } cases[] = {
        {"a folder at the top of the source", source + "/lost+found", source + "/lost+found"},
        {"an album folder", source + "/Reels/Reel 102", source + "/Reels/Reel 102"},
        {"an album folder closed once the walk has listed it", source + "/Reels/Reel 100",
         source + "/Reels/Reel 100", none, true},
        {"a disc album's folder met in its cover search", doubleAlbum, doubleAlbum + "/Scans", enterOnly, true},
        {"a disc album's art subfolder", doubleAlbum + "/Scans", doubleAlbum + "/Scans"},
        {"a cover file", source + "/Alpha/Moon/cover.jpg", source + "/Alpha/Moon/cover.jpg"},
        {"a cover in an art subfolder", doubleAlbum + "/Scans/front.jpg", doubleAlbum + "/Scans/front.jpg"},
        // The fixture's tracks hold no tags and no picture, readable or not.
        {"the first track", source + "/Reels/Reel 101/t.mp3", ""},
        {"a later track", source + "/Solo/Live/02.mp3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string aside = library.root / "aside";
        if (!c.absent.empty()) std::filesystem::rename(c.absent, aside);
        const FiledCollection expected = undisturbedScan();
        if (!c.absent.empty()) std::filesystem::rename(aside, c.absent);

        freshCollection();
        ASSERT_TRUE(openToEveryone(library.root.path));
        if (c.closedLater)
            ASSERT_TRUE(giveToUnprivilegedUser(c.path));
        else
            std::filesystem::permissions(c.path, c.perms);
        LogTail log;
        // The scan runs as a user the permission holds back (root reads everything).
        const int result = runWithoutRootRights([&] {
            AlbumScanner scanner;
            scanner.beforeEachAlbum = [&](const AlbumJob& job) {
                if (c.closedLater && job.albumFolder == c.path) std::filesystem::permissions(c.path, c.perms);
            };
            if (!scanner.start(library.collection)) return 1;
            EXPECT_TRUE(waitForScan(scanner));
            const ScanStatus status = scanner.status();
            return status.finished && status.message.empty() && status.unreadable == 0 ? 0 : 2;
        });
        std::filesystem::permissions(c.path, std::filesystem::perms::all);
        EXPECT_EQ(result, 0) << "1: the scan did not run; 2: it did not end whole";
        // The log tells the user why the item is missing or has no cover.
        EXPECT_TRUE(log.holds("Music: no permission for " + c.path + "; passed over")) << log.text();
        // Nothing is left to resume: no mark, and what it filed is what it would file without it.
        EXPECT_FALSE(scanWasCutShort(library.collection));
        EXPECT_EQ(readFiledCollection(library.collection), expected);
    }
}

TEST_F(AlbumSourceLoss, ASourcePulledFromUnderAMountPointTheUserMayNotOpenIsGoneNotPassedOver)
{
    makeAlbums(3);
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 7u);
    freshCollection();
    ASSERT_TRUE(openToEveryone(library.root.path));
    const std::string moon = library.source + "/Alpha/Moon";
    const std::string away = library.root / "away";
    LogTail log;
    // As a user the permission holds back: the drive goes right after Moon's worker has listed its
    // folder, and what is left at the source's path is a mount point only root may open, so its
    // cover, and everything not read yet, is refused as if for want of permission.
    const int result = runWithoutRootRights([&] {
        AlbumScanner scanner;
        scanner.beforeEachAlbum = [&](const AlbumJob& job) {
            if (job.trackFolder != moon) return;
            afterNextReadingOf(moon, [&] {
                std::filesystem::rename(library.source, away);
                std::filesystem::create_directory(library.source);
                std::filesystem::permissions(library.source, std::filesystem::perms::none);
            });
        };
        EXPECT_TRUE(scanner.start(library.collection));
        EXPECT_TRUE(waitForScan(scanner));
        const ScanStatus status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't reach " + library.source);
        EXPECT_FALSE(status.finished);
        EXPECT_GE(status.unreadable, 1);
        EXPECT_TRUE(scanWasCutShort(library.collection));
        return childTestResult();
    });
    EXPECT_EQ(result, 0);
    // Nothing was passed over: Moon is not filed without its cover, nor anything else without its part.
    EXPECT_FALSE(log.holdsMatching("Music: no permission for .*")) << log.text();
    EXPECT_TRUE(log.holds("Music: couldn't read " + moon + "/cover.jpg")) << log.text();
    const std::size_t filed = readFiledCollection(library.collection).rows.size();
    EXPECT_LT(filed, undisturbed.rows.size());
    expectNothingWrongFiled(undisturbed, filed);

    // With the drive back, the next start files the rest.
    std::filesystem::permissions(library.source, std::filesystem::perms::all);
    std::filesystem::remove(library.source);
    std::filesystem::rename(away, library.source);
    expectResumedWhole(undisturbed, static_cast<int>(undisturbed.rows.size() - filed));
}
