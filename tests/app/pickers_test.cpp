// The pickers through a fake zenity: what is asked of it, which of its answers come back, names
// holding "|", cancelling, and a machine without the program.
#include "app/pickers.h"

#include <gtest/gtest.h>

#include "app/fake_zenity.h"
#include "app/name_prompt.h"

namespace {

TEST(Pickers, AFolderComesBackOnlyWhenItExists)
{
    FakeZenity zenity;
    TempFolder photos;
    Pickers pickers;
    zenity.answer(photos.path + "\n", 0);
    EXPECT_EQ(pickers.pickFolder("Choose the folder of photos for Nuvra", photos.path), photos.path);
    const std::vector<std::string> expected = {"--file-selection", "--directory",
                                               "--title=Choose the folder of photos for Nuvra",
                                               "--filename=" + photos.path + "/", "--modal"};
    ASSERT_EQ(zenity.calls().size(), 1u);
    EXPECT_EQ(zenity.calls()[0], expected);

    zenity.answer(photos / "gone" + "\n", 0);
    EXPECT_EQ(pickers.pickFolder("t", ""), "");
    zenity.answer(photos.path + "\n", 1); // cancelled, whatever it printed
    EXPECT_EQ(pickers.pickFolder("t", ""), "");
    EXPECT_EQ(zenity.calls().size(), 3u);
    EXPECT_FALSE(pickers.missingLogged);
}

TEST(Pickers, OnlyExistingPicturesComeBackInTheOrderGiven)
{
    FakeZenity zenity;
    TempFolder files;
    const std::string bar = files.write("a|b.jpg");
    const std::string upper = files.write("C.PNG");
    const std::string notes = files.write("notes.txt");
    files.write("folder.jpg/inside");
    zenity.answer(
        upper + "\n" + notes + "\n" + bar + "\n" + files / "missing.jpg" + "\n" + files / "folder.jpg\n", 0);
    Pickers pickers;
    EXPECT_EQ(pickers.pickImages("Choose images for a new nuvra"), (std::vector<std::string>{upper, bar}));

    const auto calls = zenity.calls();
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<std::string>& arguments = calls[0];
    ASSERT_EQ(arguments.size(), 7u);
    EXPECT_EQ(arguments[1], "--multiple");
    EXPECT_EQ(arguments[2], "--separator=\n");
    EXPECT_EQ(arguments[3], "--title=Choose images for a new nuvra");
    EXPECT_EQ(
        arguments[4].rfind("--file-filter=Images | *.[jJ][pP][gG] *.[jJ][pP][eE][gG] *.[jJ][pP][eE] ", 0), 0u)
        << arguments[4];
    EXPECT_NE(arguments[4].find(" *.[jJ][xX][rR]"), std::string::npos);
    EXPECT_EQ(arguments[5], "--file-filter=All files | *");
    EXPECT_EQ(arguments[6], "--modal");

    zenity.answer(bar + "\n", 1);
    EXPECT_TRUE(pickers.pickImages("t").empty());
}

TEST(Pickers, WithoutThePickerProgramNothingIsChosenAndItIsLogged)
{
    TempFolder empty;
    ScopedEnvironment environment;
    environment.set("PATH", empty.path);
    Pickers pickers;
    EXPECT_EQ(pickers.pickFolder("t", empty.path), "");
    EXPECT_TRUE(pickers.missingLogged);
    EXPECT_TRUE(pickers.pickImages("t").empty());
}

TEST(Pickers, TheNamePromptsQuestionThroughTheTextEntryComesBackAsThePromptWouldAnswer)
{
    FakeZenity zenity;
    Pickers pickers;
    const std::string long300(300, 'x');
    const struct
    {
        std::string output;
        int status;
        std::string answer;
    } cases[] = {
        {"Trips 2\n", 0, "Trips 2"},
        {"  Holiday.. \n", 0, "Holiday"},
        {"Trips\n", 1, ""}, // cancelled, whatever it printed
        {"\n", 0, ""},
        {long300 + "\n", 0, std::string(255, 'x')},
    };
    for (const auto& c : cases) {
        zenity.answer(c.output, c.status);
        EXPECT_EQ(askTextThroughPickers(&pickers, "New nuvra", "Name the new nuvra:", "Holiday pics"),
                  c.answer)
            << c.output;
    }
    const auto calls = zenity.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], (std::vector<std::string>{"--entry", "--title=New nuvra",
                                                  "--text=Name the new nuvra:", "--entry-text=Holiday pics",
                                                  "--modal"}));
}

TEST(Pickers, EveryDialogIsModalAndAttachedToTheOwnersWindow)
{
    FakeZenity zenity;
    TempFolder photos;
    Pickers pickers;
    pickers.ownerWindow = 0x2a00007;
    pickers.pickFolder("t", photos.path);
    pickers.pickImages("t");
    askTextThroughPickers(&pickers, "New nuvra", "Name the new nuvra:", "");
    const auto calls = zenity.calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const std::vector<std::string>& arguments : calls) {
        ASSERT_GE(arguments.size(), 2u);
        EXPECT_EQ(arguments[arguments.size() - 2], "--modal") << arguments[0];
        EXPECT_EQ(arguments.back(), "--attach=44040199") << arguments[0];
    }
}

TEST(Pickers, CollectionFolderExistsForAnyEntryOfThatName)
{
    TempFolder photos;
    photos.write("Trip/a.jpg");
    photos.write("notes");
    EXPECT_TRUE(collectionFolderExists(photos.path, "Trip"));
    EXPECT_TRUE(collectionFolderExists(photos.path, "notes"));
    EXPECT_FALSE(collectionFolderExists(photos.path, "trip"));
}

} // namespace
