// Tests of copying a picture under a free name: the first free name is taken, nothing is ever
// replaced, the copy keeps its time and readers, and a named pipe is refused at once.
#include "platform/folder_links.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

TEST(CopyUnderFreeName, TakesTheFirstFreeNameAndReplacesNothing)
{
    TempFolder folder;
    const std::string source = folder.write("from/a.jpg", "new");
    folder.write("to/a.jpg", "old");
    folder.write("to/a (2).jpg/inside", "a folder holds this name");
    const std::vector<std::string> targets = {folder / "to/a.jpg", folder / "to/a (2).jpg",
                                              folder / "to/a (3).jpg"};

    EXPECT_EQ(copyFileUnderFreeName(source, targets), folder / "to/a (3).jpg");
    EXPECT_EQ(readWholeFile(folder / "to/a (3).jpg"), "new");
    EXPECT_EQ(readWholeFile(folder / "to/a.jpg"), "old");
    // Every name taken: nothing is copied and nothing is left behind.
    EXPECT_EQ(copyFileUnderFreeName(source, targets), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "to"), {}), 3);
}

TEST(CopyUnderFreeName, KeepsTheSourcesLastWriteTimeAndReadPermissions)
{
    struct Case
    {
        mode_t source;
        mode_t copy;
    };
    // Read bits as the source has them; the owner may always write the copy.
    const Case cases[] = {{0644, 0644}, {0600, 0600}, {0440, 0640}, {0604, 0604}};
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string source = folder.write("from/IMG_1.jpg", "picture");
        folder.write("to/IMG_1.jpg", "another picture of that name");
        const timespec taken[2] = {{0, UTIME_OMIT}, {1262304000, 123456700}}; // 2010-01-01, with a fraction
        ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), taken, 0), 0);
        ASSERT_EQ(chmod(source.c_str(), c.source), 0);

        const std::string copy =
            copyFileUnderFreeName(source, {folder / "to/IMG_1.jpg", folder / "to/IMG_1 (2).jpg"});
        ASSERT_EQ(copy, folder / "to/IMG_1 (2).jpg");
        struct stat info
        {
        };
        ASSERT_EQ(stat(copy.c_str(), &info), 0);
        EXPECT_EQ(info.st_mtim.tv_sec, taken[1].tv_sec) << std::oct << c.source;
        EXPECT_EQ(info.st_mtim.tv_nsec, taken[1].tv_nsec) << std::oct << c.source;
        EXPECT_EQ(info.st_mode & 0777, c.copy) << std::oct << c.source;
    }
}

TEST(CopyUnderFreeName, RefusesANamedPipeWithoutWaiting)
{
    TempFolder folder;
    const std::string pipe = folder / "x.jpg";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading would block here for ever if the copy waited for a writer.
    EXPECT_EQ(copyFileUnderFreeName(pipe, {folder / "copy.jpg"}), "");
    EXPECT_FALSE(copyFileNoReplace(pipe, folder / "copy.jpg"));
    EXPECT_FALSE(pathExists(folder / "copy.jpg"));
    EXPECT_FALSE(isRegularFile(pipe));
    EXPECT_EQ(copyFileUnderFreeName(folder / "missing.jpg", {folder / "copy.jpg"}), "");
}

} // namespace
