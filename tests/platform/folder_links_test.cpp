// Tests of copying a picture under a free name: the first free name is taken, nothing is ever
// replaced, and a named pipe is refused at once instead of waiting for a writer.
#include "platform/folder_links.h"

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
