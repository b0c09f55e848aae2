// The album scanner over small libraries of stand-in tracks: the walk and its queue, stops, start
// refusals, the index it loads and writes, and how it recovers from a failed write.
#include "music/album_scanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "music/album_index.h"
#include "music/scan_fixtures.h"
#include "music/scan_marker.h"
#include "music/tag_bytes.h"
#include "support/allocation_watch.h"
#include "support/log_tail.h"
#include "support/scan_ends.h"
#include "support/temp_home.h"
#include "support/worker_gate.h"

namespace {

std::string indexOf(const MusicLibrary& library)
{
    return readWholeFile(library.collection + "/_nuvra.csv");
}

// The "audio" and "file" values of every row of an index, as "audio|file".
std::set<std::string> audioAndFile(const std::string& index)
{
    std::set<std::string> pairs;
    std::vector<std::string> lines = crlfLines(index);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        std::string file = line.substr(0, line.find(','));
        pairs.insert(line.substr(line.rfind(',') + 1) + "|" + file);
    }
    return pairs;
}

} // namespace

TEST(AlbumScanner, WalksDiscFoldersAndSubalbumsOnceInOrder)
{
    MusicLibrary library;
    library.add("A/CD1/x.flac");
    library.add("A/CD2/y.flac");
    library.add("B/z.mp3");
    library.add("B/Bonus/w.mp3");
    library.add("B/notes.txt");
    library.add("empty/readme.txt");
    ASSERT_EQ(symlink("..", (library.source + "/B/Bonus/loop").c_str()), 0); // a link back up the tree

    std::vector<std::string> seen;
    std::mutex seenMutex;
    AlbumScanner scanner;
    scanner.beforeEachAlbum = [&](const AlbumJob& job) {
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.push_back(job.albumFolder + " <- " + job.trackFolder + " [" + job.albumName + "/" + job.parentName + "]");
    };
    ASSERT_TRUE(scanner.start(library.collection));
    EXPECT_FALSE(scanner.start(library.collection)); // one scan at a time
    ASSERT_TRUE(waitForScan(scanner));

    const std::string s = library.source;
    std::sort(seen.begin(), seen.end());
    const std::vector<std::string> expected = {
        s + "/A <- " + s + "/A/CD1 [A/Music]",
        s + "/B <- " + s + "/B [B/Music]",
        s + "/B/Bonus <- " + s + "/B/Bonus [Bonus/B]",
    };
    EXPECT_EQ(seen, expected);
    ScanStatus status = scanner.status();
    EXPECT_EQ(status.folders, 7); // Music, A, CD1, CD2, B, Bonus, empty; the link leads nowhere new
    EXPECT_EQ(status.added, 3);
    EXPECT_EQ(status.titleCards, 3);
    EXPECT_TRUE(status.finished);
    EXPECT_FALSE(status.stopped);
    EXPECT_TRUE(status.current.empty());
    EXPECT_EQ(scanner.indexVersion.load(), 1);

    // Rescan: every album is known, nothing is written.
    const std::string before = indexOf(library);
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    status = scanner.status();
    EXPECT_EQ(status.added, 0);
    EXPECT_EQ(status.alreadyThere, 3);
    EXPECT_EQ(scanner.indexVersion.load(), 1);
    EXPECT_EQ(indexOf(library), before);
}

TEST(AlbumScanner, StopWithJobsQueuedProcessesNoneOfThem)
{
    MusicLibrary library;
    for (int i = 0; i < 80; ++i) library.add("Album " + std::to_string(100 + i) + "/t.mp3");
    WorkerGate gate(0);
    std::atomic<int> taken{0};
    AlbumScanner scanner;
    scanner.beforeEachAlbum = [&](const AlbumJob&) {
        ++taken;
        gate.pass();
    };
    ASSERT_TRUE(scanner.start(library.collection));
    // Four albums in the workers' hands and 64 queued: the walk waits at the 69th album's folder.
    EXPECT_TRUE(pollUntil([&] { return scanner.status().folders == 70; }));
    EXPECT_EQ(scanner.status().folders, 70);
    scanner.requestStop();
    gate.openGate();
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_FALSE(gate.heldTooLong.load());
    const ScanStatus status = scanner.status();
    EXPECT_EQ(taken.load(), 4);
    EXPECT_TRUE(status.stopped);
    EXPECT_FALSE(status.finished);
    EXPECT_TRUE(status.current.empty());
    EXPECT_EQ(status.added, 0);
    EXPECT_FALSE(std::filesystem::exists(library.collection + "/_nuvra.csv"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(library.collection), {}), 1); // the marker only
}

