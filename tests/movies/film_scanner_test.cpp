// The film scanner end to end over tiny films made at test time: the index's exact bytes, posters
// copied byte for byte beside the user's own files, title cards in their kind's colour, a rescan
// that changes nothing, a stop with films queued, a failed index write, refusals, the log line.
#include "movies/film_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "movies/film_scan_support.h"
#include "movies/movie_marker.h"
#include "music/scan_marker.h"
#include "support/jpeg_bytes.h"
#include "support/log_tail.h"
#include "support/polling.h"
#include "support/scan_ends.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"
#include "support/unprivileged_child.h"

namespace {

const std::string byteOrderMark = "\xEF\xBB\xBF";
const std::string indexHeader = "file,title,year,decade,director,kind,video\r\n";
// Set as the test program starts.
const auto processStart = std::chrono::steady_clock::now();

using FilmScan = FilmCollection;

} // namespace

TEST_F(FilmScan, FilesPostersAndTitleCardsAndWritesTheIndex)
{
    const std::string alien = source + "/Alien (1979)";
    const std::string heat = source + "/Heat (1995) - Michael Mann [1080p] BluRay";
    std::filesystem::create_directories(alien);
    std::filesystem::create_directories(heat);
    std::filesystem::create_directories(source + "/Documentaries/Oceans");
    ASSERT_TRUE(makeTinyFilm(alien + "/Alien.mkv"));
    ASSERT_TRUE(makeTinyFilm(heat + "/heat.mp4"));
    ASSERT_TRUE(makeTinyFilm(source + "/Documentaries/Earth.mp4"));
    folder.write("Films/Alien (1979)/sample.mkv", "short");
    const std::string poster = makeJpeg(40, 60, 200, 30, 30);
    folder.write("Films/Alien (1979)/poster.jpg", poster);
    folder.write("Nuvra/Films/Alien.jpg", "the user's own picture");

    FilmScanner scanner;
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));

    ScanStatus status = scanner.status();
    EXPECT_TRUE(status.finished);
    EXPECT_FALSE(status.stopped);
    EXPECT_EQ(status.message, "");
    EXPECT_EQ(status.folders, 4);
    EXPECT_EQ(status.added, 4);
    EXPECT_EQ(status.titleCards, 3);
    EXPECT_EQ(status.alreadyThere, 0);
    EXPECT_EQ(status.withoutArt, 0);
    EXPECT_EQ(status.current, "");
    // At least the forced write at the end; how many before it depends on the process's clock.
    const int32_t written = scanner.indexVersion.load();
    EXPECT_GE(written, 1);

    const std::string index = readWholeFile(collection + "/_nuvra.csv");
    EXPECT_TRUE(index.starts_with(byteOrderMark + indexHeader)) << index;
    EXPECT_TRUE(index.ends_with("\r\n"));
    const std::vector<std::string> rows = {
        "Alien 2.jpg,Alien,1979,1970s,,Film," + alien + "/Alien.mkv",
        "Earth.png,Earth,,,,Documentary," + source + "/Documentaries/Earth.mp4",
        "Heat.png,Heat,1995,1990s,Michael Mann,Film," + heat + "/heat.mp4",
        "Oceans.png,Oceans,,,,Documentary," + source + "/Documentaries/Oceans",
    };
    EXPECT_EQ(sortedIndexRows(index), rows);

    const auto contents = folderContents(collection);
    std::vector<std::string> names;
    for (const auto& entry : contents)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Alien 2.jpg", "Alien.jpg", "Earth.png", "Heat.png",
                                               "Oceans.png", "_nuvra.csv", "_nuvra.ini"}));
    EXPECT_EQ(contents.at("Alien 2.jpg"), poster);
    EXPECT_EQ(contents.at("Alien.jpg"), "the user's own picture");

    const std::pair<std::string, std::array<int, 3>> cards[] = {{"Heat.png", {0x4B, 0x21, 0x42}},
                                                                {"Earth.png", {0x23, 0x46, 0x3F}},
                                                                {"Oceans.png", {0x23, 0x46, 0x3F}}};
    for (const auto& [name, ground] : cards) {
        CardGround card = readCardGround(collection + "/" + name);
        EXPECT_EQ(card.width, 1024) << name;
        EXPECT_EQ(card.height, 1024) << name;
        EXPECT_EQ(card.ground, ground) << name;
    }

    // A second scan finds every film known, loose file included, and writes nothing.
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    status = scanner.status();
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.folders, 4);
    EXPECT_EQ(status.added, 0);
    EXPECT_EQ(status.titleCards, 0);
    EXPECT_EQ(status.alreadyThere, 4);
    EXPECT_EQ(scanner.indexVersion.load(), written);
    EXPECT_EQ(folderContents(collection), contents);
}

