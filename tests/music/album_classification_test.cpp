// Genre folding, release kinds and years from free tag and folder texts.
#include "music/album_classification.h"

#include <gtest/gtest.h>

TEST(AlbumClassification, FoldsGenresByTheEarliestTableEntry)
{
    const struct { const char* text; const char* genre; } cases[] = {
        {"", "Unknown"},          {"   ", "Unknown"},        {"unknown genre", "Unknown"}, {"UNKNOWN", "Unknown"},
        {"Alternative Rock", "Alternative"}, {"Classic Rock", "Rock"}, {"Punk Rock", "Punk"}, {"Ska Punk", "Punk"},
        {"Hip-Hop", "Hip hop"},   {"Rap", "Hip hop"},        {"Trap", "Trap"},             {"Rhythm and Blues", "Blues"},
        {"R&B", "R&B"},           {"Electronica", "Electronic"}, {"Dubstep", "Reggae"},   {"Synthpop", "Pop"},
        {"Trip-Hop", "Trip-Hop"}, {"Soundtrack", "Soundtrack"}, {"Gospel", "Gospel"},     {" Jazz ", "Jazz"},
        {"heavy METAL", "Metal"},
    };
    for (const auto& c : cases) EXPECT_EQ(foldGenre(c.text), c.genre) << '"' << c.text << '"';
}

TEST(AlbumClassification, TellsReleaseKindsAndFindsYears)
{
    const struct { const char* text; const char* kind; } kinds[] = {
        {"Live at Leeds", "Live"},  {"Alive", "Studio"},     {"Greatest Hits", "Compilation"},
        {"The Best of X", "Compilation"}, {"Abbey Road (Remastered)", "Box set"}, {"Film OST", "Soundtrack"},
        {"Lost Tapes", "Studio"},   {"Live Greatest Hits", "Live"}, {"Dub Side", "Remix"},
        {"White Label 12", "Promo"},
    };
    for (const auto& c : kinds) EXPECT_EQ(releaseKind(c.text), c.kind) << c.text;

    const struct { const char* text; const char* year; } years[] = {
        {"2003-05-12", "2003"}, {"1899", ""}, {"Album 12005", "2005"}, {"Take 19999", "1999"},
        {"2100", ""},           {"Live 1969 / 1970", "1969"}, {"", ""}, {"x20", ""},
    };
    for (const auto& c : years) EXPECT_EQ(findYear(c.text), c.year) << c.text;
}

TEST(AlbumClassification, LongTextsAreCutBeforeAnyPatternSeesThem)
{
    // Far beyond what the pattern engine's recursion survives; only the first kilobyte is looked at.
    const std::string hostile = std::string(200000, '(') + " live";
    EXPECT_EQ(releaseKind(hostile), "Studio");
    EXPECT_EQ(foldGenre(std::string(5000, 'x') + "jazz"), std::string(5000, 'x') + "jazz");
}
