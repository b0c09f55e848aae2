// Relative paths from the network: what may be joined to a folder and what a client can ask for again.
#include "sharing/safe_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SafePaths, RefusesEveryFormThatLeavesTheFolderOrHidesAName)
{
    struct PathCase
    {
        std::string path;
        bool safe;
        bool fetchable;
    };
    const std::vector<PathCase> cases = {
        {"a.jpg", true, true},
        {"sub/a.jpg", true, true},
        {"./a.jpg", true, true},
        {"Disc 1/01.mp3", true, true},
        {"sub\\a.jpg", true, false},
        {"what?.jpg", true, false},
        {"", false, false},
        {"/etc/a.jpg", false, false},
        {"\\a.jpg", false, false},
        {"../a.jpg", false, false},
        {"sub/../../a.jpg", false, false},
        {"sub\\..\\a.jpg", false, false},
        {"..", false, false},
        {"a//b.jpg", false, false},
        {"sub/", false, false},
        {"C:/a.jpg", false, false},
        {"a.jpg:stream", false, false},
        {".hidden.jpg", false, false},
        {"sub/.git/a.jpg", false, false},
        {std::string("secret.txt\0.jpg", 15), false, false},
        {"line\nbreak.jpg", false, false},
        {"tab\t.jpg", false, false},
        {"del\x7F.jpg", false, false},
    };
    for (const PathCase& pathCase : cases) {
        SCOPED_TRACE(pathCase.path);
        EXPECT_EQ(isSafeRelativePath(pathCase.path), pathCase.safe);
        EXPECT_EQ(isFetchableName(pathCase.path), pathCase.fetchable);
    }
}

} // namespace
