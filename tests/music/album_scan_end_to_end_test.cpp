// A whole scan over a small library made at test time with real encoders (ffmpeg, sox): the index's
// exact bytes, the pictures chosen, title cards, genres, careers, the status, a rescan, the log.
#include "music/album_scanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "music/scan_fixtures.h"
#include "support/scoped_environment.h"
#include "support/unprivileged_child.h"

namespace {

const std::string tone = "sine=frequency=440:duration=0.5";

// Encodes half a second of tone into the path with the extra ffmpeg arguments (tags, cover).
void encode(const std::string& path, std::vector<std::string> inputsAndOptions)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<std::string> arguments = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", tone};
    arguments.insert(arguments.end(), inputsAndOptions.begin(), inputsAndOptions.end());
    arguments.push_back(path);
    ASSERT_EQ(runProgram(arguments), 0) << "ffmpeg failed for " << path;
}

std::vector<std::string> tags(const std::string& album, const std::string& artistKey, const std::string& artist,
                              const std::string& date, const std::string& genre)
{
    return {"-metadata", "album=" + album, "-metadata", artistKey + "=" + artist,
            "-metadata", "date=" + date,   "-metadata", "genre=" + genre};
}

std::vector<std::string> withCover(const std::string& cover, const std::string& codec, std::vector<std::string> more)
{
    std::vector<std::string> arguments = {"-i", cover, "-map", "0:a", "-map", "1:v", "-c:a", codec,
                                          "-c:v", "copy", "-disposition:v", "attached_pic"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::vector<std::string> mp3(int id3Version, std::vector<std::string> more)
{
    std::vector<std::string> arguments = {"-c:a", "libmp3lame", "-id3v2_version", std::to_string(id3Version)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::vector<std::string> sortedRows(const std::string& index)
{
    std::vector<std::string> lines = crlfLines(index);
    if (lines.empty()) return lines;
    std::vector<std::string> rows(lines.begin() + 1, lines.end());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool isPng(const std::string& path)
{
    return readWholeFile(path).compare(0, 8, "\x89PNG\r\n\x1A\n") == 0;
}

} // namespace

TEST(AlbumScanEndToEnd, BuildsACollectionFromReallyEncodedAlbums)
{
    ASSERT_EQ(runProgram({"ffmpeg", "-version"}), 0) << "ffmpeg is missing: scripts/install-deps installs it";
    ASSERT_EQ(runProgram({"sox", "--version"}), 0) << "sox is missing: scripts/install-deps installs it";
    MusicLibrary library;
    const std::string m = library.source;
    const std::string embedded = library.root / "embedded.jpg";
    const std::string folderCover = m + "/Folder Cover/Album/cover.jpg";
    ASSERT_EQ(runProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=64x64", "-frames:v", "1", embedded}), 0);
    std::filesystem::create_directories(m + "/Folder Cover/Album");
    ASSERT_EQ(runProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=s=320x240", "-frames:v", "1", folderCover}), 0);

    encode(m + "/Band A/Album One/01.mp3", mp3(3, tags("First Light", "artist", "Band A", "1994", "Classic Rock")));
    encode(m + "/Band A/Second/01.mp3", mp3(4, tags("Second Light", "album_artist", "Band A", "2000-03-04", "Alt Rock")));
    encode(m + "/Flac Band/Covered/01.flac", withCover(embedded, "flac", tags("Flac Album", "artist", "Flac Band", "2005", "Heavy Metal")));
    encode(m + "/M4A Band/Boxed (Deluxe)/01.m4a", withCover(embedded, "aac", tags("Boxed, Deluxe", "album_artist", "M4A Band", "2010", "Synthpop")));
    encode(m + "/Disc Band/Double/CD1/01.mp3", mp3(3, tags("Double Trouble", "artist", "Disc Band", "1988", "17")));
    encode(m + "/Disc Band/Double/CD2/01.mp3", mp3(3, tags("Double Trouble", "artist", "Disc Band", "1988", "17")));
    encode(m + "/Folder Cover/Album/01.mp3", mp3(3, {}));
    std::filesystem::create_directories(m + "/Artist - Title (1999 - Jazz)");
    ASSERT_EQ(runProgram({"sox", "-n", "-r", "8000", "-c", "1", m + "/Artist - Title (1999 - Jazz)/01.wav", "synth", "0.5", "sine", "440"}), 0);

    AlbumScanner scanner;
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    ScanStatus status = scanner.status();
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.message, "");
    EXPECT_EQ(status.folders, 15);
    EXPECT_EQ(status.added, 7);
    EXPECT_EQ(status.titleCards, 4);
    EXPECT_EQ(status.alreadyThere, 0);
    EXPECT_EQ(status.withoutArt, 0);
    EXPECT_EQ(scanner.indexVersion.load(), 1);

    const std::string c = library.collection;
    const std::string index = readWholeFile(c + "/_nuvra.csv");
    ASSERT_EQ(index.rfind("\xEF\xBB\xBF" "file,title,artist,year,decade,genre,kind,career,audio\r\n", 0), 0u);
    EXPECT_EQ(index.substr(index.size() - 2), "\r\n");
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), std::count(index.begin(), index.end(), '\r'));
    // Only a value with a comma (the M4A album) is quoted.
    const std::vector<std::string> expected = {
        "Album One.png,First Light,Band A,1994,1990s,Rock,Studio,Earliest," + m + "/Band A/Album One",
        "Album.jpg,Album,,,,Unknown,Studio,," + m + "/Folder Cover/Album",
        "Artist - Title (1999 - Jazz).png,Artist - Title (1999 - Jazz),,1999,1990s,Jazz,Studio,," + m + "/Artist - Title (1999 - Jazz)",
        "Boxed (Deluxe).jpg,\"Boxed, Deluxe\",M4A Band,2010,2010s,Pop,Box set,Only one," + m + "/M4A Band/Boxed (Deluxe)",
        "Covered.jpg,Flac Album,Flac Band,2005,2000s,Metal,Studio,Only one," + m + "/Flac Band/Covered",
        "Double.png,Double Trouble,Disc Band,1988,1980s,Rock,Studio,Only one," + m + "/Disc Band/Double",
        "Second.png,Second Light,Band A,2000,2000s,Alternative,Studio,Latest," + m + "/Band A/Second",
    };
    std::vector<std::string> wanted = expected;
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(sortedRows(index), wanted);

    // Embedded and folder covers come out byte for byte; the rest are drawn cards.
    EXPECT_EQ(readWholeFile(c + "/Covered.jpg"), readWholeFile(embedded));
    EXPECT_EQ(readWholeFile(c + "/Boxed (Deluxe).jpg"), readWholeFile(embedded));
    EXPECT_EQ(readWholeFile(c + "/Album.jpg"), readWholeFile(folderCover));
    for (const char* card : {"Album One.png", "Second.png", "Double.png", "Artist - Title (1999 - Jazz).png"})
        EXPECT_TRUE(isPng(c + "/" + card)) << card;

    // A rescan finds every album known and writes nothing.
    struct stat before {};
    ASSERT_EQ(stat((c + "/_nuvra.csv").c_str(), &before), 0);
    ASSERT_TRUE(scanner.start(library.collection));
    ASSERT_TRUE(waitForScan(scanner));
    status = scanner.status();
    EXPECT_EQ(status.added, 0);
    EXPECT_EQ(status.alreadyThere, 7);
    EXPECT_EQ(scanner.indexVersion.load(), 1);
    struct stat after {};
    ASSERT_EQ(stat((c + "/_nuvra.csv").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readWholeFile(c + "/_nuvra.csv"), index);
}

namespace {

// Scans one album, one missing source, one album that goes while it is scanned, an empty source
// and a source with a folder the user may not open, in a fresh home; whether the log holds exactly
// their lines.
bool scanLogMatches(const std::string& root)
{
    const std::string source = root + "/Music", collection = root + "/Collection";
    std::filesystem::create_directories(source + "/Album");
    std::ofstream(source + "/Album/t.mp3") << "x";
    writeMusicIni(collection, source);
    writeMusicIni(root + "/Elsewhere", root + "/gone");
    // An album whose folder is deleted once the walk has listed it.
    const std::string moving = root + "/Moving";
    std::filesystem::create_directories(moving + "/Album");
    std::ofstream(moving + "/Album/t.mp3") << "x";
    writeMusicIni(root + "/Third", moving);
    // A source that holds nothing at all: a drive's mount point without the drive.
    std::filesystem::create_directories(root + "/Empty");
    writeMusicIni(root + "/Fourth", root + "/Empty");
    {
        AlbumScanner scanner;
        scanner.start(collection);
        EXPECT_TRUE(waitForScan(scanner));
        scanner.start(root + "/Elsewhere");
        EXPECT_TRUE(waitForScan(scanner));
        scanner.beforeEachAlbum = [](const AlbumJob& job) { std::filesystem::remove_all(job.albumFolder); };
        scanner.start(root + "/Third");
        EXPECT_TRUE(waitForScan(scanner));
        scanner.beforeEachAlbum = nullptr;
        scanner.start(root + "/Fourth");
        EXPECT_TRUE(waitForScan(scanner));
    }
    // A folder the user may not open, passed over; scanned as such a user, in a child that writes to
    // the log this process has open.
    const std::string locked = source + "/Locked";
    std::filesystem::create_directories(locked);
    writeMusicIni(root + "/Fifth", source);
    openToEveryone(root);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const int passedOver = runWithoutRootRights([&] {
        AlbumScanner scanner;
        scanner.start(root + "/Fifth");
        EXPECT_TRUE(waitForScan(scanner));
        return scanner.status().finished ? 0 : 1;
    });
    std::filesystem::permissions(locked, std::filesystem::perms::all);
    const std::string log = readWholeFile(root + "/data/Nuvra/nuvra.log");
    const std::string time = "\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  ";
    const std::regex expected(
        time + "Music: the index already holds 0 albums; 0 folders are known to have no usable art\n" +
        time + "Music: looking for albums in " + source + " for " + collection + "\n" +
        time + "Music: done after \\d+ s: 2 folders, 1 new albums \\(1 with title cards\\), 0 already there, 0 without art\n" +
        time + "Music: the index already holds 0 albums; 0 folders are known to have no usable art\n" +
        time + "Music: looking for albums in " + root + "/gone for " + root + "/Elsewhere\n" +
        time + "Music: cut short after \\d+ s: 0 folders, 0 new albums \\(0 with title cards\\), 0 already there, 0 without art; Couldn't reach " + root + "/gone\n" +
        time + "Music: the index already holds 0 albums; 0 folders are known to have no usable art\n" +
        time + "Music: looking for albums in " + moving + " for " + root + "/Third\n" +
        time + "Music: couldn't read " + moving + "/Album\n" +
        time + "Music: cut short after \\d+ s: 2 folders, 0 new albums \\(0 with title cards\\), 0 already there, 0 without art; Couldn't read " + moving + "/Album\n" +
        time + "Music: the index already holds 0 albums; 0 folders are known to have no usable art\n" +
        time + "Music: looking for albums in " + root + "/Empty for " + root + "/Fourth\n" +
        time + "Music: cut short after \\d+ s: 1 folders, 0 new albums \\(0 with title cards\\), 0 already there, 0 without art; Couldn't read " + root + "/Empty\n" +
        time + "Music: the index already holds 0 albums; 0 folders are known to have no usable art\n" +
        time + "Music: looking for albums in " + source + " for " + root + "/Fifth\n" +
        time + "Music: no permission for " + locked + "; passed over\n" +
        time + "Music: done after \\d+ s: 3 folders, 1 new albums \\(1 with title cards\\), 0 already there, 0 without art\n");
    return passedOver == 0 && std::regex_match(log, expected);
}

} // namespace

// The log opens once per process, so this runs in a child process with its own home; the child finds
// the parent's folder through the environment.
TEST(AlbumScanEndToEnd, LogsTheScanAndItsEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<TempFolder> owned;
    std::string root;
    ScopedEnvironment environment;
    if (const char* inherited = std::getenv("NUVRA_SCAN_LOG_TEST_ROOT")) {
        root = inherited;
    } else {
        owned.emplace();
        root = owned->path;
        environment.set("NUVRA_SCAN_LOG_TEST_ROOT", root);
    }
    environment.set("HOME", root + "/home");
    environment.set("XDG_DATA_HOME", root + "/data");
    EXPECT_EXIT(std::exit(scanLogMatches(root) ? 0 : 1), testing::ExitedWithCode(0), "");
}
