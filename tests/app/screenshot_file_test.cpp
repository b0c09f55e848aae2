// Screenshot names, and saving through a temporary file onto a name no other picture holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/screenshot_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenshotFile, NameCarriesTheLocalDateAndTime)
{
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 15;
    local.tm_sec = 2;
    EXPECT_EQ(screenshotName(local), "nuvra-20240307-091502.png");
}

TEST(ScreenshotFile, TwoPicturesInOneSecondKeepBoth)
{
    TempFolder temp;
    const auto writer = [](const char* text) {
        return [text](const std::string& path) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
            return true;
        };
    };
    const std::string first = saveUnderFreeName(temp.path, "nuvra-20240307-091502.png", writer("one"));
    const std::string second = saveUnderFreeName(temp.path, "nuvra-20240307-091502.png", writer("two"));
    EXPECT_EQ(first, temp.path + "/nuvra-20240307-091502.png");
    EXPECT_EQ(second, temp.path + "/nuvra-20240307-091502-2.png");
    std::string text;
    std::ifstream(first) >> text;
    EXPECT_EQ(text, "one");
    std::ifstream(second) >> text;
    EXPECT_EQ(text, "two");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path))
        ++files;
    EXPECT_EQ(files, 2); // no temporary file left behind
}

TEST(ScreenshotFile, AFailedWriteLeavesNothing)
{
    TempFolder temp;
    EXPECT_EQ(saveUnderFreeName(temp.path, "nuvra-x.png", [](const std::string&) { return false; }), "");
    EXPECT_TRUE(fs::is_empty(temp.path));
    EXPECT_EQ(
        saveUnderFreeName(temp.path + "/missing", "nuvra-x.png", [](const std::string&) { return true; }),
        "");
}

} // namespace
