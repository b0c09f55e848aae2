// The film scanner when its source, or one film's folder or file, goes away while the scan runs (a
// drive unplugged, a share dropped, a folder moved or deleted): nothing wrong is filed, the scan ends
// cut short and keeps its mark, and the next start, with the folders back, ends exactly as a scan
// that was never disturbed. What the user may not read is another matter: it stays so, and the
// scan passes it over and ends whole.
#include "movies/film_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "movies/film_scan_support.h"
#include "movies/movie_marker.h"
#include "music/music_files.h"
#include "music/scan_marker.h"
#include "support/filed_collection.h"
#include "support/folder_reading.h"
#include "support/jpeg_bytes.h"
#include "support/log_tail.h"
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

    // The next start, with everything back, ends as an undisturbed scan; on the scanner given, or
    // on one of its own.
    void expectResumedWhole(FilmScanner& scanner, const FiledCollection& undisturbed, int added)
    {
        ::expectResumedWhole(scanner, collection, undisturbed, added);
    }
    void expectResumedWhole(const FiledCollection& undisturbed, int added)
    {
        ::expectResumedWhole<FilmScanner>(collection, undisturbed, added);
    }

    // A collection that has not been scanned yet.
    void freshCollection()
    {
        std::filesystem::remove_all(collection);
        ASSERT_TRUE(writeMovieIni(collection, source));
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

    // The source moved away (its drive unplugged), or another folder made in its place meanwhile
    // (the drive's mount point left behind): neither is the source the scan began with.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by an empty folder" : "moved away");
        freshCollection();
        // Five films are filed; then each worker takes one more and is held, and the source goes.
        WorkerGate gate(5);
        FilmScanner scanner;
        scanner.beforeEachFilm = [&](const FilmJob&) { gate.pass(); };
        ASSERT_TRUE(scanner.start(collection));
        ASSERT_TRUE(gate.waitUntilHeld(4));
        const std::string away = folder / "away";
        std::filesystem::rename(source, away);
        if (replaced) std::filesystem::create_directory(source);
        gate.openGate();
        ASSERT_TRUE(waitForScan(scanner));
        EXPECT_FALSE(gate.heldTooLong.load());

        ScanStatus status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't reach " + source);
        EXPECT_FALSE(status.finished);
        EXPECT_FALSE(status.stopped);
        EXPECT_EQ(status.added, 5);
        // The four films in hand, and nothing more: neither the films queued nor the folders the
        // walk had not reached yet are tried once the source is known to be gone.
        EXPECT_EQ(status.unreadable, 4);
        EXPECT_EQ(status.titleCards, 1);
        expectNothingWrongFiled(undisturbed, 5);

        // The next start finds the mount point without its drive: an empty folder is no source
        // without films, so the scan is cut short again and nothing changes.
        std::filesystem::create_directories(source);
        scanner.beforeEachFilm = nullptr;
        ASSERT_TRUE(scanner.start(collection));
        ASSERT_TRUE(waitForScan(scanner));
        status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't read " + source);
        EXPECT_FALSE(status.finished);
        EXPECT_EQ(status.added, 0);
        expectNothingWrongFiled(undisturbed, 5);

        // With the drive back, the program's one scanner resumes and starts clean.
        std::filesystem::remove(source);
        std::filesystem::rename(away, source);
        expectResumedWhole(scanner, undisturbed, 82);
    }
}

TEST_F(FilmSourceLoss, AFilmFolderThatGoesMidScanIsLeftOutAndTheNextStartFilesIt)
{
    makeFilms(3);
    const std::string heat = source + "/A Films/Heat (1995)";
    const std::string up = source + "/Up (2009)";
    const std::string away = folder / "Heat away";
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

    std::filesystem::rename(away, heat);
    // The deleted film is simply absent now: an undisturbed scan of the source as it is.
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 9u);
    expectNothingWrongFiled(undisturbed, 8);
    scanner.beforeEachFilm = nullptr;
    expectResumedWhole(scanner, undisturbed, 1);
}