TEST(AlbumScanner, DestroyingARunningScanWaitsForItsThreads)
{
    MusicLibrary library;
    for (int i = 0; i < 20; ++i) library.add("Album " + std::to_string(i) + "/t.mp3");
    auto scanner = std::make_unique<AlbumScanner>();
    ASSERT_TRUE(scanner->start(library.collection));
    scanner.reset(); // returns only once the coordinator and the workers have ended
    SUCCEED();
}

TEST(AlbumScanner, RefusesCollectionsWithoutAMusicSourceAndReportsAMissingSource)
{
    TempFolder root;
    AlbumScanner scanner;
    EXPECT_FALSE(scanner.start(root / "none"));
    root.write("movies/_nuvra.ini", "kind=movies\r\nsource=/x\r\n");
    EXPECT_FALSE(scanner.start(root / "movies"));

    ASSERT_TRUE(writeMusicIni(root / "c", root / "gone"));
    ASSERT_TRUE(scanner.start(root / "c"));
    ASSERT_TRUE(waitForScan(scanner));
    const ScanStatus status = scanner.status();
    EXPECT_EQ(status.message, "Couldn't reach " + (root / "gone"));
    EXPECT_FALSE(status.finished);
    EXPECT_FALSE(status.stopped);
    EXPECT_EQ(scanner.indexVersion.load(), 0);
}

TEST(AlbumScanner, KeepsAnOldIndexsRowsAndColumnsAndSkipsKnownAlbums)
{
    MusicLibrary library;
    library.add("Known/t.mp3");
    library.add("Broken/t.mp3");
    library.add("New/t.mp3");
    // The old index knows "Known" by its folder in another letter case; its header has other names,
    // cases and blanks, and its rows have too many and too few fields.
    library.root.write("Collection/_nuvra.csv",
                       "\xEF\xBB\xBF File , Title,ARTIST,Rating,Audio\n"
                       "old.jpg,Old,Someone,5," + library.source + "/KNOWN,extra\r\n"
                       "  \r\n"
                       "short.jpg\n");
    library.root.write("Collection/_nuvra-nocard.txt", " " + library.source + "/BROKEN\r\n");
    library.root.write("Collection/New.png", "a file that blocks the name");

    AlbumScanner scanner;
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    const ScanStatus status = scanner.status();
    EXPECT_EQ(status.alreadyThere, 2);
    EXPECT_EQ(status.added, 1);
    const std::vector<std::string> lines = crlfLines(indexOf(library));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF" "file,title,artist,rating,audio,year,decade,genre,kind,career");
    EXPECT_EQ(lines[1], "old.jpg,Old,Someone,5," + library.source + "/KNOWN,,,,,");
    EXPECT_EQ(lines[2], "short.jpg,,,,,,,,,");
    EXPECT_EQ(lines[3], "Music - New.png,New,,," + library.source + "/New,,,Unknown,Studio,");
}

