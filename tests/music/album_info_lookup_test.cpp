// The album-info lookup's worker with scripted web replies (addresses recorded) and once end to end
// against loopback services: requests and results, the cache, spacing, busy pauses, failures.
#include "music/album_info_lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>

#include "foundation/url.h"
#include "music/album_info_cache.h"
#include "music/sound_files.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

namespace {

constexpr const char* releaseId = "aaaaaaaa-1111-2222-3333-444444444444";
constexpr const char* groupId = "bbbbbbbb-1111-2222-3333-444444444444";
constexpr const char* base = "https://mb";

const std::string searchUrl = std::string(base) +
    "/ws/2/release/?fmt=json&limit=10&query=release%3A%22First%20Light%22%20AND%20artist%3A%22Ann%22";
const std::string releaseUrl = std::string(base) + "/ws/2/release/" + releaseId + "?fmt=json&inc=labels+recordings+release-groups";
const std::string groupUrl = std::string(base) + "/ws/2/release-group/" + groupId + "?fmt=json&inc=url-rels";

const std::string searchReply = std::string(R"({"releases":[{"id":")") + releaseId + R"(","score":100,"track-count":2,)" +
                                R"("date":"1999","release-group":{"id":")" + groupId + R"("}}]})";
const std::string releaseReply = R"({"country":"GB","release-group":{"first-release-date":"1999-08-17"},)"
                                 R"("media":[{"tracks":[{"title":"One","length":60000},{"title":"Two","length":120400}]}]})";
const std::string groupReply = R"({"relations":[{"type":"wikipedia","url":{"resource":"https://en.wikipedia.org/wiki/First_Light_%28album%29"}}]})";
const std::string summaryReply = R"({"type":"standard","description":"album","extract":"An album.",)"
                                 R"j("content_urls":{"desktop":{"page":"https://en.wikipedia.org/wiki/First_Light_(album)"}}})j";

// Replies by exact address, each a list used in turn (the last one repeats); unknown addresses get
// 404. Every address asked is recorded with the time it was asked.
class ScriptedWeb
{
  public:
    void reply(const std::string& url, std::vector<std::pair<uint32_t, std::string>> answers)
    {
        std::lock_guard<std::mutex> lock(mutex);
        replies[url] = std::move(answers);
    }
    AlbumInfoWeb web(std::array<int, 3> pauses = {1500, 3000, 4500}, double spacing = 1.1)
    {
        AlbumInfoWeb result;
        result.services = {base, "https://wd", "https://wp"};
        result.get = [this](const std::string& url, std::string& body, uint32_t& status) {
            std::lock_guard<std::mutex> lock(mutex);
            asked.push_back(url);
            times.push_back(std::chrono::steady_clock::now());
            std::vector<std::pair<uint32_t, std::string>>& answers = replies[url];
            const std::size_t turn = std::min(used[url]++, answers.empty() ? 0 : answers.size() - 1);
            status = answers.empty() ? 404 : answers[turn].first;
            body = answers.empty() ? "" : answers[turn].second;
            return status >= 200 && status < 300;
        };
        result.busyPausesMs = pauses;
        result.musicBrainzSpacingSeconds = spacing;
        return result;
    }
    std::vector<std::string> urls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return asked;
    }
    // Seconds between the asks at positions a and b.
    double gap(std::size_t a, std::size_t b)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::chrono::duration<double>(times[b] - times[a]).count();
    }

  private:
    std::mutex mutex;
    std::map<std::string, std::vector<std::pair<uint32_t, std::string>>> replies;
    std::map<std::string, std::size_t> used;
    std::vector<std::string> asked;
    std::vector<std::chrono::steady_clock::time_point> times;
};

// Polls until the result for folder reaches a final status; that result.
AlbumInfo settled(AlbumInfoLookup& lookup, const std::string& folder)
{
    AlbumInfo info;
    EXPECT_TRUE(pollUntil([&] { return lookup.result(folder, info) && info.status >= albumInfoFound; }, 30000));
    return info;
}

} // namespace

