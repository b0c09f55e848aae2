// Tests of the POSIX layer underneath the file operations: stamps, folder trees and listings.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

#include "support/folder_reading.h"
#include "support/temp_folder.h"

TEST(FileSystem, StampsCountHundredNanosecondTicksSince1601)
{
    const std::pair<timespec, int64_t> cases[] = {
        {{0, 0}, 116444736000000000LL},
        {{0, 99}, 116444736000000000LL},
        {{1, 100}, 116444736010000001LL},
        {{-11644473600LL, 0}, 0},
        {{1577836800, 999999999}, (1577836800LL + 11644473600LL) * 10000000LL + 9999999LL},
    };
    for (const auto& [time, stamp] : cases) EXPECT_EQ(fileTimeFromTimespec(time), stamp) << time.tv_sec;
}

TEST(FileSystem, MakeDirectoryTree)
{
    TempFolder folder;
    EXPECT_TRUE(makeDirectoryTree(folder / "a/b/c/"));
    EXPECT_TRUE(makeDirectoryTree(folder / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
    folder.write("plain");
    EXPECT_FALSE(makeDirectoryTree(folder / "plain"));
    EXPECT_FALSE(makeDirectoryTree(folder / "plain/below"));
    EXPECT_FALSE(makeDirectoryTree(""));
}

TEST(FileSystem, ReadDirectoryFollowsLinksToFolders)
{
    TempFolder folder;
    folder.write("dir/file");
    folder.write("dir/sub/x");
    ASSERT_EQ(symlink((folder / "dir/sub").c_str(), (folder / "dir/to-sub").c_str()), 0);
    ASSERT_EQ(symlink((folder / "dir/file").c_str(), (folder / "dir/to-file").c_str()), 0);
    ASSERT_EQ(symlink((folder / "nowhere").c_str(), (folder / "dir/dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((folder / "dir/pipe").c_str(), 0600), 0);

    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(readDirectory(folder / "dir", entries));
    // Name, folder, file.
    std::vector<std::tuple<std::string, bool, bool>> seen;
    for (const DirectoryEntry& entry : entries) seen.emplace_back(entry.name, entry.isFolder, entry.isFile);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, bool, bool>>{{"dangling", false, false},
                                                                       {"file", false, true},
                                                                       {"pipe", false, false},
                                                                       {"sub", true, false},
                                                                       {"to-file", false, true},
                                                                       {"to-sub", true, false}}));
    EXPECT_FALSE(readDirectory(folder / "missing", entries));
    EXPECT_TRUE(entries.empty());
}

TEST(FileSystem, EachErrnoIsReadAsWhatItStandsFor)
{
    // What a failed open, stat or read is read as, and whether an entry whose kind could not be asked
    // with it makes its folder's reading count as broken off.
    const struct
    {
        int error;
        ReadTrouble trouble;
        bool breaksReading;
    } cases[] = {
        {EACCES, ReadTrouble::notAllowed, false},  {EPERM, ReadTrouble::notAllowed, false},
        {ENOENT, ReadTrouble::unavailable, false}, {ENOTDIR, ReadTrouble::unavailable, false},
        {ELOOP, ReadTrouble::unavailable, false},  {EIO, ReadTrouble::unavailable, true},
        {ESTALE, ReadTrouble::unavailable, true},  {ENOTCONN, ReadTrouble::unavailable, true},
        {EHOSTDOWN, ReadTrouble::unavailable, true}, {ENODEV, ReadTrouble::unavailable, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readTroubleFromErrno(c.error), c.trouble) << c.error;
        EXPECT_EQ(entryKindLossBreaksReading(c.error), c.breaksReading) << c.error;
    }
}

TEST(FileSystem, ALinkWhoseTargetCannotBeAskedBreaksTheReadingUnlessItIsNotThereOrRefused)
{
    TempFolder folder;
    std::filesystem::create_directories(folder / "dir");
    folder.write("sub/x");
    // The folder's only entry, so the armed failure meets it.
    ASSERT_EQ(symlink((folder / "sub").c_str(), (folder / "dir/link").c_str()), 0);
    for (const int error : {EIO, ESTALE, ENOTCONN, EHOSTDOWN, ENOENT, ELOOP, EACCES, EPERM}) {
        const bool breaks = entryKindLossBreaksReading(error);
        std::vector<DirectoryEntry> entries;
        ReadTrouble trouble = ReadTrouble::none;
        failNextEntryKind(error);
        EXPECT_TRUE(readDirectory(folder / "dir", entries, &trouble)) << error;
        EXPECT_EQ(trouble, breaks ? ReadTrouble::unavailable : ReadTrouble::none) << error;
        ASSERT_EQ(entries.size(), 1u) << error;
        EXPECT_FALSE(entries[0].isFolder || entries[0].isFile) << error;
    }
    // Asked again, the link leads to its folder, and the reading is whole.
    std::vector<DirectoryEntry> entries;
    ReadTrouble trouble = ReadTrouble::unavailable;
    EXPECT_TRUE(readDirectory(folder / "dir", entries, &trouble));
    EXPECT_EQ(trouble, ReadTrouble::none);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].isFolder);
}

TEST(FileSystem, OpenedFilesCloseOnExec)
{
    TempFolder folder;
    for (const char* mode : {"wb", "ab", "rb", "r+b"}) {
        FILE* file = openFileCloseOnExec(folder / "f", mode);
        ASSERT_NE(file, nullptr) << mode;
        EXPECT_TRUE(fcntl(fileno(file), F_GETFD) & FD_CLOEXEC) << mode;
        std::fclose(file);
    }
    EXPECT_EQ(openFileCloseOnExec(folder / "missing", "rb"), nullptr);
}