TEST(AlbumScanner, LeavesAnIndexItCannotReadAlone)
{
    const struct { const char* label; bool folder; std::string text; std::string message; } cases[] = {
        {"not a file", true, "", "Couldn't read %s, so the albums were not scanned"},
        {"no file column", false, "title,artist\r\nA,B\r\n", "%s has no \"file\" column, so the albums were not scanned"},
    };
    for (const auto& c : cases) {
        MusicLibrary library;
        library.add("Album/t.mp3");
        const std::string indexPath = library.collection + "/_nuvra.csv";
        if (c.folder) std::filesystem::create_directories(indexPath + "/inside");
        else library.root.write("Collection/_nuvra.csv", c.text);
        AlbumScanner scanner;
        ASSERT_TRUE(scanner.start(library.collection)) << c.label;
        ASSERT_TRUE(waitForScan(scanner));
        const ScanStatus status = scanner.status();
        std::string message = c.message;
        message.replace(message.find("%s"), 2, indexPath);
        EXPECT_EQ(status.message, message) << c.label;
        EXPECT_EQ(status.added, 0) << c.label;
        EXPECT_EQ(status.folders, 0) << c.label;
        if (!c.folder) {
            EXPECT_EQ(readWholeFile(indexPath), c.text) << c.label;
        }
        EXPECT_FALSE(std::filesystem::exists(library.collection + "/Album.png")) << c.label;
        // Nothing was scanned, so nothing waits to be resumed: no start takes it up again.
        EXPECT_FALSE(scanWasCutShort(library.collection)) << c.label;
    }
}

TEST(AlbumScanner, AScanStoppedAfterAFailureIsStillCutShortAndKeepsItsMark)
{
    TemporaryHome home; // a log of this test's own
    MusicLibrary library;
    library.add("One/t.mp3");
    library.add("Two/t.mp3");
    LogTail log;
    AlbumScanner scanner;
    // One album's folder goes before its worker lists it; the other album's worker, once that has
    // failed, asks for the stop, as a user would.
    scanner.beforeEachAlbum = [&](const AlbumJob& job) {
        if (job.albumName == "One") {
            std::filesystem::remove_all(job.trackFolder);
            return;
        }
        EXPECT_TRUE(pollUntil([&] { return scanner.status().unreadable == 1; }));
        scanner.requestStop();
    };
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    const ScanStatus status = scanner.status();
    EXPECT_TRUE(status.stopped);
    EXPECT_FALSE(status.finished);
    EXPECT_EQ(status.message, "Couldn't read " + library.source + "/One");
    EXPECT_TRUE(scanWasCutShort(library.collection));
    EXPECT_TRUE(log.holdsMatching("Music: cut short after \\d+ s: 3 folders, \\d+ new albums \\(\\d+ with title "
                                  "cards\\), 0 already there, 0 without art; Couldn't read " +
                                  LogTail::quoted(library.source + "/One")))
        << log.text();
}

TEST(AlbumScanner, AFailedIndexWriteKeepsItsRowsAndARescanGivesLostRowsBack)
{
    TemporaryHome home; // a log of this test's own
    MusicLibrary library;
    library.add("One/t.mp3", "\xFF\xFB" + std::string(40, 'a'));
    library.add("Two/cover.jpg", "\xFF\xD8\xFF\xE0" + std::string(4000, 'j'));
    library.add("Two/t.mp3");
    const std::string indexPath = library.collection + "/_nuvra.csv";
    AlbumScanner scanner;
    // A folder in the index's place once the scan has started makes every write of it fail.
    scanner.beforeEachAlbum = [&](const AlbumJob&) { std::filesystem::create_directories(indexPath + "/blocked"); };
    LogTail log;
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_EQ(scanner.status().added, 2);
    EXPECT_EQ(scanner.indexVersion.load(), 0);
    // Its rows are only in memory, so the scan is cut short, says so, and the next start resumes it.
    EXPECT_EQ(scanner.status().message, "Couldn't write " + indexPath);
    EXPECT_FALSE(scanner.status().finished);
    EXPECT_EQ(scanner.status().unwritable, 1);
    EXPECT_TRUE(scanWasCutShort(library.collection));
    EXPECT_TRUE(log.holdsMatching("Music: cut short after \\d+ s: 3 folders, 2 new albums \\(1 with title cards\\), 0 "
                                  "already there, 0 without art; Couldn't write " +
                                  LogTail::quoted(indexPath)))
        << log.text();

    // The rows are still pending: the next write that can happen writes them.
    std::filesystem::remove_all(indexPath);
    scanner.writeIndex(true);
    EXPECT_EQ(scanner.indexVersion.load(), 1);
    const std::set<std::string> written = audioAndFile(readWholeFile(indexPath));
    const std::set<std::string> expected = {library.source + "/One|One.png", library.source + "/Two|Two.jpg"};
    EXPECT_EQ(written, expected);

    // Lost again: a new scan finds the stored cover and the stored title card identical to what it
    // would write and gives their rows back under their own names, with no second picture.
    std::filesystem::remove(indexPath);
    const std::string card = readWholeFile(library.collection + "/One.png");
    AlbumScanner second;
    ASSERT_TRUE(second.start(library.collection));
    ASSERT_TRUE(waitForScan(second));
    EXPECT_EQ(second.status().added, 2);
    EXPECT_EQ(second.status().alreadyThere, 0);
    EXPECT_EQ(second.status().titleCards, 1);
    EXPECT_EQ(audioAndFile(readWholeFile(indexPath)), expected);
    EXPECT_EQ(readWholeFile(library.collection + "/One.png"), card);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(library.collection))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"One.png", "Two.jpg", "_nuvra.csv", "_nuvra.ini"}));
}

