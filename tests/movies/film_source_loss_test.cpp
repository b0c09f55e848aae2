// The film scanner when its source, or one film's folder, goes away while the scan runs (a drive
// unplugged, a share dropped, a folder moved or deleted): nothing wrong is filed, the scan ends cut
// short and keeps its mark, and the next start, with the folders back, ends exactly as a scan that
// was never disturbed.
#include "movies/film_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "movies/film_scan_support.h"
#include "movies/movie_marker.h"
#include "music/scan_marker.h"
#include "support/filed_collection.h"
#include "support/jpeg_bytes.h"
#include "support/resumed_scan.h"
#include "support/unprivileged_child.h"
#include "support/worker_gate.h"

namespace {

class FilmSourceLoss : public FilmCollection
{
  protected:
    // Films of every sort, reels + 7 of them. The category "A Films" is walked first: "Dune (1984)"
    // with a real poster, "Heat (1995)" with a title card, then the reels, each with a poster of its
    // own. After it: a second Dune with another poster and a video file, a second Heat whose card
    // comes out byte for byte like the first one's, a film with a card, and a category holding a
    // loose video file and a film folder.
    void makeFilms(int reels)
    {
        folder.write("Films/A Films/Dune (1984)/poster.jpg", makeJpeg(40, 60, 200, 30, 30));
        std::filesystem::create_directories(source + "/A Films/Heat (1995)");
        for (int i = 0; i < reels; ++i) {
            const std::string reel = "Reel " + std::to_string(100 + i);
            folder.write("Films/A Films/" + reel + "/poster.jpg", "the poster of " + reel);
        }
        folder.write("Films/Dune (2021)/poster.jpg", makeJpeg(40, 60, 30, 30, 200));
        folder.write("Films/Dune (2021)/dune.mkv", "a video");
        std::filesystem::create_directories(source + "/Heat (1995) [1080p]");
        std::filesystem::create_directories(source + "/Up (2009)");
        folder.write("Films/Z Documentaries/Earth.mp4", "a video");
        std::filesystem::create_directories(source + "/Z Documentaries/Oceans");
    }

    // What an undisturbed scan of the source as it is now files, in a collection of its own.
    FiledCollection undisturbedScan()
    {
        const std::string reference = folder / "Nuvra/Undisturbed";
        std::filesystem::remove_all(reference);
        EXPECT_TRUE(writeMovieIni(reference, source));
        return scanUndisturbed<FilmScanner>(reference);
    }

    // Nothing but rows an undisturbed scan files, and the scan's mark.
    void expectNothingWrongFiled(const FiledCollection& undisturbed, std::size_t rows)
    {
        ::expectNothingWrongFiled(collection, undisturbed, rows, std::string(scanMarkerName));
    }

    // The next start, with everything back, ends as an undisturbed scan.
    void expectResumedWhole(const FiledCollection& undisturbed, int added)
    {
        ::expectResumedWhole<FilmScanner>(collection, undisturbed, added);
    }
};

} // namespace

TEST_F(FilmSourceLoss, ASourceThatLeavesMidScanStopsItAndTheNextStartResumes)
{
    // More films in the category than the queue holds, so the walk is still in it when the source goes.
    makeFilms(80);
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 87u);
    ASSERT_TRUE(undisturbed.others.empty());

    // Five films are filed; then each worker takes one more and is held, and the source goes away.
    WorkerGate gate(5);
    {
        FilmScanner scanner;
        scanner.beforeEachFilm = [&](const FilmJob&) { gate.pass(); };
        ASSERT_TRUE(scanner.start(collection));
        ASSERT_TRUE(gate.waitUntilHeld(4));
        const std::string away = folder / "away";
        std::filesystem::rename(source, away);
        gate.openGate();
        ASSERT_TRUE(waitForScan(scanner));
        EXPECT_FALSE(gate.heldTooLong.load());

        const ScanStatus status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't reach " + source);
        EXPECT_FALSE(status.finished);
        EXPECT_FALSE(status.stopped);
        EXPECT_EQ(status.added, 5);
        // The four films in hand, and nothing more: neither the films queued nor the folders the
        // walk had not reached yet are tried once the source is known to be gone.
        EXPECT_EQ(status.unreadable, 4);
        EXPECT_EQ(status.titleCards, 1);
        expectNothingWrongFiled(undisturbed, 5);
        std::filesystem::rename(away, source);
    }
    expectResumedWhole(undisturbed, 82);
}

TEST_F(FilmSourceLoss, AFilmFolderThatGoesMidScanIsLeftOutAndTheNextStartFilesIt)
{
    makeFilms(3);
    const std::string heat = source + "/A Films/Heat (1995)";
    const std::string up = source + "/Up (2009)";
    const std::string away = folder / "Heat away";
    {
        // After the walk listed them: one film's folder is moved out of reach, another is deleted.
        FilmScanner scanner;
        scanner.beforeEachFilm = [&](const FilmJob& job) {
            if (job.folder == heat) std::filesystem::rename(heat, away);
            if (job.folder == up) std::filesystem::remove_all(up);
        };
        ASSERT_TRUE(scanner.start(collection));
        ASSERT_TRUE(waitForScan(scanner));
        const ScanStatus status = scanner.status();
        EXPECT_TRUE(status.message == "Couldn't read " + heat + " and 1 more" ||
                    status.message == "Couldn't read " + up + " and 1 more")
            << status.message;
        EXPECT_FALSE(status.finished);
        EXPECT_EQ(status.unreadable, 2);
        EXPECT_EQ(status.added, 8);
        EXPECT_EQ(status.withoutArt, 0);
        EXPECT_TRUE(scanWasCutShort(collection));
    }
    std::filesystem::rename(away, heat);
    // The deleted film is simply absent now: an undisturbed scan of the source as it is.
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 9u);
    expectNothingWrongFiled(undisturbed, 8);
    expectResumedWhole(undisturbed, 1);
}

TEST_F(FilmSourceLoss, AnUnreadablePosterOrFilmFolderIsLeftOutNeverGivenACard)
{
    makeFilms(3);
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 10u);
    const struct
    {
        const char* label;
        std::string path;
    } cases[] = {
        {"a poster", source + "/A Films/Dune (1984)/poster.jpg"},
        {"a film folder", source + "/Up (2009)"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(collection);
        ASSERT_TRUE(writeMovieIni(collection, source));
        ASSERT_TRUE(openToEveryone(folder.path));
        const auto readable = std::filesystem::status(c.path).permissions();
        std::filesystem::permissions(c.path, std::filesystem::perms::none);
        // The scan runs as a user the permission holds back (root reads everything).
        const int result = runWithoutRootRights([&] {
            FilmScanner scanner;
            if (!scanner.start(collection) || !waitForScan(scanner)) return 1;
            const ScanStatus status = scanner.status();
            const bool cutShort = status.message == "Couldn't read " + c.path && !status.finished &&
                                  status.unreadable == 1 && status.withoutArt == 0;
            return cutShort && status.added == 9 ? 0 : 2;
        });
        std::filesystem::permissions(c.path, readable);
        EXPECT_EQ(result, 0)
            << c.label << " (1: the scan did not run; 2: it did not end cut short with the film left out)";
        expectNothingWrongFiled(undisturbed, 9);
        // Readable again: the next start files that film as an undisturbed scan does.
        expectResumedWhole(undisturbed, 1);
    }
}
