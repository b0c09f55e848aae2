// Tests of the file layer: folders, stamps, listings, the picture search and whole-file writes.
#include "foundation/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/folder_reading.h"
#include "support/temp_folder.h"
#include "support/unprivileged_child.h"
#include "foundation/text.h"

namespace {

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Files, MakeDirectoriesCreatesParentsAndAcceptsExisting)
{
    TempFolder folder;
    std::string deep = folder / "a/b/c";
    makeDirectories(deep);
    makeDirectories(deep);
    struct stat info{};
    ASSERT_EQ(stat(deep.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // Below a plain file nothing can be made, and nothing is reported.
    folder.write("file");
    makeDirectories(folder / "file/sub");
    EXPECT_NE(stat((folder / "file/sub").c_str(), &info), 0);

    // A relative path makes nothing, not even below the folder the process works in.
    std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(folder.path.c_str()), 0);
    makeDirectories("relative/sub");
    EXPECT_NE(stat((folder / "relative").c_str(), &info), 0);
    ASSERT_EQ(chdir(previous.c_str()), 0);
}

TEST(Files, FileStatGivesSizeAndStamp)
{
    TempFolder folder;
    folder.write("five", "12345");
    // 2020-01-01 00:00:00 UTC plus 123456789 ns: 100-ns ticks since 1601 by arithmetic.
    timespec times[2] = {{1577836800, 123456789}, {1577836800, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder / "five").c_str(), times, 0), 0);

    uint64_t size = 0;
    int64_t lastWrite = 0;
    ASSERT_TRUE(fileStat(folder / "five", size, lastWrite));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(lastWrite, (1577836800LL + 11644473600LL) * 10000000LL + 1234567LL);

    ASSERT_TRUE(fileStat(folder.path, size, lastWrite));
    EXPECT_EQ(size, 0u);

    size = 77;
    lastWrite = 88;
    EXPECT_FALSE(fileStat(folder / "missing", size, lastWrite));
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(lastWrite, 88);
}

TEST(Files, ListingsSeparateFilesFromFolders)
{
    TempFolder folder;
    folder.write("top/plain.txt");
    folder.write("top/.hidden-file");
    folder.write("top/sub/x");
    folder.write("top/.hidden-folder/x");
    folder.write("elsewhere/x");
    ASSERT_EQ(symlink((folder / "elsewhere").c_str(), (folder / "top/linked").c_str()), 0);
    ASSERT_EQ(symlink((folder / "top/plain.txt").c_str(), (folder / "top/file-link").c_str()), 0);
    // Names no line-based file could carry are left out of every listing and counted; a name
    // that is not UTF-8 is bytes like any other and is listed.
    folder.write("top/bad\nname.txt");
    folder.write("top/bad\nfolder/x");
    folder.write("top/latin\xFF.txt");
    folder.write("top/R\xE9union/x");
    // A pipe is no file: opening one to read it would wait for a writer forever.
    ASSERT_EQ(mkfifo((folder / "top/pipe.jpg").c_str(), 0600), 0);

    std::size_t filesLeftOut = 0;
    EXPECT_EQ(sorted(listFiles(folder / "top", &filesLeftOut)),
              (std::vector<std::string>{".hidden-file", "file-link", "latin\xFF.txt", "plain.txt"}));
    EXPECT_EQ(filesLeftOut, 1u);
    EXPECT_EQ(sorted(listFiles(folder.path + "//top/")),
              (std::vector<std::string>{".hidden-file", "file-link", "latin\xFF.txt", "plain.txt"}));
    std::size_t foldersLeftOut = 0;
    EXPECT_EQ(sorted(listSubfolders(folder / "top", &foldersLeftOut)),
              (std::vector<std::string>{"R\xE9union", "linked", "sub"}));
    EXPECT_EQ(foldersLeftOut, 1u);
    std::size_t searchLeftOut = 0;
    EXPECT_TRUE(listImagesRecursive(folder / "top", &searchLeftOut).empty());
    EXPECT_EQ(searchLeftOut, 2u);
    EXPECT_TRUE(listFiles(folder / "missing").empty());
    EXPECT_TRUE(listSubfolders(folder / "top/plain.txt").empty());

    // Both in one reading, for a caller that must tell an empty folder from one it cannot read.
    FolderListing listing;
    std::size_t leftOut = 0;
    ASSERT_TRUE(listFolder(folder / "top", listing, &leftOut));
    EXPECT_EQ(sorted(listing.files),
              (std::vector<std::string>{".hidden-file", "file-link", "latin\xFF.txt", "plain.txt"}));
    EXPECT_EQ(sorted(listing.subfolders), (std::vector<std::string>{"R\xE9union", "linked", "sub"}));
    EXPECT_EQ(leftOut, 2u); // the bad file name and the bad folder name
    std::filesystem::create_directories(folder / "empty");
    EXPECT_TRUE(listFolder(folder / "empty", listing));
    EXPECT_TRUE(listing.files.empty() && listing.subfolders.empty());
    EXPECT_EQ(listing.trouble, ReadTrouble::none);
    for (const std::string& unreadable : {folder / "missing", folder / "top/plain.txt"}) {
        listing.files = {"left from before"};
        EXPECT_FALSE(listFolder(unreadable, listing)) << unreadable;
        EXPECT_TRUE(listing.files.empty() && listing.subfolders.empty()) << unreadable;
        EXPECT_EQ(listing.trouble, ReadTrouble::unavailable) << unreadable;
    }
}