TEST(AlbumScanner, TwoAlbumsWithTheSameCardEachGetTheirOwnBackAfterTheIndexIsLost)
{
    // Untagged albums of one name get the same card: the second is filed under its parent's name.
    MusicLibrary library;
    library.add("A/Greatest Hits/t.mp3");
    library.add("B/Greatest Hits/t.mp3");
    const std::string indexPath = library.collection + "/_nuvra.csv";
    const std::string a = library.source + "/A/Greatest Hits|", b = library.source + "/B/Greatest Hits|";
    // Which of the two gets the plain name in the first scan depends on the workers' timing.
    const std::set<std::string> layouts[] = {{a + "Greatest Hits.png", b + "B - Greatest Hits.png"},
                                             {a + "A - Greatest Hits.png", b + "Greatest Hits.png"}};
    std::set<std::string> first;
    for (int scan = 0; scan < 3; ++scan) {
        // The first scan fills the empty collection, the later ones run after the index was lost.
        std::filesystem::remove(indexPath);
        AlbumScanner scanner;
        ASSERT_TRUE(scanner.start(library.collection)) << scan;
        ASSERT_TRUE(waitForScan(scanner));
        EXPECT_EQ(scanner.status().added, 2) << scan;
        EXPECT_EQ(scanner.status().titleCards, 2) << scan;
        const std::set<std::string> rows = audioAndFile(readWholeFile(indexPath));
        if (scan == 0) {
            first = rows;
            EXPECT_TRUE(rows == layouts[0] || rows == layouts[1]);
        }
        EXPECT_EQ(rows, first) << scan;
        // Two cards, "_nuvra.csv" and "_nuvra.ini".
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(library.collection), {}), 4) << scan;
    }
}

TEST(AlbumScanner, MarksTheCollectionWhileItScansUnlessTheProgramClosesDuringIt)
{
    for (ScanEnd end : {ScanEnd::finished, ScanEnd::stoppedByTheUser, ScanEnd::closedByTheProgram}) {
        MusicLibrary library;
        library.add("One/t.mp3");
        library.add("Two/t.mp3");
        const std::string mark = library.collection + "/" + std::string(scanMarkerName);
        auto scanner = std::make_unique<AlbumScanner>();
        ScanEndWatch watch;
        scanner->beforeEachAlbum = scanEndHook(end, *scanner, mark, watch);
        ASSERT_TRUE(scanner->start(library.collection));
        if (end == ScanEnd::closedByTheProgram)
            closeDuringScan(scanner, watch);
        else
            ASSERT_TRUE(waitForScan(*scanner));
        const int label = static_cast<int>(end);
        EXPECT_FALSE(watch.heldTooLong.load()) << label;
        EXPECT_TRUE(watch.markedWhileRunning.load()) << label;
        EXPECT_EQ(std::filesystem::exists(mark), end == ScanEnd::closedByTheProgram) << label;
    }
}

