// The music collection marker: which texts make a music collection, what the writer puts down,
// and that a written marker reads back.
#include "music/music_marker.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

TEST(MusicMarker, ReadsTheSourceOnlyOfAMusicMarker)
{
    const std::pair<std::string, std::string> cases[] = {
        {"kind=music\r\nsource=/srv/Albums\r\n", "/srv/Albums"},
        {"  kind = MUSIC \nsource =  /srv/My Albums  \n", "/srv/My Albums"},
        {"source=/a\nkind=music\nsource=/b", "/b"},   // the last source counts, even unterminated
        {"kind=music\n", ""},                         // music without a source
        {"kind=music\nkind=movies\nsource=/a\n", ""}, // the last kind decides
        {"kind=movies\nsource=/a\n", ""},
        {"KIND=music\nsource=/a\n", ""},                    // keys are matched exactly
        {"\xEF\xBB\xBFkind=music\nsource=/a\n", ""},        // no byte-order mark is skipped
        {"kind\nmusic\nsource=/a=b\nkind=music\n", "/a=b"}, // lines without '=' are skipped
    };
    TempFolder folder;
    for (const auto& [text, source] : cases) {
        folder.write("c/_nuvra.ini", text);
        EXPECT_EQ(readMusicSource(folder.path + "/c"), source) << text;
    }
}

TEST(MusicMarker, MissingEmptyOrOversizedMarkerGivesNothing)
{
    TempFolder folder;
    EXPECT_EQ(readMusicSource(""), "");
    EXPECT_EQ(readMusicSource(folder.path + "/none"), "");
    std::string text = "kind=music\nsource=/a\n";
    folder.write("big/_nuvra.ini", text + std::string(65536 - text.size(), '\n'));
    EXPECT_EQ(readMusicSource(folder.path + "/big"), "/a");
    folder.write("big/_nuvra.ini", text + std::string(65537 - text.size(), '\n'));
    EXPECT_EQ(readMusicSource(folder.path + "/big"), "");
}

TEST(MusicMarker, WriterMakesTheFoldersAndTheExactText)
{
    TempFolder folder;
    const std::string collection = folder.path + "/Nuvra/Music of mine";
    ASSERT_TRUE(writeMusicIni(collection, "/srv/Albums"));
    EXPECT_EQ(readWholeFile(collection + "/_nuvra.ini"), "kind=music\r\nsource=/srv/Albums\r\n");
    EXPECT_EQ(readMusicSource(collection), "/srv/Albums");

    ASSERT_TRUE(writeMusicIni(collection, "/srv/Other"));
    EXPECT_EQ(readMusicSource(collection), "/srv/Other");

    folder.write("file", "x");
    EXPECT_FALSE(writeMusicIni(folder.path + "/file/below", "/srv"));
}