TEST_F(FilmScan, ARescanAfterTheIndexIsLostUsesEveryStoredPictureAgain)
{
    folder.write("Films/Heat (1995)/poster.jpg", makeJpeg(40, 60, 200, 30, 30));
    folder.write("Films/Alien (1979)/cover.png", "the bytes of Alien's poster");
    std::filesystem::create_directories(source + "/Up (2009)");
    folder.write("Nuvra/Films/Up.png", "the user's own picture");

    FilmScanner scanner;
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    ASSERT_EQ(scanner.status().added, 3);
    const auto contents = folderContents(collection);
    const std::vector<std::string> rows = sortedIndexRows(contents.at("_nuvra.csv"));
    EXPECT_EQ(rows, (std::vector<std::string>{"Alien.png,Alien,1979,1970s,,Film," + source + "/Alien (1979)",
                                              "Heat.jpg,Heat,1995,1990s,,Film," + source + "/Heat (1995)",
                                              "Up 2.png,Up,2009,2000s,,Film," + source + "/Up (2009)"}));

    // Without its index every film is new again, and each finds its own picture; the user's file
    // under a film's name keeps it from being taken.
    std::filesystem::remove(collection + "/_nuvra.csv");
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    const ScanStatus status = scanner.status();
    EXPECT_EQ(status.added, 3);
    EXPECT_EQ(status.titleCards, 1);
    EXPECT_EQ(status.withoutArt, 0);
    // The same pictures, byte for byte, and the same rows (written in the order the films ended).
    auto after = folderContents(collection);
    EXPECT_EQ(sortedIndexRows(after.at("_nuvra.csv")), rows);
    after.erase("_nuvra.csv");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
        names.push_back(name);
        EXPECT_TRUE(contents.count(name) && contents.at(name) == bytes) << name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alien.png", "Heat.jpg", "Up 2.png", "Up.png", "_nuvra.ini"}));
}

TEST_F(FilmScan, SameTitledFilmsKeepOnePictureEachThroughRescansInEitherOrder)
{
    // Four films titled Dune, two with posters and two with title cards. The first scan sees only
    // 1984 and 2000, which take the plain names.
    const std::string poster1984 = makeJpeg(40, 60, 200, 30, 30);
    const std::string poster2021 = makeJpeg(40, 60, 30, 30, 200);
    folder.write("Films/Dune (1984)/poster.jpg", poster1984);
    std::filesystem::create_directories(source + "/Dune (2000)");
    {
        FilmScanner first;
        ASSERT_TRUE(first.start(collection));
        ASSERT_TRUE(waitForScan(first));
        ASSERT_EQ(first.status().added, 2);
    }
    folder.write("Films/Dune (2021)/poster.jpg", poster2021);
    std::filesystem::create_directories(source + "/Dune (2003)");
    // A second copy of 1984's poster that an earlier run left: the user's file now, left alone.
    folder.write("Nuvra/Films/Dune 3.jpg", poster1984);
    const std::vector<std::string> rows = {
        "Dune 2.jpg,Dune,2021,2020s,,Film," + source + "/Dune (2021)",
        "Dune 2.png,Dune,2003,2000s,,Film," + source + "/Dune (2003)",
        "Dune.jpg,Dune,1984,1980s,,Film," + source + "/Dune (1984)",
        "Dune.png,Dune,2000,2000s,,Film," + source + "/Dune (2000)",
    };

    // Each rescan runs after the index was lost, with the films processed one after the other in
    // the order given: whichever film reaches the names first, each finds its own picture again.
    const std::vector<std::string> orders[] = {{"Dune (1984)", "Dune (2000)", "Dune (2021)", "Dune (2003)"},
                                               {"Dune (2003)", "Dune (2021)", "Dune (2000)", "Dune (1984)"}};
    std::string cards;
    for (const std::vector<std::string>& order : orders) {
        for (int round = 0; round < 2; ++round) {
            const std::string label = order.front() + " first, round " + std::to_string(round);
            std::filesystem::remove(collection + "/_nuvra.csv");
            FilmScanner scanner;
            std::atomic<bool> heldTooLong{false};
            scanner.beforeEachFilm = [&](const FilmJob& job) {
                const auto place = std::find(order.begin(), order.end(), job.name) - order.begin();
                if (!pollUntilDone([&] { return scanner.status().added >= place; })) heldTooLong = true;
            };
            ASSERT_TRUE(scanner.start(collection)) << label;
            ASSERT_TRUE(waitForScan(scanner)) << label;
            EXPECT_FALSE(heldTooLong.load()) << label;
            EXPECT_EQ(scanner.status().added, 4) << label;

            auto contents = folderContents(collection);
            EXPECT_EQ(sortedIndexRows(contents["_nuvra.csv"]), rows) << label;
            std::vector<std::string> names;
            for (const auto& entry : contents)
                names.push_back(entry.first);
            EXPECT_EQ(names, (std::vector<std::string>{"Dune 2.jpg", "Dune 2.png", "Dune 3.jpg", "Dune.jpg",
                                                       "Dune.png", "_nuvra.csv", "_nuvra.ini"}))
                << label;
            EXPECT_EQ(contents["Dune.jpg"], poster1984) << label;
            EXPECT_EQ(contents["Dune 3.jpg"], poster1984) << label;
            EXPECT_EQ(contents["Dune 2.jpg"], poster2021) << label;
            // The cards are drawn anew at each scan, to the same bytes.
            if (cards.empty()) cards = contents["Dune.png"] + contents["Dune 2.png"];
            EXPECT_EQ(contents["Dune.png"] + contents["Dune 2.png"], cards) << label;
        }
    }
}

