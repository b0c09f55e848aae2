// The per-frame update's rules with their own numbers: the adaptive thumbnail batch, the pace of
// rearranging while loading, atlas pages per listing, and the texts that end scans and loads.
#include "scene/update_rules.h"

#include <gtest/gtest.h>

#include <string>

TEST(UpdateRules, ThumbnailBatchGrowsWhenFastAndHalvesWhenSlow)
{
    struct Case
    {
        int32_t batch;
        double milliseconds;
        int32_t next;
    };
    const Case cases[] = {
        {8, 1.0, 12},  {8, 0.0, 12}, {46, 1.0, 48}, {48, 1.0, 48}, // grows by 4 up to 48
        {8, 1.5, 8},   {8, 2.2, 8},  {8, 3.0, 8},                  // stays from 1.5 to 3 ms
        {48, 5.0, 24}, {9, 3.1, 4},  {1, 5.0, 1},                  // halves, never below 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(adaptThumbBatch(c.batch, c.milliseconds), c.next) << c.batch << " after " << c.milliseconds;
    EXPECT_EQ(firstThumbBatch, 8);
}

TEST(UpdateRules, RearrangingWaitsLongerForLargeCollections)
{
    const std::pair<int32_t, double> cases[] = {{0, 0.4}, {600, 0.6}, {4800, 2.0}, {6000, 2.0}, {8192, 2.0}};
    for (const auto& [photos, seconds] : cases)
        EXPECT_DOUBLE_EQ(rearrangeInterval(photos), seconds) << photos;
}

TEST(UpdateRules, AtlasPagesHold256ThumbnailsEach)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {256, 1}, {257, 2}, {300, 2}, {8192, 32}};
    for (const auto& [photos, pages] : cases)
        EXPECT_EQ(atlasPagesFor(photos), pages) << photos;
}

TEST(UpdateRules, ScanEndTexts)
{
    struct Case
    {
        bool films, stopped;
        int32_t added;
        std::string message, text;
        double seconds;
    };
    const Case cases[] = {
        {true, false, 1, "", "Done looking: 1 new film", 5.0},
        {true, false, 0, "", "Done looking: 0 new films", 5.0},
        {false, true, 1234, "", "Stopped looking: 1,234 new albums", 5.0},
        {false, false, 1, "", "Done looking: 1 new album", 5.0},
        {false, true, 3, "Can't reach the music folder", "Can't reach the music folder", 6.0},
    };
    for (const Case& c : cases) {
        ScanStatus status;
        status.stopped = c.stopped;
        status.added = c.added;
        status.message = c.message;
        const StatusMessage message = scanEndStatus(status, c.films);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.seconds, c.seconds) << c.text;
    }
}

TEST(UpdateRules, LoadCompleteTexts)
{
    const std::string dot = " \xC2\xB7 ";
    struct Case
    {
        int32_t total, unreadable, overLimit;
        std::string text;
    };
    const Case cases[] = {
        {100, 3, 0, "97 of your photos loaded" + dot + "3 couldn't be read"},
        {8192, 0, 308, "8,192 of your photos loaded" + dot + "308 over the 8,192 limit"},
        {20000, 12345, 0, "7,655 of your photos loaded" + dot + "12345 couldn't be read"},
        {8192, 2, 1500,
         "8,190 of your photos loaded" + dot + "2 couldn't be read" + dot + "1500 over the 8,192 limit"},
        {0, 0, 0, "0 of your photos loaded"},
    };
    for (const Case& c : cases) {
        const StatusMessage message = loadCompleteStatus(false, "/pics", c.total, c.unreadable, c.overLimit);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.seconds, 5.0);
    }
    const StatusMessage samples = loadCompleteStatus(true, "/home/me/Pictures/Nuvra", 256, 0, 0);
    EXPECT_EQ(samples.text, "No photos yet: showing samples. Put photos in /home/me/Pictures/Nuvra");
    EXPECT_EQ(samples.seconds, 6.0);
}
