// The album scanner when its source, or one album's folder or file, goes away or cannot be read
// while the scan runs (a drive unplugged, a share dropped, a folder moved or deleted): nothing wrong
// is filed, the scan ends cut short and keeps its mark, and the next start, with everything back,
// ends exactly as a scan that was never disturbed.
#include "music/album_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "music/scan_fixtures.h"
#include "music/scan_marker.h"
#include "support/filed_collection.h"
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

    // The next start, with everything back, ends as an undisturbed scan.
    void expectResumedWhole(const FiledCollection& undisturbed, int added)
    {
        ::expectResumedWhole<AlbumScanner>(library.collection, undisturbed, added);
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

    // Five albums are filed; then each worker takes one more and is held, and the source goes away.
    WorkerGate gate(5);
    {
        AlbumScanner scanner;
        scanner.beforeEachAlbum = [&](const AlbumJob&) { gate.pass(); };
        ASSERT_TRUE(scanner.start(library.collection));
        ASSERT_TRUE(gate.waitUntilHeld(albumScanWorkers));
        // The walk waits for room in the queue at the 74th album, Reel 171: folders 1 to 5 are the
        // source, Alpha, its two albums and Reels.
        ASSERT_TRUE(pollUntilDone([&] { return scanner.status().folders == 77; }));
        const std::string away = library.root / "away";
        std::filesystem::rename(library.source, away);
        gate.openGate();
        waitForScan(scanner);
        EXPECT_FALSE(gate.heldTooLong.load());

        const ScanStatus status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't reach " + library.source);
        EXPECT_FALSE(status.finished);
        EXPECT_FALSE(status.stopped);
        EXPECT_EQ(status.added, 5);
        // The four albums in hand, and nothing more: neither the albums queued nor the folders the
        // walk had not reached yet are tried once the source is known to be gone.
        EXPECT_EQ(status.unreadable, albumScanWorkers);
        EXPECT_EQ(status.titleCards, 1);
        expectNothingWrongFiled(undisturbed, 5);
        std::filesystem::rename(away, library.source);
    }
    expectResumedWhole(undisturbed, 79);
}

TEST_F(AlbumSourceLoss, AnAlbumFolderThatGoesMidScanIsLeftOutAndTheNextStartFilesIt)
{
    makeAlbums(3);
    const std::string reel = library.source + "/Reels/Reel 101";
    const std::string disc = library.source + "/Zeta/Double/CD1";
    const std::string away = library.root / "Reel away";
    {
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
        waitForScan(scanner);
        const ScanStatus status = scanner.status();
        EXPECT_TRUE(status.message == "Couldn't read " + reel + " and 1 more" ||
                    status.message == "Couldn't read " + disc + " and 1 more")
            << status.message;
        EXPECT_FALSE(status.finished);
        EXPECT_EQ(status.unreadable, 2);
        EXPECT_EQ(status.added, 5);
        EXPECT_EQ(status.withoutArt, 0);
        EXPECT_TRUE(scanWasCutShort(library.collection));
    }
    std::filesystem::rename(away, reel);
    // The deleted album is simply absent now: an undisturbed scan of the source as it is.
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 6u);
    expectNothingWrongFiled(undisturbed, 5);
    expectResumedWhole(undisturbed, 1);
}

TEST_F(AlbumSourceLoss, AnUnreadableCoverTrackOrAlbumFolderIsLeftOutNeverGivenACard)
{
    makeAlbums(3);
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 7u);
    const std::string source = library.source;
    const struct { const char* label; std::string path; } cases[] = {
        {"a cover file", source + "/Alpha/Moon/cover.jpg"},
        {"the first track", source + "/Reels/Reel 101/t.mp3"},
        {"an album folder", source + "/Reels/Reel 102"},
        {"a disc album's art subfolder", source + "/Zeta/Double/Scans"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(library.collection);
        ASSERT_TRUE(writeMusicIni(library.collection, source));
        ASSERT_TRUE(openToEveryone(library.root.path));
        const auto readable = std::filesystem::status(c.path).permissions();
        std::filesystem::permissions(c.path, std::filesystem::perms::none);
        // The scan runs as a user the permission holds back (root reads everything).
        const int result = runWithoutRootRights([&] {
            AlbumScanner scanner;
            if (!scanner.start(library.collection)) return 1;
            waitForScan(scanner);
            const ScanStatus status = scanner.status();
            const bool cutShort = status.message == "Couldn't read " + c.path && !status.finished &&
                                  status.unreadable == 1 && status.withoutArt == 0;
            return cutShort && status.added == 6 ? 0 : 2;
        });
        std::filesystem::permissions(c.path, readable);
        EXPECT_EQ(result, 0) << c.label << " (1: the scan did not run; 2: it did not end cut short with the album left out)";
        expectNothingWrongFiled(undisturbed, 6);
        // Readable again: the next start files that album as an undisturbed scan does.
        expectResumedWhole(undisturbed, 1);
    }
}
