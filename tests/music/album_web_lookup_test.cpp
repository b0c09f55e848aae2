// The network-free pieces of the album-info web stage: the query, the release scoring, reading a
// release and its links, id checks and the tests a searched Wikipedia page must pass.
#include "music/album_web_lookup.h"

#include <gtest/gtest.h>

#include "foundation/url.h"
#include "music/album_titles.h"

namespace {

const char* idA = "aaaaaaaa-1111-2222-3333-444444444444";
const char* idB = "bbbbbbbb-1111-2222-3333-444444444444";

std::string releaseJson(const std::string& id, double score, const std::string& trackCount, const std::string& date)
{
    return "{\"id\":\"" + id + "\",\"score\":" + std::to_string(score) + ",\"track-count\":" + trackCount +
           ",\"date\":\"" + date + "\",\"release-group\":{\"id\":\"" + id + "\"}}";
}

} // namespace

TEST(AlbumWebLookup, TheReleaseQueryIsQuotedWithoutQuotesAndEncoded)
{
    EXPECT_EQ(urlEncode(releaseSearchQuery("The Glass Harbour", cleanAlbumTitle("Harbour Lights [FLAC]")), false),
              "release%3A%22Harbour%20Lights%22%20AND%20artist%3A%22The%20Glass%20Harbour%22");
    EXPECT_EQ(releaseSearchQuery("", "Say \"Hi\" \\o/"), "release:\"Say Hi o/\"");
    EXPECT_EQ(stripQuotes("a\"b\\c"), "abc");
}

TEST(AlbumWebLookup, ReleaseScoringPrefersMatchingTrackCountsThenEarlierYears)
{
    const std::string first = releaseJson(idA, 100, "10", "1999-05-01");
    const std::string second = releaseJson(idB, 95, "12", "2011");
    const struct { const char* name; std::string releases; std::size_t local; std::string chosen; } cases[] = {
        {"twelve local tracks", first + "," + second, 12, idB}, // 101.989 against 101.001
        {"no local tracks", first + "," + second, 0, idA},
        {"score 84 never", releaseJson(idA, 84, "12", "1990"), 12, ""},
        {"a tie keeps the first", releaseJson(idA, 90, "3", "2000") + "," + releaseJson(idB, 90, "3", "2000"), 3, idA},
        {"an undated year adds nothing", releaseJson(idA, 90, "3", "19xx") + "," + releaseJson(idB, 90, "3", "2999"), 0, idB},
        {"a malformed id is passed over", releaseJson("../../x", 100, "3", "2000"), 0, ""},
        {"a huge track count clamps", releaseJson(idA, 90, "1e300", "2000"), 5, idA},
    };
    for (const auto& c : cases) {
        std::string releaseId, groupId;
        chooseRelease(parseJson("{\"releases\":[" + c.releases + "]}"), c.local, releaseId, groupId);
        EXPECT_EQ(releaseId, c.chosen) << c.name;
        EXPECT_EQ(groupId, c.chosen) << c.name;
    }
}

TEST(AlbumWebLookup, ReleasesAndLinksAreReadWithRoundedLengthsAndCheckedIds)
{
    const JsonValue release = parseJson(
        R"({"date":"2001","country":"GB","label-info":[{"label":{"name":"Tide"}}],
            "release-group":{"first-release-date":"1999-08-17","id":"cccccccc-1111-2222-3333-444444444444"},
            "media":[{"tracks":[{"title":"One","length":245499},{"title":"Two","length":245500}]},
                     {"tracks":[{"title":"Three"},{"title":"Four","length":1e300}]}]})");
    AlbumInfo info;
    std::string groupId;
    std::vector<Track> tracks;
    readRelease(release, info, groupId, tracks);
    EXPECT_EQ(info.released, "1999-08-17");
    EXPECT_EQ(info.country, "GB");
    EXPECT_EQ(info.label, "Tide");
    EXPECT_EQ(groupId, "cccccccc-1111-2222-3333-444444444444");
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[0].seconds, 245);
    EXPECT_EQ(tracks[1].seconds, 246);
    EXPECT_EQ(tracks[2].seconds, 0);
    EXPECT_EQ(tracks[3].seconds, INT32_MAX);

    std::string wikiTitle, wikidataId;
    readGroupLinks(parseJson(R"({"relations":[
        {"type":"wikipedia","url":{"resource":"https://fr.wikipedia.org/wiki/Autre"}},
        {"type":"wikipedia","url":{"resource":"https://en.wikipedia.org/wiki/Harbour_Lights_%28album%29"}},
        {"type":"wikidata","url":{"resource":"https://www.wikidata.org/wiki/Q123"}},
        {"type":"wikidata","url":{"resource":"https://www.wikidata.org/wiki/Q1/../x"}}]})"),
                   wikiTitle, wikidataId);
    EXPECT_EQ(wikiTitle, "Harbour_Lights_(album)");
    EXPECT_EQ(wikidataId, "Q123");

    const struct { const char* id; bool musicBrainz; bool wikidata; } ids[] = {
        {"aaaaaaaa-1111-2222-3333-444444444444", true, false},
        {"AAAAAAAA-1111-2222-3333-444444444444", false, false},
        {"aaaaaaaa-1111-2222-3333-44444444444", false, false},
        {"Q42", false, true},
        {"Q", false, false},
        {"Q4/2", false, false},
    };
    for (const auto& c : ids) {
        EXPECT_EQ(isMusicBrainzId(c.id), c.musicBrainz) << c.id;
        EXPECT_EQ(isWikidataId(c.id), c.wikidata) << c.id;
    }
    EXPECT_EQ(percentDecodeOnce("a%2Fb%zz%4"), "a/b%zz%4");
}

TEST(AlbumWebLookup, SearchedPagesMustDescribeAnAlbumOfThisArtist)
{
    const struct { const char* artist; const char* description; const char* extract; bool accepted; } cases[] = {
        {"The Glass Harbour", "1999 studio album by The Glass Harbour", "", true},
        {"The Glass Harbour", "British rock band", "The Glass Harbour are a band", false},
        {"The Glass Harbour", "1999 studio album", "An album by another band", false},
        {"The Glass Harbour", "Compilation", "Songs by the glass harbour", true},
        {"Xy", "EP by someone", "", true},
        {"Xy", "Single by someone", "Xy", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describesAlbum(c.description) && mentionsArtist(c.artist, c.description, c.extract), c.accepted)
            << c.description;
}
