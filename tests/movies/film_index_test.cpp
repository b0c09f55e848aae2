// The film index text: an old index read by its column names and written back in the fixed seven
// columns, fields found by column name, and the keys that mark its films as known.
#include "movies/film_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> defaultColumns()
{
    return {filmIndexColumns.begin(), filmIndexColumns.end()};
}

} // namespace

TEST(FilmIndex, OldColumnsAreReadByNameAndWrittenInTheFixedOrder)
{
    const std::string old = "\xEF\xBB\xBF Video ,File,TITLE,Notes\r\n"
                            "/films/Heat (1995),Heat.jpg,Heat,loud\r\n"
                            "\r\n"
                            "/films/Gone,,Gone,no picture\n"
                            "/films/Quiet,\"Quiet, \"\"please\"\".png\",\" padded \"\n"
                            "/films/Short,Short.png";
    const std::vector<FilmIndexRow> rows = readFilmIndexRows(old, defaultColumns());
    const std::vector<FilmIndexRow> expected = {
        {"Heat.jpg", "Heat", "", "", "", "", "/films/Heat (1995)"},
        {"Quiet, \"please\".png", " padded ", "", "", "", "", "/films/Quiet"},
        {"Short.png", "", "", "", "", "", "/films/Short"},
    };
    EXPECT_EQ(rows, expected);

    EXPECT_EQ(filmIndexText(defaultColumns(), rows),
              "\xEF\xBB\xBF"
              "file,title,year,decade,director,kind,video\r\n"
              "Heat.jpg,Heat,,,,,/films/Heat (1995)\r\n"
              "\"Quiet, \"\"please\"\".png\",\" padded \",,,,,/films/Quiet\r\n"
              "Short.png,,,,,,/films/Short\r\n");
}

TEST(FilmIndex, AWideHeaderIsReadOnceAndARepeatedNameByItsFirstColumn)
{
    // "file", "title" and 20,000 nameless columns with a second "title" and "video" at the end, then
    // 20,000 short rows and one full one: each line is read as far as its own bytes go.
    std::string text = "file,title" + std::string(20000, ',') + "Title,video\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "f" + std::to_string(i) + ".png,T\r\n";
    text += "last.png,First" + std::string(20000, ',') + "Second,/films/Last\r\n";
    const std::vector<FilmIndexRow> rows = readFilmIndexRows(text, defaultColumns());
    ASSERT_EQ(rows.size(), 20001u);
    EXPECT_EQ(rows[19999], (FilmIndexRow{"f19999.png", "T", "", "", "", "", ""}));
    EXPECT_EQ(rows[20000], (FilmIndexRow{"last.png", "First", "", "", "", "", "/films/Last"}));
}

TEST(FilmIndex, ColumnValuesByExactName)
{
    const std::vector<std::string> header = {"file", "title"};
    EXPECT_EQ(columnValue(header, {"a.jpg", "A"}, "title"), "A");
    EXPECT_EQ(columnValue(header, {"a.jpg"}, "title"), "");
    EXPECT_EQ(columnValue(header, {"a.jpg", "A"}, "Title"), "");
}

TEST(FilmIndex, KnownKeysOfVideoValues)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"/Films/Alien (1979)/Alien.MKV", {"/films/alien (1979)/alien.mkv", "/films/alien (1979)"}},
        {"/Films/TV/Lost", {"/films/tv/lost"}},
        {"a.mkv", {"a.mkv"}},
        {"", {}},
    };
    for (const auto& [video, keys] : cases)
        EXPECT_EQ(knownVideoKeys(video), keys) << video;
}
