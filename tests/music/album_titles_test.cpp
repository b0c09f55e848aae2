// Album and track titles, the album-info cache files and merging the remembered track list.
#include "music/album_titles.h"

#include <gtest/gtest.h>

#include "foundation/hash.h"
#include "foundation/paths.h"
#include "music/album_info_cache.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

TEST(AlbumTitles, TrackTitlesLoseTheirNumbersAndAlbumTitlesTheirEditionNotes)
{
    const struct { const char* path; const char* title; } tracks[] = {
        {"CD1/03 - Song Name.flac", "Song Name"},
        {"1-03 Song.mp3", "Song"},
        {"2.07_Track.wav", "Track"},
        {"07.flac", "07"},
        {"Intro", "Intro"},
    };
    for (const auto& c : tracks) EXPECT_EQ(trackTitleFromFileName(c.path), c.title) << c.path;

    const struct { const char* album; const char* clean; } albums[] = {
        {"[2019] Album (Deluxe)", "Album"},
        {"(2004)", "(2004)"},
        {"Harbour Lights (Legacy Edition) [FLAC]", "Harbour Lights"},
        {"Harbour Lights (Live)", "Harbour Lights (Live)"},
        {"First Light (2004 Remaster)", "First Light"},
        {"Songs (cd 2)", "Songs"},
    };
    for (const auto& c : albums) EXPECT_EQ(cleanAlbumTitle(c.album), c.clean) << c.album;
}

TEST(AlbumTitles, GroupsEndAtTheFirstClosingBracketAndNotesNeedADigitOrAWord)
{
    std::string manyOpen;
    for (int i = 0; i < 500; ++i)
        manyOpen += "(1";
    const struct
    {
        std::string album;
        std::string clean;
    } albums[] = {
        {"Title (live (2004) x", "Title  x"},       // a "(" inside a group: the group runs to the first ")"
        {"A (cd) B (cdx) C (xcd)", "A  B (cdx) C"}, // "cd" counts only where a word ends after it
        {"A (CD_x)", "A (CD_x)"},                   // "_" goes on a word
        {"A (REMASTERED) (Live)", "A  (Live)"},
        {"[a(1]b)", "b)"}, // square groups go first, taking the "(" with them
        {"A [x", "A [x"},  // unclosed groups stay
        {"A (1", "A (1"},
        {"(a)(b1)(c)", "(a)(c)"},
        {"A (2004)(Deluxe)", "A"}, // a group right after another's ")" is judged too
        {std::string(1024, '('), std::string(1024, '(')},
        {std::string(1024, '['), std::string(1024, '[')},
        {"x " + manyOpen + ")", "x"},
    };
    for (const auto& c : albums)
        EXPECT_EQ(cleanAlbumTitle(c.album), c.clean) << c.album;

    const struct
    {
        std::string path;
        std::string title;
    } tracks[] = {
        {" 12 .flac", " 12 "}, // nothing but the number: the name stays, blanks and all
        {"1-2-3 x.mp3", "3 x"},
        {"1- 2 x.mp3", "2 x"}, // "-" needs a digit after it to join two numbers
        {"01 ._) - title.wav", "- title"},
        {"Song 1.mp3", "Song 1"},
        {std::string(1000, ' ') + "x", "x"},
    };
    for (const auto& c : tracks)
        EXPECT_EQ(trackTitleFromFileName(c.path), c.title) << c.path;
}

TEST(AlbumTitles, LongTitlesAreCutOnACharacterBoundaryBeforeCleaning)
{
    const std::string huge = "(" + std::string(200000, 'a') + ")";
    EXPECT_EQ(cleanAlbumTitle(huge).size(), maxTitleInputBytes);
    EXPECT_LE(trackTitleFromFileName(std::string(200000, 'b') + ".flac").size(), maxTitleInputBytes);
    std::string accents;
    for (int i = 0; i < 600; ++i) accents += "\xC3\xA9"; // 1,200 bytes of two-byte characters
    EXPECT_EQ(capTitleInput(accents), accents.substr(0, 1024));
    EXPECT_EQ(capTitleInput("x" + accents).size(), 1023u);
}