TEST(Files, AListingThatBreaksOffListsNothing)
{
    TempFolder folder;
    for (int i = 0; i < 6; ++i) folder.write("top/file " + std::to_string(i));
    // Entries handed out before the break, "." and ".." among them.
    for (int entries : {0, 2, 4}) {
        FolderListing listing;
        listing.files = {"left from before"};
        breakOffNextFolderReading(entries);
        EXPECT_FALSE(listFolder(folder / "top", listing)) << entries;
        EXPECT_TRUE(listing.files.empty() && listing.subfolders.empty()) << entries;
        EXPECT_EQ(listing.trouble, ReadTrouble::unavailable) << entries;
    }
    FolderListing whole;
    EXPECT_TRUE(listFolder(folder / "top", whole));
    EXPECT_EQ(whole.files.size(), 6u);
}

TEST(Files, WhatTheUserMayNotReadIsToldFromWhatIsGone)
{
    TempFolder folder;
    const std::string file = folder.write("locked/file", "x");
    std::filesystem::create_directories(folder / "closed");
    ASSERT_TRUE(openToEveryone(folder.path));
    std::filesystem::permissions(folder / "closed", std::filesystem::perms::none);
    std::filesystem::permissions(folder / "locked", std::filesystem::perms(0444));
    // Run as a user the permissions hold back; each check is one bit of the result.
    const int result = runWithoutRootRights([&] {
        int failed = 0;
        FolderListing listing;
        if (listFolder(folder / "closed", listing) || listing.trouble != ReadTrouble::notAllowed) failed |= 1;
        uint64_t size = 0;
        int64_t stamp = 0;
        ReadTrouble trouble = ReadTrouble::none;
        if (fileStat(file, size, stamp, &trouble) || trouble != ReadTrouble::notAllowed) failed |= 2;
        if (fileStat(folder / "missing", size, stamp, &trouble) || trouble != ReadTrouble::unavailable) failed |= 4;
        if (openFileUtf8(file, "rb", &trouble) != nullptr || trouble != ReadTrouble::notAllowed) failed |= 8;
        if (!fileStat(folder / "locked", size, stamp, &trouble) || trouble != ReadTrouble::none) failed |= 16;
        return failed;
    });
    std::filesystem::permissions(folder / "closed", std::filesystem::perms::all);
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::all);
    EXPECT_EQ(result, 0);
}

TEST(Files, PictureSearchStopsBelowTwelveLevels)
{
    TempFolder folder;
    std::string twelve, thirteen;
    for (int level = 1; level <= 12; ++level) twelve += "d" + std::to_string(level) + "/";
    thirteen = twelve + "d13/";
    folder.write("root/top.jpg");
    folder.write("root/" + twelve + "deep12.png");
    folder.write("root/" + thirteen + "deep13.png");
    folder.write("root/notes.txt");
    folder.write("root/.hidden.jpg");
    folder.write("root/.cache/inside.jpg");

    std::vector<std::string> found = listImagesRecursive(folder / "root");
    EXPECT_EQ(sorted(found), sorted({folder / "root/top.jpg", folder / ("root/" + twelve + "deep12.png")}));

    // The starting folder is kept exactly as written.
    std::vector<std::string> slashed = listImagesRecursive(folder / "root/");
    ASSERT_EQ(slashed.size(), 2u);
    EXPECT_TRUE(std::count(slashed.begin(), slashed.end(), folder / "root//top.jpg"));
    EXPECT_TRUE(listImagesRecursive(folder / "missing").empty());
}

