// Tests of running a program for its output: the output arrives whole and capped, standard error
// and our own descriptors stay out, the exit status comes back, and a missing program is reported.
#include "platform/program_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

// A script on PATH under the given name.
void writeScript(const TempFolder& folder, const std::string& name, const std::string& body)
{
    folder.write("bin/" + name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(folder / ("bin/" + name), std::filesystem::perms::owner_all);
}

TEST(ProgramOutput, ReturnsStandardOutputAndTheExitStatusOnly)
{
    TempFolder folder;
    writeScript(folder, "answer", "printf 'a|b.jpg\\n%s\\n' \"$1\"; echo noise >&2; exit 3\n");
    ScopedEnvironment environment;
    environment.set("PATH", folder / "bin");

    std::string output;
    int exitCode = 0;
    ASSERT_EQ(runProgramForOutput({"answer", "two words; $(x)"}, output, exitCode), ProgramRun::finished);
    EXPECT_EQ(output, "a|b.jpg\ntwo words; $(x)\n");
    EXPECT_EQ(exitCode, 3);
}

TEST(ProgramOutput, KeepsOnlyTheCapButReadsToTheEnd)
{
    TempFolder folder;
    // Far more than a pipe holds: the child would block for ever if the rest were not read.
    writeScript(folder, "flood", "/usr/bin/head -c 300000 /dev/zero | /usr/bin/tr '\\0' x\n");
    ScopedEnvironment environment;
    environment.set("PATH", folder / "bin");

    std::string output;
    int exitCode = -1;
    ASSERT_EQ(runProgramForOutput({"flood"}, output, exitCode, 1000), ProgramRun::finished);
    EXPECT_EQ(output, std::string(1000, 'x'));
    EXPECT_EQ(exitCode, 0);
}

TEST(ProgramOutput, TheChildHoldsNoDescriptorOfOurs)
{
    TempFolder folder;
    writeScript(folder, "fds", "/bin/ls /proc/$$/fd\n");
    ScopedEnvironment environment;
    environment.set("PATH", folder / "bin");
    const int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(dup2(leaked, 57), 57);

    std::string output;
    int exitCode = -1;
    ASSERT_EQ(runProgramForOutput({"fds"}, output, exitCode), ProgramRun::finished);
    close(57);
    close(leaked);
    EXPECT_NE(output.find("1\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("57\n"), std::string::npos) << output;
}

TEST(ProgramOutput, AMissingProgramIsNotStarted)
{
    ScopedEnvironment environment;
    environment.set("PATH", "/nonexistent-folder");
    std::string output = "old";
    int exitCode = 0;
    EXPECT_EQ(runProgramForOutput({"no-such-program-anywhere"}, output, exitCode), ProgramRun::notStarted);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(exitCode, -1);
    EXPECT_EQ(runProgramForOutput({}, output, exitCode), ProgramRun::notStarted);
}

} // namespace
