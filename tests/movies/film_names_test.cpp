// Film names: titles, years and directors read from names, kinds from category folders, the kinds'
// card colours, and safe picture names (dots, unsafe bytes, the 90-byte cut inside a character).
#include "movies/film_names.h"

#include <gtest/gtest.h>

#include <string>

TEST(FilmNames, ParsesTitleYearAndDirector)
{
    struct Case
    {
        std::string name, title, year, director;
    };
    const Case cases[] = {
        {"Heat (1995) - Michael Mann [1080p] BluRay x264", "Heat", "1995", "Michael Mann"},
        {"Heat.1995.1080p.BluRay", "Heat.1995.1080p.BluRay", "", ""},
        {"(1995) - Someone", "(1995) - Someone", "1995", "Someone"}, // nothing before the year
        {"Title ( 2001 )", "Title", "2001", ""},
        {"Title (20x1)", "Title (20x1)", "", ""},
        {"Title (2001) - x264", "Title", "2001", "x264"}, // one word is never cut
        {"Title (2001 - Someone", "Title", "2001", ""},   // no ")" after the year
        {"Alien (1979) - Ridley Scott [Director's Cut", "Alien", "1979", "Ridley Scott"},
        {"Blade Runner [Final Cut] (1982)", "Blade Runner [Final Cut]", "1982", ""},
        {"  Up (2009) 1080p  ", "Up", "2009", ""},
        {"(12)", "(12)", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string title, year, director;
        parseFilmName(c.name, title, year, director);
        EXPECT_EQ(title, c.title) << c.name;
        EXPECT_EQ(year, c.year) << c.name;
        EXPECT_EQ(director, c.director) << c.name;
    }
}

TEST(FilmNames, KindsOfCategoryFoldersAndTheirCardColours)
{
    const std::pair<std::string, std::string> kinds[] = {
        {"TV Shows", "Series"},
        {"Mini-Series", "Series"},
        {"Short Films", "Short"},
        {"Animated Features", "Cartoon"},
        {"Cartoons", "Cartoon"},
        {"Lectures", "Instructional"},
        {"Instructional", "Instructional"},
        {"Documentaries", "Documentary"},
        {"Feature Films", "Film"},
        {"MOVIES", "Film"},
        {"Anime", "Anime"},
        {"D:", "D:"},
        {"", "Film"},
    };
    for (const auto& [category, kind] : kinds)
        EXPECT_EQ(filmKindFromFolder(category), kind) << category;

    const std::pair<std::string, int32_t> colours[] = {
        {"Film", 0x4B2142},  {"Series", 0x23463F},  {"Documentary", 0x23463F},
        {"Short", 0x4A2C2A}, {"Cartoon", 0x4A2C2A}, {"Instructional", 0x2E3B55},
    };
    for (const auto& [kind, colour] : colours)
        EXPECT_EQ(filmCardColour(kind), colour) << kind;
}

TEST(FilmNames, ReleaseTagsIgnoreCase)
{
    EXPECT_TRUE(isReleaseTag("BluRay"));
    EXPECT_TRUE(isReleaseTag("WEB-DL"));
    EXPECT_FALSE(isReleaseTag("Mann"));
    EXPECT_FALSE(isReleaseTag(""));
}

TEST(FilmNames, SafeFileNames)
{
    const std::string a88(88, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {"Heat", "Heat"},
        {"AC/DC: Live?", "AC DC  Live"},
        {"Tab\tName\x01", "Tab Name"},
        {"  Mr. Smith...  ", "Mr. Smith"},
        {"<>:\"/\\|?*", "film"},
        {". . .", "film"},
        {"", "film"},
        {".hack", "hack"}, // a leading dot would hide the picture from the listings
        {" .. Title . ", "Title"},
        {std::string(100, 'a'), std::string(90, 'a')},
        {a88 + "\xC3\xA9", a88 + "\xC3\xA9"},    // exactly 90 bytes: kept whole
        {a88 + "a\xC3\xA9x", a88 + "a"},         // the cut at 90 falls inside the character
        {a88 + " \xC3\xA9", a88},                // backed off, then trimmed
        {a88 + "\xE2\x80\xA6\xE2\x80\xA6", a88}, // inside a three-byte character
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(safeFileName(text), expected) << text;
}
