// The movie collection marker: which texts make a movie collection, what the writer puts down,
// and that a written marker reads back.
#include "movies/movie_marker.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

TEST(MovieMarker, ReadsTheSourceOnlyOfAMovieMarker)
{
    const std::pair<std::string, std::string> cases[] = {
        {"kind=movies\r\nsource=/srv/Films\r\n", "/srv/Films"},
        {"\xEF\xBB\xBF"
         "kind=movies\nsource=/srv/Films\n",
         "/srv/Films"},                                               // the byte-order mark is skipped
        {"KIND = Movies\nSource= /srv/My Films \n", "/srv/My Films"}, // keys in any case
        {"kind=movies\nkind=music\nsource=/a\n", "/a"},               // a later kind does not undo it
        {"source=/a\nsource=/b\nkind=movies", "/b"},
        {"kind=music\nsource=/a\n", ""},
        {"kind=movies\n", ""},
        {"", ""},
    };
    TempFolder folder;
    for (const auto& [text, source] : cases) {
        folder.write("c/_nuvra.ini", text);
        EXPECT_EQ(readMovieSource(folder.path + "/c"), source) << text;
    }
}

TEST(MovieMarker, MissingOrOversizedMarkerGivesNothing)
{
    TempFolder folder;
    EXPECT_EQ(readMovieSource(""), "");
    EXPECT_EQ(readMovieSource(folder.path + "/none"), "");
    folder.write("big/_nuvra.ini", "kind=movies\nsource=/a\n" + std::string(65536, '\n'));
    EXPECT_EQ(readMovieSource(folder.path + "/big"), "");
}

TEST(MovieMarker, WriterMakesTheFoldersAndTheExactText)
{
    TempFolder folder;
    const std::string collection = folder.path + "/Nuvra/Films";
    ASSERT_TRUE(writeMovieIni(collection, "/srv/Films"));
    EXPECT_EQ(readWholeFile(collection + "/_nuvra.ini"), "kind=movies\r\nsource=/srv/Films\r\n");
    EXPECT_EQ(readMovieSource(collection), "/srv/Films");

    folder.write("file", "x");
    EXPECT_FALSE(writeMovieIni(folder.path + "/file/below", "/srv"));
}