TEST(AlbumInfoLookup, FindsTheAlbumOnTheWebAndRemembersIt)
{
    withOwnLog([] {
        TempFolder album;
        album.write("01 - Intro.flac");
        album.write("02 Song.mp3");
        ScriptedWeb script;
        script.reply(searchUrl, {{200, searchReply}});
        script.reply(releaseUrl, {{200, releaseReply}});
        script.reply(groupUrl, {{200, groupReply}});
        script.reply("https://wp/api/rest_v1/page/summary/First_Light_%28album%29", {{200, summaryReply}});
        {
            AlbumInfoLookup lookup(script.web());
            lookup.request(album.path, "Ann", "First Light (2004 Remaster)");
            const AlbumInfo info = settled(lookup, album.path);
            EXPECT_EQ(info.status, albumInfoFound);
            EXPECT_TRUE(info.tracksReady);
            EXPECT_EQ(info.released, "1999-08-17");
            EXPECT_EQ(info.country, "GB");
            EXPECT_EQ(info.summary, "An album.");
            EXPECT_EQ(info.musicbrainzUrl, std::string(base) + "/release/" + releaseId);
            ASSERT_EQ(info.tracks.size(), 2u);
            EXPECT_EQ(info.tracks[0].title, "One");
            EXPECT_EQ(info.tracks[0].file, "01 - Intro.flac");
            EXPECT_EQ(info.tracks[1].seconds, 120);
        }
        EXPECT_EQ(script.urls(), (std::vector<std::string>{searchUrl, releaseUrl, groupUrl,
                                                           "https://wp/api/rest_v1/page/summary/First_Light_%28album%29"}));
        // MusicBrainz is asked at most once every 1.1 s (each send is stamped just before this records it).
        EXPECT_GE(script.gap(0, 1), 1.1 - 0.001);
        EXPECT_GE(script.gap(1, 2), 1.1 - 0.001);
        EXPECT_NE(logText().find("Album info: Ann — First Light (2004 Remaster): found (with a Wikipedia summary)"),
                  std::string::npos);
        const std::string cacheFile = albumCachePath("Ann", "First Light");
        EXPECT_NE(readWholeFile(cacheFile).find("status=found\nartist=Ann\ntitle=First Light (2004 Remaster)\n"), std::string::npos);

        // The same album again, from another folder with no tracks: the cache answers, the web is not asked.
        TempFolder empty;
        AlbumInfoLookup again(script.web());
        again.request(empty.path, "Ann", "First Light");
        const AlbumInfo cached = settled(again, empty.path);
        EXPECT_EQ(cached.summary, "An album.");
        ASSERT_EQ(cached.tracks.size(), 2u);
        EXPECT_TRUE(cached.tracks[0].file.empty());
        EXPECT_EQ(script.urls().size(), 4u);
    });
}

TEST(AlbumInfoLookup, RequestsReplaceEachOtherAndAnUntitledAlbumStaysOffline)
{
    TemporaryHome home;
    ScriptedWeb script;
    AlbumInfoLookup lookup(script.web());
    AlbumInfo info;
    EXPECT_FALSE(lookup.result("/a", info));
    lookup.request("/a", "Ann", "");
    EXPECT_EQ(settled(lookup, "/a").status, albumInfoNotFound);
    lookup.request("/a", "Ann", "Other"); // the same folder: nothing changes
    EXPECT_EQ(settled(lookup, "/a").status, albumInfoNotFound);
    lookup.request("/b", "Bea", "");
    EXPECT_FALSE(lookup.result("/a", info));
    EXPECT_EQ(settled(lookup, "/b").status, albumInfoNotFound);
    EXPECT_TRUE(script.urls().empty());
}

TEST(AlbumInfoLookup, BusyServicesGetThreePausesThenTheLookupGivesUp)
{
    withOwnLog([] {
        EXPECT_EQ(AlbumInfoWeb().busyPausesMs, (std::array<int, 3>{1500, 3000, 4500}));
        EXPECT_EQ(AlbumInfoWeb().musicBrainzSpacingSeconds, 1.1);
        for (bool recovers : {true, false}) {
            ScriptedWeb script;
            std::vector<std::pair<uint32_t, std::string>> answers(3, {503, "busy"});
            answers.push_back(recovers ? std::make_pair(200u, std::string(R"({"releases":[]})")) : std::make_pair(429u, std::string()));
            script.reply(searchUrl, answers);
            AlbumInfoLookup lookup(script.web({15, 30, 45}, 0));
            const std::string folder = recovers ? "/recovers" : "/gives-up";
            lookup.request(folder, "Ann", "First Light");
            const AlbumInfo info = settled(lookup, folder);
            EXPECT_GE(script.gap(0, 1), 0.015);
            EXPECT_GE(script.gap(1, 2), 0.030);
            EXPECT_GE(script.gap(2, 3), 0.045);
            EXPECT_EQ(info.status, recovers ? albumInfoNotFound : albumInfoUnreachable);
            EXPECT_EQ(std::filesystem::exists(albumCachePath("Ann", "First Light")), recovers);
            std::filesystem::remove(albumCachePath("Ann", "First Light"));
        }
        EXPECT_NE(logText().find("Album info: " + searchUrl + " gave 429"), std::string::npos);
        EXPECT_EQ(logText().find("gave 503"), std::string::npos);
    });
}

