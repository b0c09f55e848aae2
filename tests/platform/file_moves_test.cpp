// Tests of the moves that never clobber by accident, of whole-file writes through a temporary file,
// and of the removal of temporary files a killed writer left.
#include "platform/file_moves.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

#include "platform/process_exists.h"
#include "support/ended_process.h"
#include "support/temp_folder.h"

namespace {

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace

TEST(FileMoves, MoveNoReplaceRefusesAnExistingTarget)
{
    TempFolder folder;
    folder.write("from", "new");
    folder.write("to", "old");
    EXPECT_FALSE(moveNoReplace(folder / "from", folder / "to"));
    EXPECT_EQ(readWholeFile(folder / "from"), "new");
    EXPECT_EQ(readWholeFile(folder / "to"), "old");

    EXPECT_TRUE(moveNoReplace(folder / "from", folder / "fresh"));
    EXPECT_EQ(readWholeFile(folder / "fresh"), "new");
    EXPECT_EQ(namesIn(folder.path), (std::set<std::string>{"fresh", "to"}));
    EXPECT_FALSE(moveNoReplace(folder / "gone", folder / "other"));
}

TEST(FileMoves, ReplaceFileReplaces)
{
    TempFolder folder;
    folder.write("from", "new");
    folder.write("to", "old");
    EXPECT_TRUE(replaceFile(folder / "from", folder / "to"));
    EXPECT_EQ(readWholeFile(folder / "to"), "new");
    EXPECT_EQ(namesIn(folder.path), (std::set<std::string>{"to"}));
}

TEST(FileMoves, AtomicWriteLeavesOnlyTheTarget)
{
    TempFolder folder;
    folder.write("settings.ini", "old contents");
    ASSERT_TRUE(writeFileAtomically(folder / "settings.ini", std::string("new\0bytes", 9)));
    EXPECT_EQ(readWholeFile(folder / "settings.ini"), std::string("new\0bytes", 9));
    ASSERT_TRUE(writeFileAtomically(folder / "empty", ""));
    EXPECT_EQ(readWholeFile(folder / "empty"), "");
    EXPECT_EQ(namesIn(folder.path), (std::set<std::string>{"empty", "settings.ini"}));

    // No folder to hold the temporary file: nothing is written and nothing is left behind.
    EXPECT_FALSE(writeFileAtomically(folder / "missing/file", "x"));
    EXPECT_EQ(namesIn(folder.path), (std::set<std::string>{"empty", "settings.ini"}));
}

TEST(FileMoves, NewFileWriteNeverReplaces)
{
    TempFolder folder;
    folder.write("Heat.jpg", "the user's own");
    EXPECT_FALSE(writeNewFileAtomically(folder / "Heat.jpg", "poster"));
    EXPECT_EQ(readWholeFile(folder / "Heat.jpg"), "the user's own");
    ASSERT_TRUE(writeNewFileAtomically(folder / "Heat 2.jpg", "poster"));
    EXPECT_EQ(readWholeFile(folder / "Heat 2.jpg"), "poster");
    EXPECT_EQ(namesIn(folder.path), (std::set<std::string>{"Heat 2.jpg", "Heat.jpg"}));
}

TEST(FileMoves, ConcurrentWritersGetTheirOwnTemporaryFiles)
{
    TempFolder folder;
    constexpr int writers = 8;
    std::vector<std::string> paths(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        threads.emplace_back([&, i] {
            FILE* file = createTempFileBeside(folder / "cell", paths[i]);
            if (file == nullptr) return;
            std::fputs(std::to_string(i).c_str(), file);
            std::fclose(file);
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> distinct(paths.begin(), paths.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(writers));
    for (int i = 0; i < writers; ++i) {
        ASSERT_FALSE(paths[i].empty());
        EXPECT_EQ(paths[i].rfind(folder.path + "/.cell", 0), 0u) << paths[i];
        EXPECT_EQ(readWholeFile(paths[i]), std::to_string(i));
    }
    // The first move wins; the others find the name taken.
    int moved = 0;
    for (const std::string& path : paths) moved += moveNoReplace(path, folder / "cell") ? 1 : 0;
    EXPECT_EQ(moved, 1);
}

TEST(LeftoverTemporaries, NamesAreTakenApartFromTheEnd)
{
    const struct
    {
        std::string name;
        bool temporary;
        long pid;
    } cases[] = {
        {".Album 100.png.tmp-4242-7-0a1b2c3d", true, 4242},
        {".0123456789abcdef.cell.tmp-1-0-ffffffff", true, 1},
        {".a.tmp-9.tmp-12-3-00000000", true, 12}, // the target's own name may hold the marker
        {".png.tmp-12-3-0a1b2c3d", true, 12},
        {".tmp-12-3-0a1b2c3d", false, 0},            // no target name
        {"a.tmp-12-3-0a1b2c3d", false, 0},           // not hidden
        {".a.tmp-12-3-0A1B2C3D", false, 0},          // written in lower case only
        {".a.tmp-12-3-0a1b2c3", false, 0},           // seven digits
        {".a.tmp-12-0a1b2c3d", false, 0},            // no count
        {".a.tmp--3-0a1b2c3d", false, 0},            // no process id
        {".a.tmp-12345678901-3-0a1b2c3d", false, 0}, // no process has eleven digits
        {".a.tmp", false, 0},
        {".a.part", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        long pid = 0;
        EXPECT_EQ(isTemporaryFileName(c.name, pid), c.temporary) << c.name;
        EXPECT_EQ(pid, c.pid) << c.name;
    }
    TempFolder folder;
    std::string own;
    FILE* file = createTempFileBeside(folder / "Album.png", own);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    long pid = 0;
    EXPECT_TRUE(isTemporaryFileName(std::filesystem::path(own).filename().string(), pid)) << own;
    EXPECT_EQ(pid, static_cast<long>(getpid()));
}

TEST(LeftoverTemporaries, OnlyFilesOfAWriterThatNoLongerRunsAreRemoved)
{
    const long ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const std::string dead = ".Album 100.png.tmp-" + std::to_string(ended) + "-4-0a1b2c3d";
    TempFolder folder;
    folder.write(dead, "half a picture");
    folder.write(".Album 7.png.tmp-" + std::to_string(ended) + "-5-00ff00ff", "");
    folder.write(".init.png.tmp-1-0-00000000", "the first process always runs");
    folder.write("Album 100.png", "a whole picture");
    folder.write("sub/" + dead, "not this folder's");
    std::filesystem::create_directory(folder / ".Gone.tmp-" + std::to_string(ended) + "-1-00000000");
    std::filesystem::create_symlink(folder / "Album 100.png",
                                    folder / ".Link.png.tmp-" + std::to_string(ended) + "-2-00000000");
    std::string own;
    FILE* file = createTempFileBeside(folder / "Album 8.png", own); // a write in progress in this process
    ASSERT_NE(file, nullptr);

    EXPECT_EQ(removeDeadTemporaries(folder.path), 2);
    std::fclose(file);
    const std::string ownName = std::filesystem::path(own).filename().string();
    EXPECT_EQ(namesIn(folder.path),
              (std::set<std::string>{".init.png.tmp-1-0-00000000", "Album 100.png", "sub",
                                     ".Gone.tmp-" + std::to_string(ended) + "-1-00000000",
                                     ".Link.png.tmp-" + std::to_string(ended) + "-2-00000000", ownName}));
    EXPECT_TRUE(std::filesystem::exists(folder / "sub/" + dead));
    EXPECT_EQ(removeDeadTemporaries(folder / "missing"), 0);
}

TEST(LeftoverTemporaries, ALiveProcessIsOneThatExists)
{
    EXPECT_TRUE(processExists(getpid()));
    EXPECT_TRUE(processExists(1)); // another user's process counts
    EXPECT_FALSE(processExists(endedProcessId()));
    for (long impossible : {0L, -1L, 1L << 40})
        EXPECT_FALSE(processExists(impossible)) << impossible;
}
