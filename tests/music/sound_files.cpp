// Short audio files made by the tests, the log's text and the child process that checks it.
#include "music/sound_files.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "foundation/paths.h"
#include "support/polling.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

extern char** environ;

namespace {

void appendLe(std::string& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string wavToneBytes(double seconds)
{
    constexpr uint32_t rate = 44100;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string bytes = "RIFF";
    appendLe(bytes, 36 + frames * 2, 4);
    bytes += "WAVEfmt ";
    appendLe(bytes, 16, 4);
    appendLe(bytes, 1, 2); // PCM
    appendLe(bytes, 1, 2); // mono
    appendLe(bytes, rate, 4);
    appendLe(bytes, rate * 2, 4);
    appendLe(bytes, 2, 2);
    appendLe(bytes, 16, 2);
    bytes += "data";
    appendLe(bytes, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
        appendLe(bytes, static_cast<uint16_t>(sample), 2);
    }
    return bytes;
}

bool writeWavTone(const std::string& path, double seconds)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const std::string bytes = wavToneBytes(seconds);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool convertAudio(const std::string& from, const std::string& to)
{
    std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", from, to};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string logText()
{
    return readWholeFile(logFilePath());
}

namespace {

// The child's failed checks, written where the parent shows them with its own failure.
void reportFailures()
{
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         part.message());
    }
}

} // namespace

void withOwnLog(const std::function<void()>& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool failed = false;
            {
                // Ended before the exit, so its folder and whatever body made are cleaned away.
                TemporaryHome home;
                body();
                failed = ::testing::Test::HasFailure();
            }
            if (failed) reportFailures();
            std::_Exit(failed ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

bool pollUntil(const std::function<bool()>& ready, int capMs)
{
    return pollUntilDone(ready, capMs);
}
