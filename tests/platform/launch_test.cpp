// Tests of starting programs with an argument vector: arguments arrive unchanged, no shell runs.
#include "platform/launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

TEST(Launch, ArgumentsArriveUnchanged)
{
    TempFolder folder;
    folder.write("bin/record", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$0.out\"\n");
    std::filesystem::permissions(folder / "bin/record", std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    environment.set("PATH", folder / "bin");

    ASSERT_TRUE(launchProgram({"record", "two words", "$(touch pwned)", "; rm -rf x", ""}));
    waitForLaunchedPrograms();
    EXPECT_EQ(readWholeFile(folder / "bin/record.out"), "[two words][$(touch pwned)][; rm -rf x][]");
    EXPECT_FALSE(std::filesystem::exists(folder / "bin/pwned"));
}

TEST(Launch, OnlyTheStandardStreamsReachTheChild)
{
    TempFolder folder;
    folder.write("bin/fds", "#!/bin/sh\n/bin/ls /proc/$$/fd > \"$0.out\"\n");
    std::filesystem::permissions(folder / "bin/fds", std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    environment.set("PATH", folder / "bin");
    // A descriptor some library opened without close-on-exec, at a number the shell never uses.
    int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(dup2(leaked, 57), 57);

    ASSERT_TRUE(launchProgram({"fds"}));
    waitForLaunchedPrograms();
    close(57);
    close(leaked);
    std::string listing = readWholeFile(folder / "bin/fds.out");
    EXPECT_NE(listing.find("0\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("57\n"), std::string::npos) << listing;
}

TEST(Launch, MissingProgramFails)
{
    ScopedEnvironment environment;
    environment.set("PATH", "/nonexistent-folder");
    EXPECT_FALSE(launchProgram({"no-such-program-anywhere"}));
    EXPECT_FALSE(launchProgram({}));
    EXPECT_FALSE(launchProgram({""}));
    waitForLaunchedPrograms();
}