TEST(AlbumScanner, AScanThatCannotReachItsSourceKeepsTheMarkForTheNextStart)
{
    MusicLibrary library;
    library.add("One/t.mp3");
    // A scan was cut short, and then the source's drive went away.
    library.root.write("Collection/" + std::string(scanMarkerName), "");
    const std::string away = library.root / "away";
    std::filesystem::rename(library.source, away);
    AlbumScanner scanner;
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_EQ(scanner.status().message, "Couldn't reach " + library.source);
    EXPECT_TRUE(scanWasCutShort(library.collection));

    // Back again: the next start resumes, walks it all and so takes the mark away.
    std::filesystem::rename(away, library.source);
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_TRUE(scanner.status().finished);
    EXPECT_EQ(scanner.status().added, 1);
    EXPECT_FALSE(scanWasCutShort(library.collection));
}

TEST(AlbumScanner, APictureAlreadyUnderItsNameIsComparedByItsBytes)
{
    const std::string cover = "\xFF\xD8\xFF\xE0" + std::string(4000, 'j');
    const struct {
        const char* label;
        std::string stored; // what lies under the album's first name before the scan
        bool indexed;       // an old row names that file
        int added;
        int alreadyThere;
        const char* file; // the name the album's row gets
    } cases[] = {
        {"another picture holds the name", "\xFF\xD8\xFF\xE0" + std::string(4000, 'k'), false, 1, 0,
         "Music - One.jpg"},
        {"the same picture with its row", cover, true, 0, 1, ""},
        {"the same picture without its row", cover, false, 1, 0, "One.jpg"},
    };
    for (const auto& c : cases) {
        MusicLibrary library;
        library.add("One/cover.jpg", cover);
        library.add("One/t.mp3");
        library.root.write("Collection/One.jpg", c.stored);
        const std::string oldIndex = "file,audio\r\nOne.jpg,/elsewhere/One\r\n";
        if (c.indexed) library.root.write("Collection/_nuvra.csv", oldIndex);
        AlbumScanner scanner;
        ASSERT_TRUE(scanner.start(library.collection)) << c.label;
        ASSERT_TRUE(waitForScan(scanner));
        EXPECT_EQ(scanner.status().added, c.added) << c.label;
        EXPECT_EQ(scanner.status().alreadyThere, c.alreadyThere) << c.label;
        EXPECT_EQ(readWholeFile(library.collection + "/One.jpg"), c.stored) << c.label;
        if (c.indexed) {
            EXPECT_EQ(indexOf(library), oldIndex) << c.label;
            continue;
        }
        const std::set<std::string> row = {library.source + "/One|" + c.file};
        EXPECT_EQ(audioAndFile(indexOf(library)), row) << c.label;
        EXPECT_EQ(readWholeFile(library.collection + "/" + c.file), cover) << c.label;
    }
}

