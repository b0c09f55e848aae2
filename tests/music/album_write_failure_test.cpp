// The album scanner when its collection's drive cannot take what it writes (full, or read-only): a
// picture, list, index or mark that cannot be written is a failure of the scan, never a property of
// the album, and the scan ends cut short, so the next start, with room again, files the rest.
#include "music/album_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "music/music_marker.h"
#include "music/scan_fixtures.h"
#include "music/scan_marker.h"
#include "support/log_tail.h"
#include "support/resumed_scan.h"
#include "support/temp_home.h"
#include "support/unprivileged_child.h"
#include "support/unwritable_collection.h"

namespace {

// Stand-in cover bytes of a JPEG of about that many KiB, one set per name.
std::string coverBytes(const std::string& name, int kib = 16)
{
    return "\xFF\xD8\xFF\xE0" + name + std::string(static_cast<std::size_t>(kib) * 1024, 'c');
}

class AlbumWriteFailure : public ::testing::Test
{
  protected:
    // Forty albums, every other one with a cover file, the rest with title cards; one album's cover
    // of hugeCoverKib KiB when that is not 0.
    void makeAlbums(int hugeCoverKib = 0)
    {
        for (int i = 10; i < 50; ++i) {
            const std::string album = "Album " + std::to_string(i);
            library.add(album + "/t.mp3");
            if (i == 30 && hugeCoverKib != 0)
                library.add(album + "/cover.jpg", coverBytes(album, hugeCoverKib));
            else if (i % 2 == 0)
                library.add(album + "/cover.jpg", coverBytes(album));
        }
        ASSERT_TRUE(openToEveryone(library.root.path));
    }

    FiledCollection undisturbedScan()
    {
        const std::string reference = library.root / "Undisturbed";
        EXPECT_TRUE(writeMusicIni(reference, library.source));
        return scanUndisturbed<AlbumScanner>(reference);
    }

    std::function<bool()> marker()
    {
        return [this] { return writeMusicIni(library.collection, library.source); };
    }

    TemporaryHome home; // keeps the log away from the real user's
    MusicLibrary library;
};

} // namespace

TEST_F(AlbumWriteFailure, ADriveThatFillsUpCutsTheScanShortAndWithRoomTheNextStartFilesTheRest)
{
    makeAlbums();
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 40u);
    LogTail log;
    EXPECT_EQ(scanOnAFillingDrive<AlbumScanner>(library.collection, marker(), undisturbed, 160, false), 0);
    // The closing line says why the mark stays, never "done".
    EXPECT_TRUE(log.holdsMatching("Music: cut short after \\d+ s: \\d+ folders, \\d+ new albums \\(\\d+ with title "
                                  "cards\\), 0 already there, 0 without art; Couldn't write " +
                                  LogTail::quoted(library.collection + "/") + ".*"))
        << log.text();
}

TEST_F(AlbumWriteFailure, APictureTooLargeForTheRoomLeftIsNotFiledAndTheIndexHoldsTheRest)
{
    makeAlbums(1024);
    const FiledCollection undisturbed = undisturbedScan();
    // The twenty albums before the large one take about half the room, the index a page.
    EXPECT_EQ(scanOnAFillingDrive<AlbumScanner>(library.collection, marker(), undisturbed, 1024, true), 0);
}

TEST_F(AlbumWriteFailure, OnAReadOnlyDriveNothingIsFiledAndTheMarkIsWhatCouldNotBeWritten)
{
    makeAlbums();
    const FiledCollection undisturbed = undisturbedScan();
    LogTail log;
    EXPECT_EQ(scanOnAReadOnlyDrive<AlbumScanner>(library.collection, marker(), undisturbed), 0);
    const std::string mark = scanMarkPath(library.collection);
    EXPECT_TRUE(log.holds("Music: couldn't write " + mark));
    EXPECT_TRUE(log.holdsMatching("Music: cut short after \\d+ s: 0 folders, 0 new albums \\(0 with title cards\\), "
                                  "0 already there, 0 without art; Couldn't write " +
                                  LogTail::quoted(mark)))
        << log.text();
}

TEST_F(AlbumWriteFailure, ADriveTurnedReadOnlyStopsAScanOfMoreAlbumsThanTheQueueHolds)
{
    // Far more albums than the workers and the queue hold, then a folder the walk would log.
    const int albums = 100;
    for (int i = 100; i < 100 + albums; ++i) library.add("Album " + std::to_string(i) + "/t.mp3");
    const std::string last = library.source + "/zzz";
    std::filesystem::create_directories(last);
    ASSERT_TRUE(openToEveryone(library.root.path));
    std::filesystem::permissions(last, std::filesystem::perms::none);
    // The source, the albums filed, those in the workers' hands and those queued, and the one the
    // walk holds while it waits for room.
    const int walkWaitsAt = 1 + 2 * albumScanWorkers + static_cast<int>(maxQueuedAlbums) + 1;
    EXPECT_EQ(scanPastAFullQueueOntoADriveTurnedReadOnly<AlbumScanner>(
                  library.collection, marker(), albumScanWorkers, last, walkWaitsAt),
              0);
    std::filesystem::permissions(last, std::filesystem::perms::all);
}

TEST_F(AlbumWriteFailure, AnAlbumGoneAndAPictureRefusedInOneScanSayWhatCouldNotBeWrittenFirst)
{
    for (int i = 10; i < 18; ++i) library.add("Album " + std::to_string(i) + "/t.mp3");
    ASSERT_TRUE(openToEveryone(library.root.path));
    EXPECT_EQ(scanWithAnItemGoneOntoADriveTurnedReadOnly<AlbumScanner>(library.collection, marker(),
                                                                       library.source + "/Album 10"),
              0);
}