TEST_F(FilmScan, FilmsWhoseTitleCardsComeOutAlikeEachKeepAPictureOfTheirOwn)
{
    // No posters: both films get a card of the same title and year, byte for byte the same.
    std::filesystem::create_directories(source + "/Heat (1995)");
    std::filesystem::create_directories(source + "/Heat (1995) [1080p]");
    const auto picturesOfTheRows = [&] {
        std::vector<std::string> files;
        for (const std::string& row : sortedIndexRows(readWholeFile(collection + "/_nuvra.csv")))
            files.push_back(row.substr(0, row.find(',')));
        return files;
    };
    {
        // The second is filed once the first one's card lies in the folder, the same bytes under the
        // name its title takes first: this scan gave that name away, so it is no stored picture.
        FilmScanner scanner;
        std::atomic<bool> heldTooLong{false};
        scanner.beforeEachFilm = [&](const FilmJob& job) {
            if (job.name != "Heat (1995)" && !pollUntilDone([&] { return scanner.status().added >= 1; }))
                heldTooLong = true;
        };
        ASSERT_TRUE(scanner.start(collection));
        ASSERT_TRUE(waitForScan(scanner));
        EXPECT_FALSE(heldTooLong.load());
        EXPECT_EQ(scanner.status().added, 2);
        EXPECT_EQ(picturesOfTheRows(), (std::vector<std::string>{"Heat 2.png", "Heat.png"}));
    }
    const std::string card = readWholeFile(collection + "/Heat.png");
    EXPECT_EQ(readWholeFile(collection + "/Heat 2.png"), card);

    // A third added later, with the index intact: the rows hold both cards, so it gets one of its own.
    std::filesystem::create_directories(source + "/Heat (1995) [720p]");
    FilmScanner scanner;
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_EQ(scanner.status().added, 1);
    EXPECT_EQ(picturesOfTheRows(), (std::vector<std::string>{"Heat 2.png", "Heat 3.png", "Heat.png"}));
    EXPECT_EQ(readWholeFile(collection + "/Heat 3.png"), card);
}

TEST_F(FilmScan, TheFirstScanOfAProcessHoldsItsFirstIndexWriteBack)
{
    // The clock counts from its first reading in the process; a test program running every test
    // in one process (not one process per test, as ctest runs them) may have read it long before.
    if (std::chrono::steady_clock::now() - processStart > std::chrono::seconds(10))
        GTEST_SKIP() << "the process has run too long for its first scan to be this one";
    for (const char* film : {"One (2001)", "Two (2002)", "Three (2003)"})
        std::filesystem::create_directories(source + "/" + film);
    FilmScanner scanner;
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_EQ(scanner.status().added, 3);
    EXPECT_EQ(scanner.indexVersion.load(), 1); // the final forced write alone
    EXPECT_EQ(sortedIndexRows(readWholeFile(collection + "/_nuvra.csv")).size(), 3u);
}