TEST(AlbumScanner, LooksForACoverBesideTheTracksThenInTheAlbumFolderThenInItsArtSubfolders)
{
    // Each picture's bytes name its own path, so the one filed tells where it was found.
    const auto cover = [](const std::string& path) { return "\xFF\xD8\xFF\xE0" + path + std::string(4000, 'c'); };
    const struct {
        const char* label;
        std::string track;
        std::vector<std::string> pictures;
        std::string chosen; // empty: none, so a title card
    } cases[] = {
        {"in an art subfolder", "A/t.mp3", {"A/Artwork/cover.jpg"}, "A/Artwork/cover.jpg"},
        {"beside the tracks first", "A/t.mp3", {"A/Scans/front.jpg", "A/cover.jpg"}, "A/cover.jpg"},
        {"in the album folder of a disc", "A/CD1/t.mp3", {"A/folder.jpg"}, "A/folder.jpg"},
        {"in an art subfolder of a disc album", "A/CD1/t.mp3", {"A/Scans/front.jpg"}, "A/Scans/front.jpg"},
        {"not in any other subfolder", "A/t.mp3", {"A/Extras/cover.jpg"}, ""},
    };
    for (const auto& c : cases) {
        MusicLibrary library;
        library.add(c.track);
        for (const std::string& picture : c.pictures) library.add(picture, cover(picture));
        AlbumScanner scanner;
        ASSERT_TRUE(scanner.start(library.collection)) << c.label;
        ASSERT_TRUE(waitForScan(scanner));
        ASSERT_EQ(scanner.status().added, 1) << c.label;
        EXPECT_EQ(scanner.status().titleCards, c.chosen.empty() ? 1 : 0) << c.label;
        if (c.chosen.empty()) continue;
        EXPECT_EQ(readWholeFile(library.collection + "/A.jpg"), cover(c.chosen)) << c.label;
    }
}

TEST(AlbumScanner, ACoverOverTheSizeLimitGivesATitleCardAndTheScanEndsWhole)
{
    // Too large whenever it is read: no failure of the moment, so nothing is left for a later scan.
    MusicLibrary library;
    library.add("A/t.mp3");
    std::filesystem::resize_file(library.add("A/cover.jpg", "\xFF\xD8\xFF\xE0"), 40u * 1024 * 1024);
    AlbumScanner scanner;
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    const ScanStatus status = scanner.status();
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.message, "");
    EXPECT_EQ(status.unreadable, 0);
    EXPECT_EQ(status.added, 1);
    EXPECT_EQ(status.titleCards, 1);
    EXPECT_FALSE(scanWasCutShort(library.collection));
}

TEST(AlbumIndex, ComputesCareersAndWritesExactLines)
{
    const std::vector<std::string> columns(albumIndexColumns.begin(), albumIndexColumns.end());
    std::vector<AlbumIndexRow> rows;
    const struct { const char* artist; const char* year; const char* oldCareer; const char* career; } cases[] = {
        {"X", "1970", "", "Earliest"}, {"x ", "1976", "", "Early"},  {"X", "1977", "", "Middle"},
        {"X", "1983", "", "Middle"},   {"X", "1984", "", "Latest"},  {"X", "1990", "", "Latest"},
        {"Solo", "2001", "", "Only one"}, {"Pair", "1994", "", "Same year"}, {"PAIR", "1994", "", "Same year"},
        {"Pair", "1994a", "kept", "kept"}, {"", "1994", "kept too", "kept too"},
        // 101/300 is above one third and 200/300 is two thirds: the bounds are 0.34 and 0.67.
        {"Bounds", "1700", "", "Earliest"}, {"Bounds", "1801", "", "Early"},
        {"Bounds", "1900", "", "Middle"},   {"Bounds", "2000", "", "Latest"},
    };
    for (const auto& c : cases) rows.push_back({"f", "t", c.artist, c.year, "", "", "", c.oldCareer, "a"});
    computeCareers(columns, rows);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][7], cases[i].career) << i;

    // A row read from an index may end before the career column; it gets its career all the same.
    std::vector<AlbumIndexRow> shortRows = {{"f", "t", "Alone", "1999"}};
    computeCareers(columns, shortRows);
    ASSERT_EQ(shortRows[0].size(), 8u);
    EXPECT_EQ(shortRows[0][7], "Only one");

    const std::string text = albumIndexText(columns, {{"a,b.jpg", "Say \"hi\"", " pad ", "", "", "", "", "", "/m/a"}});
    EXPECT_EQ(text, "\xEF\xBB\xBF" "file,title,artist,year,decade,genre,kind,career,audio\r\n"
                    "\"a,b.jpg\",\"Say \"\"hi\"\"\",\" pad \",,,,,,/m/a\r\n");
}