TEST_F(FilmSourceLoss, AFileGoneBetweenItsListingAndItsSizeLeavesTheFilmForTheNextStart)
{
    makeFilms(3);
    // The film's video goes right after its worker has listed the folder, before it asks its size;
    // a loose video file of a category, listed by the walk alone, goes before its worker takes it.
    const struct
    {
        const char* label;
        std::string folder; // the film's
        std::string file;
        bool loose;
    } cases[] = {
        {"the video of a film folder", source + "/Dune (2021)", source + "/Dune (2021)/dune.mkv", false},
        {"a loose video file", source + "/Z Documentaries", source + "/Z Documentaries/Earth.mp4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        freshCollection();
        const std::string kept = readWholeFile(c.file);
        FilmScanner scanner;
        scanner.beforeEachFilm = [&](const FilmJob& job) {
            if (job.folder != c.folder || (c.loose && job.name != leafName(c.file))) return;
            if (c.loose)
                std::filesystem::remove(c.file);
            else
                afterNextReadingOf(c.folder, [&] { std::filesystem::remove(c.file); });
        };
        ASSERT_TRUE(scanner.start(collection));
        ASSERT_TRUE(waitForScan(scanner));
        const ScanStatus status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't read " + c.file);
        EXPECT_FALSE(status.finished);
        EXPECT_EQ(status.unreadable, 1);
        EXPECT_EQ(status.added, 9);
        EXPECT_TRUE(scanWasCutShort(collection));

        // The film gets what the source holds now at the next start, as from an undisturbed scan.
        const FiledCollection undisturbed = undisturbedScan();
        const std::size_t rows = undisturbed.rows.size();
        expectNothingWrongFiled(undisturbed, 9);
        scanner.beforeEachFilm = nullptr;
        expectResumedWhole(scanner, undisturbed, static_cast<int>(rows) - 9);
        folder.write("Films/" + c.file.substr(source.size() + 1), kept);
    }
}

TEST_F(FilmSourceLoss, WhatTheUserMayNotReadIsPassedOverAndTheScanEndsWhole)
{
    makeFilms(3);
    // A drive formatted as usual on Linux holds a folder only its owner (root) may open.
    std::filesystem::create_directories(source + "/lost+found");
    const std::string dune = source + "/Dune (2021)";
    const struct
    {
        const char* label;
        std::string path;
        std::filesystem::perms perms;
        std::vector<std::string> absent; // what the scan files as if without, each named in the log
        bool closedLater = false;        // closed by the film's worker, after the walk listed it
    } cases[] = {
        {"a folder at the top of the source",
         source + "/lost+found",
         std::filesystem::perms::none,
         {source + "/lost+found"}},
        {"a film folder", source + "/Up (2009)", std::filesystem::perms::none, {source + "/Up (2009)"}},
        {"a film folder closed once the walk has listed it",
         source + "/Heat (1995) [1080p]",
         std::filesystem::perms::none,
         {source + "/Heat (1995) [1080p]"},
         true},
        {"a category",
         source + "/Z Documentaries",
         std::filesystem::perms::none,
         {source + "/Z Documentaries"}},
        {"a poster",
         source + "/A Films/Dune (1984)/poster.jpg",
         std::filesystem::perms::none,
         {source + "/A Films/Dune (1984)/poster.jpg"}},
        // Listed, but not to be entered: neither its video nor its poster can be read.
        {"a film folder's files",
         dune,
         std::filesystem::perms(0444),
         {dune + "/poster.jpg", dune + "/dune.mkv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (std::size_t i = 0; i < c.absent.size(); ++i)
            std::filesystem::rename(c.absent[i], folder / "aside " + std::to_string(i));
        const FiledCollection expected = undisturbedScan();
        for (std::size_t i = 0; i < c.absent.size(); ++i)
            std::filesystem::rename(folder / "aside " + std::to_string(i), c.absent[i]);

        freshCollection();
        ASSERT_TRUE(openToEveryone(folder.path));
        if (c.closedLater)
            ASSERT_TRUE(giveToUnprivilegedUser(c.path));
        else
            std::filesystem::permissions(c.path, c.perms);
        LogTail log;
        // The scan runs as a user the permission holds back (root reads everything).
        const int result = runWithoutRootRights([&] {
            FilmScanner scanner;
            scanner.beforeEachFilm = [&](const FilmJob& job) {
                if (c.closedLater && job.folder == c.path) std::filesystem::permissions(c.path, c.perms);
            };
            if (!scanner.start(collection) || !waitForScan(scanner)) return 1;
            const ScanStatus status = scanner.status();
            return status.finished && status.message.empty() && status.unreadable == 0 ? 0 : 2;
        });
        std::filesystem::permissions(c.path, std::filesystem::perms::all);
        EXPECT_EQ(result, 0) << "1: the scan did not run; 2: it did not end whole";
        // The log tells the user why each is missing or has no poster.
        for (const std::string& path : c.absent)
            EXPECT_TRUE(log.holds("Movies: no permission for " + path + "; passed over")) << log.text();
        // Nothing is left to resume: no mark, and what it filed is what it would file without it.
        EXPECT_FALSE(scanWasCutShort(collection));
        EXPECT_EQ(readFiledCollection(collection), expected);
    }
}

TEST_F(FilmSourceLoss, ASourcePulledFromUnderAMountPointTheUserMayNotOpenIsGoneNotPassedOver)
{
    makeFilms(3);
    // A film of a video file and no poster: refused its video's size, it would pass for a film
    // without one, with a title card.
    folder.write("Films/A Films/Alien (1979)/alien.mkv", "a video");
    const FiledCollection undisturbed = undisturbedScan();
    ASSERT_EQ(undisturbed.rows.size(), 11u);
    freshCollection();
    ASSERT_TRUE(openToEveryone(folder.path));
    const std::string alien = source + "/A Films/Alien (1979)";
    const std::string away = folder / "away";
    LogTail log;
    // As a user the permission holds back: the drive goes right after Alien's worker has listed its
    // folder, and what is left at the source's path is a mount point only root may open, so its
    // video, and everything not read yet, is refused as if for want of permission.
    const int result = runWithoutRootRights([&] {
        FilmScanner scanner;
        scanner.beforeEachFilm = [&](const FilmJob& job) {
            if (job.folder != alien) return;
            afterNextReadingOf(alien, [&] {
                std::filesystem::rename(source, away);
                std::filesystem::create_directory(source);
                std::filesystem::permissions(source, std::filesystem::perms::none);
            });
        };
        EXPECT_TRUE(scanner.start(collection));
        EXPECT_TRUE(waitForScan(scanner));
        const ScanStatus status = scanner.status();
        EXPECT_EQ(status.message, "Couldn't reach " + source);
        EXPECT_FALSE(status.finished);
        EXPECT_GE(status.unreadable, 1);
        EXPECT_TRUE(scanWasCutShort(collection));
        return childTestResult();
    });
    EXPECT_EQ(result, 0);
    // Nothing was passed over: Alien is not filed without its video.
    EXPECT_FALSE(log.holdsMatching("Movies: no permission for .*")) << log.text();
    EXPECT_TRUE(log.holds("Movies: couldn't read " + alien + "/alien.mkv")) << log.text();
    const std::size_t filed = readFiledCollection(collection).rows.size();
    EXPECT_LT(filed, undisturbed.rows.size());
    expectNothingWrongFiled(undisturbed, filed);

    // With the drive back, the next start files the rest.
    std::filesystem::permissions(source, std::filesystem::perms::all);
    std::filesystem::remove(source);
    std::filesystem::rename(away, source);
    expectResumedWhole(undisturbed, static_cast<int>(undisturbed.rows.size() - filed));
}
