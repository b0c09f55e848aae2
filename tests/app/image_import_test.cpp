// Image import in a temporary folder: new collection names, the names copies take, the copy job
// with a name taken and a named pipe among its files, and the progress and result texts.
#include "app/image_import.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

TEST(ImageImport, NewCollectionNamesAreCleaned)
{
    struct Case
    {
        std::string typed;
        std::string name;
    };
    const Case cases[] = {
        {"a/b:c", "a b c"},
        {"Trip|2024?", "Trip 2024"},
        {"<>:\"/\\|?*", ""},
        {"  Summer  ", "Summer"},
        {".hidden", "hidden"},
        {". . .x", "x"},
        {"...", ""},
        {"tab\there\x01", "tab here"},
        {"Caf\xC3\xA9 \xE6\x97\x85", "Caf\xC3\xA9 \xE6\x97\x85"}, // non-ASCII names survive
        {"PC \xC2\xB7 Trip", ""},                                 // would read as a sharing PC's
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanCollectionName(c.typed), c.name) << c.typed;
}

TEST(ImageImport, ATakenNameGetsTheNextNumber)
{
    const std::vector<std::string> taken = {"Trip", "Trip 2", "Summer 3"};
    const auto isTaken = [&](const std::string& name) {
        return std::find(taken.begin(), taken.end(), name) != taken.end();
    };
    EXPECT_EQ(uniqueCollectionName("Trip", isTaken), "Trip 3");
    EXPECT_EQ(uniqueCollectionName("Summer", isTaken), "Summer");
}

TEST(ImageImport, CopyNamesRunFromTheOwnNameToNumber999)
{
    const std::vector<std::string> targets = copyTargetNames("/p/Trip", "/from/IMG_1.jpg");
    ASSERT_EQ(targets.size(), 999u);
    EXPECT_EQ(targets[0], "/p/Trip/IMG_1.jpg");
    EXPECT_EQ(targets[1], "/p/Trip/IMG_1 (2).jpg");
    EXPECT_EQ(targets[998], "/p/Trip/IMG_1 (999).jpg");
    EXPECT_EQ(copyTargetNames("/p", "/from/a.b.png")[1], "/p/a.b (2).png");
    EXPECT_EQ(copyTargetNames("/p", "/from/README")[1], "/p/README (2)");
}

TEST(ImageImport, CopiesUnderFreeNamesAndCountsAPipeAsFailedWithoutHanging)
{
    TempFolder temp;
    const std::string trip = temp / "Trip";
    temp.write("Trip/IMG_1.jpg", "already there");
    const std::vector<std::string> files = {temp.write("a/IMG_1.jpg", "one"),
                                            temp.write("b/IMG_2.jpg", "two"),
                                            temp.write("b/IMG_3.jpg", "three")};
    std::atomic<int32_t> done{0};
    std::atomic<int32_t> failed{0};
    copyImages(files, trip, done, failed);
    EXPECT_EQ(done.load(), 3);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(readWholeFile(trip + "/IMG_1.jpg"), "already there");
    EXPECT_EQ(readWholeFile(trip + "/IMG_1 (2).jpg"), "one");
    EXPECT_EQ(readWholeFile(trip + "/IMG_3.jpg"), "three");
    EXPECT_EQ(copyResultText("Trip", done - failed, failed), "Added 3 images to Trip");

    const std::string pipe = temp / "x.jpg";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    done = 0;
    copyImages({pipe, files[1]}, trip, done, failed);
    EXPECT_EQ(done.load(), 2);
    EXPECT_EQ(failed.load(), 1);
    EXPECT_FALSE(std::filesystem::exists(trip + "/x.jpg"));
    EXPECT_EQ(readWholeFile(trip + "/IMG_2 (2).jpg"), "two");
}

TEST(ImageImport, ProgressAndResultTexts)
{
    EXPECT_EQ(copyProgressText("Trip", 7, 20), "Copying images into Trip\xE2\x80\xA6 7 of 20");
    EXPECT_EQ(copyResultText("Trip", 1, 0), "Added 1 image to Trip");
    EXPECT_EQ(copyResultText("Trip", 0, 2), "Added 0 images to Trip (2 couldn't be copied)");
}

} // namespace