TEST(AlbumScanner, AMacsCompanionFilesAreNeitherTracksNorCovers)
{
    // Music copied from a Mac to a shared drive: each file has a "._" companion of Finder data
    // that sorts first. The album is read from its real first track.
    const std::string appleDouble =
        std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8) + std::string(4088, '\0');
    MusicLibrary library;
    library.add("Blue/._01 So What.mp3", appleDouble);
    library.add("Blue/01 So What.mp3", id3Tag(3, 0,
                                              id3Frame(3, "TALB", id3Text("Kind of Blue")) +
                                                  id3Frame(3, "TPE1", id3Text("Miles Davis")) +
                                                  id3Frame(3, "TCON", id3Text("Jazz"))) +
                                           "\xFF\xFB" + std::string(400, 'a'));
    library.add("Blue/._cover.jpg", appleDouble);
    // A folder that holds nothing but companions is no album.
    library.add("Ghost/._01.mp3", appleDouble);

    AlbumScanner scanner;
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    const std::vector<std::string> lines = crlfLines(indexOf(library));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Blue.png,Kind of Blue,Miles Davis,,,Jazz,Studio,," + library.source + "/Blue");
    EXPECT_EQ(scanner.status().titleCards, 1);
    EXPECT_EQ(readWholeFile(library.source + "/Blue/._01 So What.mp3"), appleDouble);
}

TEST(AlbumIndex, AWideHeaderCostsRowsNothingBeyondTheirOwnValues)
{
    // "file" and 10,000 nameless columns, then 1,000 rows of one value: every row holds that value
    // alone, and the write fills the rest of each line with empty values.
    std::string text = "\xEF\xBB\xBF"
                       "file" +
                       std::string(10000, ',') + "\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "p" + std::to_string(i) + ".png\r\n";
    text += "last.png,,\" \",,\r\n   \r\n";
    std::vector<std::string> columns;
    std::vector<AlbumIndexRow> rows;
    readAlbumIndexText(text, columns, rows);
    ASSERT_EQ(columns.size(), 10001u);
    EXPECT_EQ(columns[0], "file");
    EXPECT_EQ(columns[10000], "");
    ASSERT_EQ(rows.size(), 1001u);
    std::size_t values = 0;
    for (const AlbumIndexRow& row : rows)
        values += row.size();
    EXPECT_EQ(values, 1001u);
    EXPECT_EQ(rows[999], AlbumIndexRow{"p999.png"});
    EXPECT_EQ(rows[1000], AlbumIndexRow{"last.png"}); // a quoted blank is trimmed to nothing
    EXPECT_EQ(indexValue(rows[0], 0), "p0.png");
    EXPECT_EQ(indexValue(rows[0], 10000), "");

    const std::vector<std::string> narrow = {"file", "title", "audio"};
    EXPECT_EQ(albumIndexText(narrow, {{"a.png"}, {}, {"b.png", "B", "/m/b"}}),
              "\xEF\xBB\xBF"
              "file,title,audio\r\na.png,,\r\n,,\r\nb.png,B,/m/b\r\n");
}

