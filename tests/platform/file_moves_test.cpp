// Tests of the moves that never clobber by accident and of whole-file writes through a temporary file.
#include "platform/file_moves.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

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
