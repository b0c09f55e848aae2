// Tests of the log: the format of a line, emptying the previous run's file, whole lines from many
// threads, and logging switched off when the file cannot be opened. The log opens once per process,
// so each case runs in a fresh child process.
#include "foundation/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

class Log : public testing::Test
{
protected:
    // The child process runs the test again from the start; it must use the parent's folder, which
    // it learns from the environment, instead of making its own.
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* inherited = std::getenv("NUVRA_LOG_TEST_ROOT")) {
            root = inherited;
        } else {
            owned.emplace();
            root = owned->path;
            environment.set("NUVRA_LOG_TEST_ROOT", root);
        }
        environment.set("HOME", root + "/home");
        environment.set("XDG_DATA_HOME", root + "/data");
    }
    std::string logPath() const { return root + "/data/Nuvra/nuvra.log"; }
    void writePreviousRun() const
    {
        std::filesystem::create_directories(root + "/data/Nuvra");
        std::ofstream(logPath(), std::ios::binary) << "previous run\n";
    }
    std::optional<TempFolder> owned;
    std::string root;
    ScopedEnvironment environment;
};

} // namespace

TEST_F(Log, FirstLineEmptiesThePreviousRunAndLinesKeepTheirBytes)
{
    writePreviousRun();
    EXPECT_EXIT(
        {
            logLine("plain");
            logLine("Loaded %s from %s (%d%%)", "100% sure", "/photos/\xC3\xA9t\xC3\xA9", 42);
            // Ending abruptly, without the C library's flush at exit: every line is already on disk.
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::string text = readWholeFile(logPath());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> got = lines(text);
    ASSERT_EQ(got.size(), 2u);
    const std::regex prefix("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\\.[0-9]{3}  ");
    for (const std::string& line : got) EXPECT_TRUE(std::regex_search(line, prefix)) << line;
    EXPECT_EQ(got[0].substr(14), "plain");
    EXPECT_EQ(got[1].substr(14), "Loaded 100% sure from /photos/\xC3\xA9t\xC3\xA9 (42%)");
}

TEST_F(Log, RunWithoutLinesLeavesThePreviousLog)
{
    writePreviousRun();
    EXPECT_EXIT(std::exit(0), testing::ExitedWithCode(0), "");
    EXPECT_EQ(readWholeFile(logPath()), "previous run\n");
}

TEST_F(Log, LinesFromManyThreadsStayWhole)
{
    constexpr int threads = 4, perThread = 250;
    EXPECT_EXIT(
        {
            std::vector<std::thread> writers;
            for (int t = 0; t < threads; ++t) {
                writers.emplace_back([t] {
                    for (int i = 0; i < perThread; ++i) logLine("thread %d line %d of a longer message", t, i);
                });
            }
            for (std::thread& writer : writers) writer.join();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::vector<std::string> got = lines(readWholeFile(logPath()));
    ASSERT_EQ(got.size(), static_cast<std::size_t>(threads * perThread));
    const std::regex whole("^[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}  thread ([0-3]) line ([0-9]+) of a longer message$");
    std::vector<int> nextLine(threads, 0);
    for (const std::string& line : got) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        // Each thread's own lines stand in the order it wrote them.
        int t = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), nextLine[t]++);
    }
}

TEST_F(Log, UnopenableFileSwitchesLoggingOffForTheRun)
{
    // A folder where the file should be: the open fails, and is not tried again once it is gone.
    std::string path = logPath();
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    ASSERT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EXIT(
        {
            logLine("lost %d", 1);
            std::filesystem::remove(path);
            logLine("lost %d", 2);
            std::exit(std::filesystem::exists(path) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}