TEST(AlbumInfoLookup, StoppingEndsARetryPauseAtOnce)
{
    withOwnLog([] {
        ScriptedWeb script;
        script.reply(searchUrl, {{503, "busy"}});
        // A pause of two minutes: only a stop that cuts it short comes back within one, however
        // slow a loaded machine is.
        auto lookup = std::make_unique<AlbumInfoLookup>(script.web({120000, 120000, 120000}));
        lookup->request("/a", "Ann", "First Light");
        ASSERT_TRUE(pollUntil([&] { return !script.urls().empty(); }));
        const auto before = std::chrono::steady_clock::now();
        lookup.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::minutes(1));
        EXPECT_EQ(logText().find("gave 503"), std::string::npos);
    });
}

TEST(AlbumInfoLookup, DisambiguationPagesAndFailedDetailsAreNotTrusted)
{
    TemporaryHome home;
    ScriptedWeb script;
    script.reply(searchUrl, {{200, searchReply}});
    script.reply(releaseUrl, {{200, releaseReply}});
    script.reply(groupUrl, {{500, "down"}});
    AlbumInfoLookup lookup(script.web({1, 1, 1}, 0));
    lookup.request("/a", "Ann", "First Light");
    AlbumInfo info = settled(lookup, "/a");
    EXPECT_EQ(info.status, albumInfoFound);
    EXPECT_EQ(info.released, "1999-08-17");
    // The group request failed: published, not remembered, so the next request asks the web again.
    EXPECT_FALSE(std::filesystem::exists(albumCachePath("Ann", "First Light")));

    script.reply(groupUrl, {{200, groupReply}});
    script.reply("https://wp/api/rest_v1/page/summary/First_Light_%28album%29",
                 {{200, R"({"type":"disambiguation","extract":"may refer to"})"}});
    lookup.request("/b", "Ann", "First Light");
    info = settled(lookup, "/b");
    EXPECT_EQ(info.status, albumInfoFound);
    EXPECT_TRUE(info.summary.empty());
    EXPECT_TRUE(std::filesystem::exists(albumCachePath("Ann", "First Light")));
}

TEST(AlbumInfoLookup, AllSixRoutesEndToEndAgainstLoopbackServices)
{
    TemporaryHome home;
    const std::string search = std::string(R"({"releases":[{"id":")") + releaseId +
                               R"(","score":90,"release-group":{"id":")" + groupId + R"("}}]})";
    const std::string group = R"({"relations":[{"type":"wikidata","url":{"resource":"https://www.wikidata.org/wiki/Q77"}}]})";
    LoopbackHttpServer services(answerByPath([&](const std::string& sent, int& status, std::string& body) {
        // The plain client encodes an address's path once more on the way out.
        const std::string path = urlDecode(sent, false);
        status = 200;
        if (path.rfind("/ws/2/release/?", 0) == 0) body = search;
        else if (path.rfind("/ws/2/release/", 0) == 0) body = R"({"date":"2002"})";
        else if (path.rfind("/ws/2/release-group/", 0) == 0) body = group;
        else if (path == "/wiki/Special:EntityData/Q77.json") body = R"({"entities":{"Q77":{"sitelinks":{"enwiki":{"title":"Deep Water"}}}}})";
        else if (path == "/api/rest_v1/page/summary/Deep_Water") body = R"({"type":"disambiguation"})";
        else if (path.rfind("/w/api.php?", 0) == 0) body = R"j({"query":{"search":[{"title":"Deep Water (album)"}]}})j";
        else if (path == "/api/rest_v1/page/summary/Deep_Water_%28album%29")
            body = R"({"type":"standard","description":"2002 album by Ann Lee","extract":"Deep.","content_urls":{"desktop":{"page":"p"}}})";
        else status = 404;
    }));
    AlbumInfoWeb web;
    web.services = {services.baseUrl(), services.baseUrl(), services.baseUrl()};
    web.musicBrainzSpacingSeconds = 0;
    AlbumInfoLookup lookup(web);
    lookup.request("/deep", "Ann Lee", "Deep Water");
    const AlbumInfo info = settled(lookup, "/deep");
    EXPECT_EQ(info.status, albumInfoFound);
    EXPECT_EQ(info.released, "2002");
    EXPECT_EQ(info.summary, "Deep.");
    EXPECT_EQ(info.wikipediaUrl, "p");
    const std::vector<std::string> lines = services.requestLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], "GET /w/api.php?action=query&list=search&format=json&srlimit=3&srsearch=Deep%20Water%20Ann%20Lee%20album HTTP/1.1");
}