TEST_F(FilmScan, MarksTheCollectionWhileItScansUnlessTheProgramClosesDuringIt)
{
    for (ScanEnd end : {ScanEnd::finished, ScanEnd::stoppedByTheUser, ScanEnd::closedByTheProgram}) {
        std::filesystem::remove_all(collection);
        ASSERT_TRUE(writeMovieIni(collection, source));
        std::filesystem::create_directories(source + "/One (2001)");
        std::filesystem::create_directories(source + "/Two (2002)");
        const std::string mark = collection + "/" + std::string(scanMarkerName);
        auto scanner = std::make_unique<FilmScanner>();
        ScanEndWatch watch;
        scanner->beforeEachFilm = scanEndHook(end, *scanner, mark, watch);
        ASSERT_TRUE(scanner->start(collection));
        if (end == ScanEnd::closedByTheProgram)
            closeDuringScan(scanner, watch);
        else
            ASSERT_TRUE(waitForScan(*scanner));
        const int label = static_cast<int>(end);
        EXPECT_FALSE(watch.heldTooLong.load()) << label;
        EXPECT_TRUE(watch.markedWhileRunning.load()) << label;
        EXPECT_EQ(std::filesystem::exists(mark), end == ScanEnd::closedByTheProgram) << label;
    }
    EXPECT_FALSE(isImageFile(scanMarkerName));
}

TEST_F(FilmScan, AStopDropsTheQueuedFilms)
{
    constexpr int films = 200;
    for (int i = 0; i < films; ++i)
        std::filesystem::create_directories(source + "/Film " + std::to_string(1000 + i));

    FilmScanner scanner;
    ASSERT_TRUE(scanner.start(collection));
    EXPECT_FALSE(scanner.start(collection)); // refused while running
    scanner.requestStop();
    ASSERT_TRUE(waitForScan(scanner));

    ScanStatus status = scanner.status();
    EXPECT_TRUE(status.stopped);
    EXPECT_FALSE(status.finished);
    EXPECT_LT(status.folders, films);
    EXPECT_EQ(status.added, status.folders);
    EXPECT_EQ(status.titleCards, status.added);
    const std::string index = readWholeFile(collection + "/_nuvra.csv");
    EXPECT_EQ(sortedIndexRows(index).size(), static_cast<std::size_t>(status.added));
    // The marker, the index once it has a row, and one card per row.
    EXPECT_EQ(folderContents(collection).size(), 1u + (status.added > 0 ? 1u : 0u) + status.added);
}

TEST_F(FilmScan, OversizedPosterGivesATitleCard)
{
    folder.write("Films/Big (2020)/poster.jpg", "");
    std::filesystem::resize_file(source + "/Big (2020)/poster.jpg", 40u * 1024 * 1024);

    FilmScanner scanner;
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_EQ(scanner.status().titleCards, 1);
    EXPECT_EQ(sortedIndexRows(readWholeFile(collection + "/_nuvra.csv")),
              std::vector<std::string>{"Big.png,Big,2020,2020s,,Film," + source + "/Big (2020)"});
}

TEST_F(FilmScan, ASourceOfLooseVideosEndsWholeWithoutAFilmAndOneHoldingNothingIsCutShort)
{
    // Loose videos in the source are no films: read whole, it holds none, and nothing is left to
    // resume at the next start.
    folder.write("Films/loose.mkv");
    FilmScanner scanner;
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    ScanStatus status = scanner.status();
    EXPECT_EQ(status.message, "");
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.folders, 0);
    EXPECT_EQ(status.added, 0);
    EXPECT_FALSE(scanWasCutShort(collection));
    EXPECT_FALSE(std::filesystem::exists(collection + "/_nuvra.csv"));

    // A source holding nothing at all (a drive's mount point without the drive) was not read.
    std::filesystem::remove(source + "/loose.mkv");
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    status = scanner.status();
    EXPECT_EQ(status.message, "Couldn't read " + source);
    EXPECT_FALSE(status.finished);
    EXPECT_FALSE(status.stopped);
    EXPECT_TRUE(scanWasCutShort(collection));
}

