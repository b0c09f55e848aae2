// Tests of starting programs with an argument vector: arguments arrive unchanged, no shell runs.
#include "platform/launch.h"

#include <gtest/gtest.h>

#include "foundation/temp_folder.h"

TEST(Launch, ArgumentsArriveUnchanged)
{
    TempFolder folder;
    folder.write("bin/record", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$0.out\"\n");
    std::filesystem::permissions(folder / "bin/record", std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    environment.set("PATH", folder / "bin");

    ASSERT_TRUE(launchProgram({"record", "two words", "$(touch pwned)", "; rm -rf x", ""}));
    waitForLaunchedPrograms();
    EXPECT_EQ(readFile(folder / "bin/record.out"), "[two words][$(touch pwned)][; rm -rf x][]");
    EXPECT_FALSE(std::filesystem::exists(folder / "bin/pwned"));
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
