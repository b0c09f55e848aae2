// Finding the program's log through /proc/self/fd and reading what was appended to it.
#include "support/log_tail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "foundation/log.h"
#include "support/temp_folder.h"

namespace {

// The log's place in /proc/self/fd, empty when the process holds no log open.
std::string openLog()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
        if (target.ends_with("/nuvra.log") || target.ends_with("/nuvra.log (deleted)")) return entry.path().string();
    }
    return {};
}

} // namespace

LogTail::LogTail()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    logLine("Test: %s", test != nullptr ? test->name() : "outside a test");
    file = openLog();
    EXPECT_FALSE(file.empty()) << "the log is not open";
    struct stat info{};
    if (!file.empty() && stat(file.c_str(), &info) == 0) start = static_cast<std::size_t>(info.st_size);
}

std::string LogTail::text() const
{
    if (file.empty()) return {};
    const std::string whole = readWholeFile(file);
    return whole.size() > start ? whole.substr(start) : std::string();
}

bool LogTail::holds(const std::string& line) const
{
    // Every line begins with "hh:mm:ss.mmm  " and ends with a line feed.
    return text().find("  " + line + "\n") != std::string::npos;
}

bool LogTail::holdsMatching(const std::string& pattern) const
{
    const std::regex line(pattern);
    const std::string all = text();
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::size_t gap = all.find("  ", start);
        if (gap < end && std::regex_match(all.begin() + static_cast<std::ptrdiff_t>(gap + 2),
                                          all.begin() + static_cast<std::ptrdiff_t>(end), line))
            return true;
    }
    return false;
}

std::string LogTail::quoted(const std::string& text)
{
    std::string pattern;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}