TEST(AlbumIndex, RowsPaddedToAWideHeaderAreReadWithoutTheirEmptyFields)
{
    if (!AllocationWatch::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    // An index as a scan writes it back for a hand-made header of 10,001 columns: 2,001 rows of one
    // value each, every one padded to the header's width (about 20 MB of commas).
    const std::string padding(10000, ',');
    std::string text = "\xEF\xBB\xBF" "file" + padding + "\r\n";
    for (int i = 0; i < 2001; ++i)
        text += "p" + std::to_string(i) + ".png" + padding + "\r\n";
    std::vector<std::string> columns;
    std::vector<AlbumIndexRow> rows;
    int64_t held = 0;
    {
        AllocationWatch watch;
        readAlbumIndexText(text, columns, rows);
        held = watch.mostBytesHeld();
    }
    ASSERT_EQ(columns.size(), 10001u);
    ASSERT_EQ(rows.size(), 2001u);
    EXPECT_EQ(rows[2000], AlbumIndexRow{"p2000.png"});
    // The header's names (10,001 strings of 32 bytes, twice that while their vector grows) and a
    // one-value row per line: under 1 MB. A row that kept room for its empty fields would hold
    // 320 KB, 640 MB for all of them.
    EXPECT_LT(held, int64_t{2} * 1024 * 1024);
}

TEST(AlbumScanner, ARepeatedFileOrAudioColumnIsReadByItsLastOne)
{
    MusicLibrary library;
    library.add("B/t.mp3");
    // Hand-edited: the last "audio" column (any case) names the album, the first names nothing here.
    const std::string oldIndex =
        "file,audio,Audio,FILE\r\nold.png,/elsewhere/B," + library.source + "/B,B.png\r\n";
    library.root.write("Collection/_nuvra.csv", oldIndex);
    library.root.write("Collection/B.png", "the album's picture");
    AlbumScanner scanner;
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    EXPECT_EQ(scanner.status().alreadyThere, 1);
    EXPECT_EQ(scanner.status().added, 0);
    EXPECT_EQ(indexOf(library), oldIndex);
}

TEST(AlbumScanner, AStoredPictureBelongsToTheRowWhoseLastFileColumnNamesIt)
{
    // A hand-edited header that names "file" twice: a row's picture is the one its last "file"
    // value names. A picture named only in the first is no row's, so the album it shows takes it
    // back; one named in the last is taken, so the album finds its picture already there.
    const std::string cover = "\xFF\xD8\xFF\xE0" + std::string(4000, 'j');
    const struct { const char* label; const char* row; int added; int alreadyThere; } cases[] = {
        {"named in the first file column only", "One.jpg,/elsewhere/Old,Old.jpg", 1, 0},
        {"named in the last file column", "Old.jpg,/elsewhere/Old,One.jpg", 0, 1},
    };
    for (const auto& c : cases) {
        MusicLibrary library;
        library.add("One/cover.jpg", cover);
        library.add("One/t.mp3");
        library.root.write("Collection/One.jpg", cover);
        library.root.write("Collection/_nuvra.csv", "file,audio,File\r\n" + std::string(c.row) + "\r\n");
        AlbumScanner scanner;
        ASSERT_TRUE(scanner.start(library.collection)) << c.label;
        ASSERT_TRUE(waitForScan(scanner));
        EXPECT_EQ(scanner.status().added, c.added) << c.label;
        EXPECT_EQ(scanner.status().alreadyThere, c.alreadyThere) << c.label;
        // Either way the stored picture is the album's only one: no second copy under another name.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(library.collection))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"One.jpg", "_nuvra.csv", "_nuvra.ini"})) << c.label;
        EXPECT_EQ(readWholeFile(library.collection + "/One.jpg"), cover) << c.label;
    }
}

TEST(AlbumScanner, NamesStayWithinTheLimitAndRowValuesOnOneLine)
{
    // The album's own name is taken, so the parent-and-album name is tried: cut to 110 bytes whole.
    MusicLibrary library;
    const std::string parent(100, 'p'), album(100, 'a');
    library.add(parent + "/" + album + "/t.mp3");
    library.root.write("Collection/" + album + ".png", "taken");
    // A source holding a tab (a marker may name one) is itself an album here.
    TempFolder tabbed;
    const std::string tabSource = tabbed / "My\tMusic";
    tabbed.write("My\tMusic/t.mp3");
    ASSERT_TRUE(writeMusicIni(tabbed / "Collection", tabSource));

    AlbumScanner scanner;
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    std::vector<std::string> lines = crlfLines(indexOf(library));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, lines[1].find(',')), parent + " - aaaaaaa.png");

    ASSERT_TRUE(scanner.start(tabbed / "Collection"));
    ASSERT_TRUE(waitForScan(scanner));
    lines = crlfLines(readWholeFile(tabbed / "Collection/_nuvra.csv"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "My Music.png,My Music,,,,Unknown,Studio,," + tabbed.path + "/My Music");
}
