// The film scanner when its collection's drive cannot take what it writes (full, or read-only): a
// picture, index or mark that cannot be written is a failure of the scan, never a property of the
// film, and the scan ends cut short, so the next start, with room again, files the rest.
#include "movies/film_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "movies/film_scan_support.h"
#include "movies/movie_marker.h"
#include "music/scan_marker.h"
#include "support/log_tail.h"
#include "support/resumed_scan.h"
#include "support/unprivileged_child.h"
#include "support/unwritable_collection.h"

namespace {

class FilmWriteFailure : public FilmCollection
{
  protected:
    // Forty films, every other one with a poster of about 16 KiB, the rest with title cards; one
    // film's poster of hugePosterKib KiB when that is not 0.
    void makeFilms(int hugePosterKib = 0)
    {
        for (int i = 10; i < 50; ++i) {
            const std::string film = "Film " + std::to_string(i) + " (2001)";
            const int kib = i == 30 && hugePosterKib != 0 ? hugePosterKib : i % 2 == 0 ? 16 : 0;
            if (kib == 0)
                std::filesystem::create_directories(source + "/" + film);
            else
                folder.write("Films/" + film + "/poster.jpg", film + std::string(static_cast<std::size_t>(kib) * 1024, 'p'));
        }
        ASSERT_TRUE(openToEveryone(folder.path));
    }

    FiledCollection undisturbedScan()
    {
        const std::string reference = folder / "Nuvra/Undisturbed";
        EXPECT_TRUE(writeMovieIni(reference, source));
        return scanUndisturbed<FilmScanner>(reference);
    }

    std::function<bool()> marker()
    {
        return [this] { return writeMovieIni(collection, source); };
    }
};

} // namespace

TEST_F(FilmWriteFailure, ADriveThatFillsUpCutsTheScanShortAndWithRoomTheNextStartFilesTheRest)
{
    makeFilms();
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 40u);
    LogTail log;
    EXPECT_EQ(scanOnAFillingDrive<FilmScanner>(collection, marker(), undisturbed, 160, false), 0);
    EXPECT_TRUE(log.holdsMatching("Movies: \\d+ films added, \\d+ title cards, 0 already here, 0 without a poster; "
                                  "cut short: Couldn't write " +
                                  LogTail::quoted(collection + "/") + ".*"))
        << log.text();
}

TEST_F(FilmWriteFailure, APictureTooLargeForTheRoomLeftIsNotFiledAndTheIndexHoldsTheRest)
{
    makeFilms(1024);
    const FiledCollection undisturbed = undisturbedScan();
    // The twenty films before the large one take about half the room, the index a page.
    EXPECT_EQ(scanOnAFillingDrive<FilmScanner>(collection, marker(), undisturbed, 1024, true), 0);
}

TEST_F(FilmWriteFailure, OnAReadOnlyDriveNothingIsFiledAndTheMarkIsWhatCouldNotBeWritten)
{
    makeFilms();
    const FiledCollection undisturbed = undisturbedScan();
    LogTail log;
    EXPECT_EQ(scanOnAReadOnlyDrive<FilmScanner>(collection, marker(), undisturbed), 0);
    const std::string mark = scanMarkPath(collection);
    EXPECT_TRUE(log.holds("Movies: couldn't write " + mark));
    EXPECT_TRUE(log.holds("Movies: 0 films added, 0 title cards, 0 already here, 0 without a poster; cut short: "
                          "Couldn't write " +
                          mark))
        << log.text();
}

TEST_F(FilmWriteFailure, ADriveTurnedReadOnlyStopsAScanOfMoreFilmsThanTheQueueHolds)
{
    // Far more films in one category than the workers and the queue hold, then a folder the walk
    // would log.
    const int films = 100;
    for (int i = 100; i < 100 + films; ++i) {
        const std::string film = "Film " + std::to_string(i) + " (2001)";
        folder.write("Films/Drama/" + film + "/poster.jpg", film + std::string(1024, 'p'));
    }
    const std::string last = source + "/zzz";
    std::filesystem::create_directories(last);
    ASSERT_TRUE(openToEveryone(folder.path));
    std::filesystem::permissions(last, std::filesystem::perms::none);
    // The film walk counts no folders of its own: it is known to wait only by the queue it fills.
    EXPECT_EQ(scanPastAFullQueueOntoADriveTurnedReadOnly<FilmScanner>(
                  collection, marker(), filmScanWorkers, last, 0),
              0);
    std::filesystem::permissions(last, std::filesystem::perms::all);
}

TEST_F(FilmWriteFailure, AFilmGoneAndAPictureRefusedInOneScanSayWhatCouldNotBeWrittenFirst)
{
    for (int i = 10; i < 18; ++i)
        std::filesystem::create_directories(source + "/Film " + std::to_string(i) + " (2001)");
    ASSERT_TRUE(openToEveryone(folder.path));
    EXPECT_EQ(scanWithAnItemGoneOntoADriveTurnedReadOnly<FilmScanner>(collection, marker(),
                                                                      source + "/Film 10 (2001)"),
              0);
}
