// The music code's shared routines: joining and splitting paths on "/", extensions, the case-folded
// order, the audio and disc-folder tests, and whole-file and ranged reads.
#include "music/music_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/unprivileged_child.h"

TEST(MusicFiles, JoinsAndSplitsPathsOnSlashOnly)
{
    EXPECT_EQ(joinPath("", "a.flac"), "a.flac");
    EXPECT_EQ(joinPath("/m", "a.flac"), "/m/a.flac");
    EXPECT_EQ(joinPath("/m/", "a.flac"), "/m/a.flac");
    EXPECT_EQ(joinPath("D:\\Music", "a.flac"), "D:\\Music/a.flac"); // a backslash is a name byte

    const struct { const char* path; const char* leaf; const char* parent; } cases[] = {
        {"/m/Album/", "Album", "/m"},
        {"/m/Album//", "Album", "/m"},
        {"Album", "Album", ""},
        {"/", "", ""},
        {"/Album", "Album", ""},
        {"/m/a\\b", "a\\b", "/m"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leafName(c.path), c.leaf) << c.path;
        EXPECT_EQ(parentPath(c.path), c.parent) << c.path;
    }
}

TEST(MusicFiles, ExtensionsAndTheAudioAndDiscTests)
{
    EXPECT_EQ(lowerExtension("Track.FLAC"), ".flac");
    EXPECT_EQ(lowerExtension("a.tar.GZ"), ".gz");
    EXPECT_EQ(lowerExtension("README"), "");
    for (const char* name : {"a.flac", "b.MP3", "c.m4a", "d.wav", "e.ogg", "f.aac", "g.wma", "h.opus", "i.aiff", "j.ape", "k.WV"})
        EXPECT_TRUE(isAudioFile(name)) << name;
    // A Mac's "._" companion of a track holds no sound.
    for (const char* name : {"a.jpg", "flac", "a.flac.txt", "a.mp4", "._01.mp3", "CD1/._b.FLAC"})
        EXPECT_FALSE(isAudioFile(name)) << name;
    for (const char* name : {"CD1", "cd 2", "Disc 2", "disk 03", "DISC\t4 bonus"}) EXPECT_TRUE(isDiscFolder(name)) << name;
    for (const char* name : {"CD-1", "Disc", "Discography 1", "My CD1", "cd"}) EXPECT_FALSE(isDiscFolder(name)) << name;
}

TEST(MusicFiles, OrdersNamesIgnoringAsciiCaseWithAPrefixFirst)
{
    std::vector<std::string> names = {"b", "A2", "a", "_x", "\xC3\xA9t\xC3\xA9", "a10", "B1"};
    sortIgnoringCase(names);
    const std::vector<std::string> expected = {"_x", "a", "a10", "A2", "b", "B1", "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(lessIgnoringCase("ABC", "abc"));
    EXPECT_FALSE(lessIgnoringCase("abc", "ABC"));
}

TEST(MusicFiles, ReadsWholeFilesUpToALimitAndRangesExactly)
{
    TempFolder folder;
    std::string path = folder.write("t.bin", "0123456789");
    std::string bytes;
    EXPECT_TRUE(readWholeFile(path, bytes, 10));
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_FALSE(readWholeFile(path, bytes, 9));
    EXPECT_FALSE(readWholeFile(folder / "missing", bytes, 100));
    EXPECT_FALSE(readWholeFile(folder.path, bytes, 100)); // a folder is not a file
    std::string pipe = folder / "x.mp3";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(readWholeFile(pipe, bytes, 100)); // refused at once, never blocks

    // Why a read failed: a file over the limit is that whenever it is read; the others cannot be
    // read now. The bytes are empty unless read.
    const struct { std::string path; uint64_t limit; WholeFileRead result; } reads[] = {
        {path, 10, WholeFileRead::read},           {path, 9, WholeFileRead::tooLarge},
        {folder / "missing", 100, WholeFileRead::failed}, {folder.path, 100, WholeFileRead::failed},
        {pipe, 100, WholeFileRead::failed},
    };
    for (const auto& read : reads) {
        bytes = "left from before";
        EXPECT_EQ(readWholeFileWithin(read.path, bytes, read.limit), read.result) << read.path << " " << read.limit;
        EXPECT_EQ(bytes, read.result == WholeFileRead::read ? "0123456789" : "") << read.path;
    }

    // A file the user may not read stays so until someone changes it: that is told apart.
    ASSERT_TRUE(openToEveryone(folder.path));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const int result = runWithoutRootRights([&] {
        std::string read = "left from before";
        return readWholeFileWithin(path, read, 100) == WholeFileRead::notAllowed && read.empty() ? 0 : 1;
    });
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    EXPECT_EQ(result, 0);

    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(readBytesAt(file, 3, 4, bytes));
    EXPECT_EQ(bytes, "3456");
    EXPECT_FALSE(readBytesAt(file, 8, 4, bytes));
    std::fclose(file);
    EXPECT_EQ(readLe32(std::string("\x01\x02\x03\x84", 4), 0), 0x84030201u);
}

TEST(MusicFiles, TellsWhetherAFileHoldsExactlyGivenBytes)
{
    TempFolder folder;
    const std::string path = folder.write("cover.jpg", "0123456789");
    const struct
    {
        std::string bytes;
        bool held;
    } cases[] = {
        {"0123456789", true},
        {"0123456780", false}, // same size, one byte differs
        {"012345678", false},  // a prefix of the file
        {"01234567890", false}, // the file is a prefix of it
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileHoldsBytes(path, c.bytes), c.held) << c.bytes;
    EXPECT_FALSE(fileHoldsBytes(folder / "missing.jpg", ""));
    EXPECT_FALSE(fileHoldsBytes(folder.path, "")); // a folder holds no bytes
}