TEST(Files, PictureSearchEndsOnLinksBackToParents)
{
    TempFolder folder;
    folder.write("loop/a.jpg");
    ASSERT_EQ(symlink("..", (folder / "loop/up").c_str()), 0);
    // A link to the parent of "loop": followed to the depth limit, every second level ("up", then
    // "loop" again) adding a duplicate: levels 0, 2, ..., 12.
    std::vector<std::string> once = listImagesRecursive(folder / "loop");
    EXPECT_EQ(once.size(), 7u);
    EXPECT_TRUE(std::count(once.begin(), once.end(), folder / "loop/a.jpg"));
    EXPECT_TRUE(std::count(once.begin(), once.end(), folder / "loop/up/loop/a.jpg"));

    // Four links back: four to the twelfth power folders without a budget; the search must end.
    folder.write("fan/a.jpg");
    for (const char* name : {"l1", "l2", "l3", "l4"}) {
        ASSERT_EQ(symlink(".", (folder / ("fan/" + std::string(name))).c_str()), 0);
    }
    std::vector<std::string> fan = listImagesRecursive(folder / "fan");
    EXPECT_GT(fan.size(), 8192u);
    // Folders still open when the budget runs out may each add their own pictures.
    EXPECT_LE(fan.size(), imageSearchPictureBudget + maxImageSearchDepth + 1);
}

TEST(Files, PictureExtensions)
{
    const std::pair<std::string, bool> cases[] = {
        {"IMG_0001.JPG", true}, {"a.Jpeg", true},     {"b.HEIC", true},     {".jpg", true},
        {"x.jpe", true},        {"x.png", true},      {"x.bmp", true},      {"x.gif", true},
        {"x.tif", true},        {"x.tiff", true},     {"x.webp", true},     {"x.heif", true},
        {"x.avif", true},       {"x.jxr", true},      {"c.jpg.txt", false}, {"d.raw", false},
        {"e", false},           {".jpg.bak", false},  {"f.jp", false},      {"g.jpgg", false},
        {"dir.jpg/e", false},   {"dir/photo.jpg", true}, {"", false},
        // A Mac's metadata companion is never a picture; a folder named so may hold pictures.
        {"._IMG_1.jpg", false}, {"dir/._a.png", false}, {"._/a.jpg", true}, {"_.jpg", true},
    };
    for (const auto& [name, isPicture] : cases) {
        EXPECT_EQ(isImageFile(name), isPicture) << name;
        EXPECT_EQ(hasImageExtension(toWide(name)), isPicture) << name;
    }
}

TEST(Files, WriteWholeFileAndOpenModes)
{
    TempFolder folder;
    std::string path = folder / "out.bin";
    ASSERT_TRUE(writeWholeFile(path, std::string("a\0b", 3)));
    EXPECT_EQ(readWholeFile(path), std::string("a\0b", 3));
    ASSERT_TRUE(writeWholeFile(path, ""));
    EXPECT_EQ(readWholeFile(path), "");
    EXPECT_FALSE(writeWholeFile(folder / "missing/out.bin", "x"));

    FILE* append = openFileUtf8(path, "ab");
    ASSERT_NE(append, nullptr);
    EXPECT_TRUE(fcntl(fileno(append), F_GETFD) & FD_CLOEXEC);
    std::fputs("more", append);
    std::fclose(append);
    FILE* again = openFileUtf8(path, "ab");
    ASSERT_NE(again, nullptr);
    std::fputs("!", again);
    std::fclose(again);
    EXPECT_EQ(readWholeFile(path), "more!");

    EXPECT_EQ(openFileUtf8(folder / "missing.bin", "rb"), nullptr);
}