TEST_F(FilmScan, AScanThatCannotReachItsSourceKeepsTheMarkForTheNextStart)
{
    std::filesystem::create_directories(source + "/One (2001)");
    // A scan was cut short, and then the source's drive went away.
    folder.write("Nuvra/Films/" + std::string(scanMarkerName), "");
    const std::string away = folder / "away";
    std::filesystem::rename(source, away);
    FilmScanner scanner;
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_EQ(scanner.status().message, "Couldn't reach " + source);
    EXPECT_FALSE(scanner.status().finished);
    EXPECT_TRUE(scanWasCutShort(collection));

    // Back again: the next start resumes, walks it all and so takes the mark away.
    std::filesystem::rename(away, source);
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_TRUE(scanner.status().finished);
    EXPECT_EQ(scanner.status().added, 1);
    EXPECT_FALSE(scanWasCutShort(collection));
}

TEST_F(FilmScan, AFailedIndexWriteKeepsItsRowsForTheNextWrite)
{
    std::filesystem::create_directories(source + "/One (2001)");
    std::filesystem::create_directories(source + "/Two (2002)");
    const std::string indexPath = collection + "/_nuvra.csv";
    FilmScanner scanner;
    // A folder in the index's place once the scan has started makes every write of it fail.
    scanner.beforeEachFilm = [&](const FilmJob&) {
        std::filesystem::create_directories(indexPath + "/blocked");
    };
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_EQ(scanner.status().added, 2);
    EXPECT_EQ(scanner.indexVersion.load(), 0);
    // Its rows are only in memory, so the scan is cut short, says so, and the next start resumes it.
    EXPECT_EQ(scanner.status().message, "Couldn't write " + indexPath);
    EXPECT_FALSE(scanner.status().finished);
    EXPECT_EQ(scanner.status().unwritable, 1);
    EXPECT_TRUE(scanWasCutShort(collection));

    // The rows are still pending: the next write that can happen writes them all.
    std::filesystem::remove_all(indexPath);
    scanner.writeIndex(true);
    EXPECT_EQ(scanner.indexVersion.load(), 1);
    EXPECT_EQ(sortedIndexRows(readWholeFile(indexPath)),
              (std::vector<std::string>{"One.png,One,2001,2000s,,Film," + source + "/One (2001)",
                                        "Two.png,Two,2002,2000s,,Film," + source + "/Two (2002)"}));
}

TEST_F(FilmScan, AScanStoppedAfterAFailureIsStillCutShortAndKeepsItsMark)
{
    std::filesystem::create_directories(source + "/One (2001)");
    std::filesystem::create_directories(source + "/Two (2002)");
    LogTail log;
    FilmScanner scanner;
    // One film's folder goes before its worker lists it; the other film's worker, once that has
    // failed, asks for the stop, as a user would.
    scanner.beforeEachFilm = [&](const FilmJob& job) {
        if (job.name == "One (2001)") {
            std::filesystem::remove_all(job.folder);
            return;
        }
        EXPECT_TRUE(pollUntilDone([&] { return scanner.status().unreadable == 1; }));
        scanner.requestStop();
    };
    ASSERT_TRUE(scanner.start(collection));
    ASSERT_TRUE(waitForScan(scanner));
    const ScanStatus status = scanner.status();
    EXPECT_TRUE(status.stopped);
    EXPECT_FALSE(status.finished);
    EXPECT_EQ(status.message, "Couldn't read " + source + "/One (2001)");
    EXPECT_TRUE(scanWasCutShort(collection));
    EXPECT_TRUE(log.holdsMatching("Movies: \\d+ films added, \\d+ title cards, 0 already here, 0 without a poster; "
                                  "cut short: Couldn't read " +
                                  LogTail::quoted(source + "/One (2001)")))
        << log.text();
}

TEST_F(FilmScan, NoMovieMarkerNoScan)
{
    FilmScanner scanner;
    EXPECT_FALSE(scanner.start(folder / "nowhere"));
    EXPECT_FALSE(scanner.running.load());
}

TEST(FilmScanner, UniqueFileNamesIgnoreCaseButKeepTheExtension)
{
    FilmScanner scanner;
    const std::pair<std::string, std::string> asked[] = {{"Heat", ".jpg"},  {"heat", ".JPG"},
                                                         {"HEAT", ".jpg"},  {"Heat", ".png"},
                                                         {"AC/DC", ".png"}, {"...", ".png"}};
    const std::vector<std::string> expected = {"Heat.jpg", "heat 2.JPG", "HEAT 3.jpg",
                                               "Heat.png", "AC DC.png",  "film.png"};
    std::vector<std::string> given;
    for (const auto& [title, ext] : asked)
        given.push_back(scanner.uniqueFileName(title, ext));
    EXPECT_EQ(given, expected);
}