TEST(AlbumInfoCache, NamesEscapingAndRoundTrip)
{
    TemporaryHome home;
    EXPECT_EQ(albumCachePath(" The Glass Harbour ", "First Light (2004 Remaster)"),
              cacheDir() + "/albums/" + hashHex16(fnv1a64("the glass harbour|first light")) + ".txt");
    EXPECT_EQ(escapeCacheValue("a\nb\r\nc\\d"), "a\\nb\\nc\\\\d");
    EXPECT_EQ(unescapeCacheValue(escapeCacheValue("a\nb\r\nc\\d")), "a\nb\nc\\d");
    EXPECT_EQ(unescapeCacheValue("x\\"), "x\\");

    TempFolder folder;
    AlbumInfo written;
    written.released = "1999-08-17";
    written.label = "Tide";
    written.country = "GB";
    written.summary = "Line one\nline two";
    written.wikipediaUrl = "https://en.wikipedia.org/wiki/First_Light";
    written.musicbrainzUrl = "https://musicbrainz.org/release/x";
    const std::string path = folder / "a.txt";
    ASSERT_TRUE(writeAlbumCache(path, true, "Ann", "First", written, {{"Tab\there", "", 245}, {"Back\\slash", "", 0}}));
    EXPECT_EQ(readWholeFile(path),
              "status=found\nartist=Ann\ntitle=First\nreleased=1999-08-17\nlabel=Tide\ncountry=GB\n"
              "musicbrainz=https://musicbrainz.org/release/x\nwikipedia=https://en.wikipedia.org/wiki/First_Light\n"
              "summary=Line one\\nline two\ntrack=245\tTab\there\ntrack=0\tBack\\\\slash\n");
    AlbumInfo read;
    std::vector<Track> tracks;
    bool found = false;
    ASSERT_TRUE(readAlbumCache(path, read, tracks, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(read.summary, written.summary);
    EXPECT_EQ(read.released, written.released);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].title, "Tab\there");
    EXPECT_EQ(tracks[0].seconds, 245);
    EXPECT_EQ(tracks[1].title, "Back\\slash");

    // Without a found line it is not found; too large it is not there at all.
    const std::string other = folder.write("b.txt", "status=found\nstatus=notfound\ntrack=Untimed\nnoequals\n");
    tracks.clear();
    ASSERT_TRUE(readAlbumCache(other, read, tracks, found));
    EXPECT_FALSE(found);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].seconds, 0);
    const std::string huge = folder.write("c.txt", "status=found\n" + std::string(maxAlbumCacheBytes, 'x'));
    EXPECT_FALSE(readAlbumCache(huge, read, tracks, found));
}

TEST(AlbumInfoCache, WebTracksMergeOnlyIntoAnEqualOrEmptyList)
{
    const std::vector<Track> web = {{"First Tune", "", 245}, {"Second Tune", "", 565}};
    AlbumInfo two;
    two.tracks = {{"Intro", "01 - Intro.flac", 0}, {"Song", "02 Song.mp3", 200}};
    mergeWebTracks(two, web);
    EXPECT_EQ(two.tracks[0].title, "First Tune");
    EXPECT_EQ(two.tracks[0].seconds, 245);
    EXPECT_EQ(two.tracks[0].file, "01 - Intro.flac");
    EXPECT_EQ(two.tracks[1].title, "Second Tune");
    EXPECT_EQ(two.tracks[1].seconds, 200);

    AlbumInfo three;
    three.tracks = {{"Intro", "1.flac", 0}, {"Song", "2.flac", 0}, {"Third", "3.flac", 0}};
    mergeWebTracks(three, web);
    EXPECT_EQ(three.tracks[0].title, "Intro");
    EXPECT_EQ(three.tracks[0].seconds, 0);

    AlbumInfo none;
    mergeWebTracks(none, web);
    ASSERT_EQ(none.tracks.size(), 2u);
    EXPECT_TRUE(none.tracks[1].file.empty());
    EXPECT_EQ(none.tracks[1].seconds, 565);
}