TEST(FilmScanner, LogsTheEndOfEachScanWhetherWholeOrCutShortAndRefusesAnUnreadableIndex)
{
    // The log opens once per process, so the scans run in a child process with a home of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto scanAndReadLog = [] {
        TempFolder folder;
        ScopedEnvironment environment;
        pointHomeAt(environment, folder.path);
        const std::string collection = folder / "Nuvra/Films";
        std::filesystem::create_directories(folder / "Films/One (2001)");
        writeMovieIni(collection, folder / "Films");
        for (int scan = 0; scan < 2; ++scan) {
            FilmScanner scanner; // its end joins the coordinator, so the log line is written
            scanner.start(collection);
            EXPECT_TRUE(waitForScan(scanner));
        }

        // A film whose folder is deleted once the walk has listed it: the scan ends cut short.
        const std::string moving = folder / "Moving";
        std::filesystem::create_directories(moving + "/Two (2002)");
        writeMovieIni(folder / "Nuvra/Moving", moving);
        {
            FilmScanner scanner;
            scanner.beforeEachFilm = [](const FilmJob& job) { std::filesystem::remove_all(job.folder); };
            scanner.start(folder / "Nuvra/Moving");
            EXPECT_TRUE(waitForScan(scanner));
        }

        // A source that is not there, and a folder the user may not open, passed over.
        writeMovieIni(folder / "Nuvra/Elsewhere", folder / "gone");
        {
            FilmScanner scanner;
            scanner.start(folder / "Nuvra/Elsewhere");
            EXPECT_TRUE(waitForScan(scanner));
        }
        const std::string locked = folder / "Films/Locked (2003)";
        std::filesystem::create_directories(locked);
        writeMovieIni(folder / "Nuvra/Third", folder / "Films");
        openToEveryone(folder.path);
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        // As a user the permission holds back; the log, open already, is the child's too.
        const bool passedOver = runWithoutRootRights([&] {
                                    FilmScanner scanner;
                                    scanner.start(folder / "Nuvra/Third");
                                    return waitForScan(scanner) && scanner.status().finished ? 0 : 1;
                                }) == 0;
        std::filesystem::permissions(locked, std::filesystem::perms::all);

        const std::string oversized = folder / "Nuvra/Big";
        writeMovieIni(oversized, folder / "Films");
        std::filesystem::resize_file(folder.write("Nuvra/Big/_nuvra.csv", ""), maxFilmIndexBytes + 1);
        // Started, it files nothing and says why; the index stays as it is, and no mark is left.
        FilmScanner refusing;
        const bool started = refusing.start(oversized) && waitForScan(refusing);
        const ScanStatus refusal = refusing.status();
        const std::string refusedText = "Couldn't read " + oversized + "/_nuvra.csv, so the films were not scanned";
        const bool refused = started && refusal.message == refusedText && !refusal.finished &&
                             refusal.folders == 0 && !scanWasCutShort(oversized) &&
                             std::filesystem::file_size(oversized + "/_nuvra.csv") == maxFilmIndexBytes + 1;

        const std::string log = readWholeFile(folder.path + "/data/Nuvra/nuvra.log");
        const std::string gone = "Couldn't read " + moving + "/Two (2002)";
        const bool logged =
            log.find("  Movies: 1 films added, 1 title cards, 0 already here, 0 without a poster\n") !=
                std::string::npos &&
            log.find("  Movies: 0 films added, 0 title cards, 1 already here, 0 without a poster\n") !=
                std::string::npos &&
            log.find("  Movies: couldn't read " + oversized + "/_nuvra.csv\n") != std::string::npos &&
            log.find("  Movies: couldn't read " + moving + "/Two (2002)\n") != std::string::npos &&
            log.find(
                "  Movies: 0 films added, 0 title cards, 0 already here, 0 without a poster; cut short: " +
                gone + "\n") != std::string::npos &&
            log.find("  Movies: 0 films added, 0 title cards, 0 already here, 0 without a poster; cut short: "
                     "Couldn't reach " +
                     folder / "gone\n") != std::string::npos &&
            log.find("  Movies: no permission for " + locked + "; passed over\n") != std::string::npos &&
            log.find("  Movies: 0 films added, 0 title cards, 0 already here, 0 without a poster; cut short: " +
                     refusedText + "\n") != std::string::npos;
        std::_Exit(refused && passedOver && logged ? 0 : 1);
    };
    EXPECT_EXIT(scanAndReadLog(), testing::ExitedWithCode(0), "");
}
