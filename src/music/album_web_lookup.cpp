// The album-info web stage: the MusicBrainz release search, release and release group, the Wikidata
// item and the Wikipedia summary (by link, or by a search whose hits must look like this album).
#include "music/album_web_lookup.h"

#include <cmath>
#include <limits>

#include "foundation/text.h"
#include "foundation/url.h"
#include "music/album_info_lookup.h"
#include "music/album_titles.h"

namespace {

constexpr double minimumReleaseScore = 85;
constexpr double trackCountBonus = 6;
constexpr std::size_t maxSearchHits = 3;

WebLookupResult abandoned()
{
    WebLookupResult result;
    result.outcome = WebOutcome::abandoned;
    return result;
}

bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool startsWithFourDigits(const std::string& text)
{
    if (text.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// What one summary fetch needs that stays the same for a whole lookup.
struct SummaryContext
{
    AlbumInfoLookup& lookup;
    std::string& body;
    const std::string& artist;
    AlbumInfo& info;
    const std::string& wikipedia; // the Wikipedia address
};

// Fetches one page's summary and, when accepted, stores it; true when a non-empty summary was stored.
bool fetchWikipediaSummary(SummaryContext& context, const std::string& title, bool strict)
{
    std::string page = title;
    for (char& c : page)
        if (c == ' ') c = '_';
    if (!context.lookup.fetch(context.wikipedia + "/api/rest_v1/page/summary/" + urlEncode(page, false), context.body,
                              false))
        return false;
    const JsonValue summary = parseJson(context.body);
    if (summary.member("type").text() == "disambiguation") return false;
    const std::string description = summary.member("description").text();
    const std::string extract = summary.member("extract").text();
    if (strict && !(describesAlbum(description) && mentionsArtist(context.artist, description, extract))) return false;
    context.info.summary = extract;
    context.info.wikipediaUrl = summary.member("content_urls").member("desktop").member("page").text();
    return !context.info.summary.empty();
}

} // namespace

std::string stripQuotes(std::string_view text)
{
    std::string kept;
    for (char c : text)
        if (c != '"' && c != '\\') kept += c;
    return kept;
}

std::string releaseSearchQuery(const std::string& artist, const std::string& clean)
{
    std::string query = "release:\"" + stripQuotes(clean) + "\"";
    if (!artist.empty()) query += " AND artist:\"" + stripQuotes(artist) + "\"";
    return query;
}

bool isMusicBrainzId(std::string_view id)
{
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !isLowerHex(id[i])) return false;
    }
    return true;
}

bool isWikidataId(std::string_view id)
{
    if (id.size() < 2 || id[0] != 'Q') return false;
    for (std::size_t i = 1; i < id.size(); ++i)
        if (id[i] < '0' || id[i] > '9') return false;
    return true;
}

std::string percentDecodeOnce(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

int32_t clampedWhole(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void chooseRelease(const JsonValue& search, std::size_t localCount, std::string& releaseId, std::string& groupId)
{
    double best = -1;
    const JsonValue& releases = search.member("releases");
    for (std::size_t i = 0; i < releases.size(); ++i) {
        const JsonValue& release = releases.item(i);
        double score = release.member("score").number(0);
        if (std::isnan(score) || score < minimumReleaseScore) continue;
        const std::string id = release.member("id").text();
        if (!isMusicBrainzId(id)) continue;
        const int32_t trackCount = clampedWhole(release.member("track-count").number(0));
        if (localCount != 0 && trackCount >= 0 && static_cast<std::size_t>(trackCount) == localCount)
            score += trackCountBonus;
        const std::string date = release.member("date").text();
        if (startsWithFourDigits(date)) score += (3000 - std::stoi(date.substr(0, 4))) / 1000.0;
        if (score > best) {
            best = score;
            releaseId = id;
            const std::string group = release.member("release-group").member("id").text();
            groupId = isMusicBrainzId(group) ? group : std::string();
        }
    }
}

void readRelease(const JsonValue& release, AlbumInfo& info, std::string& groupId, std::vector<Track>& tracks)
{
    const JsonValue& group = release.member("release-group");
    info.released = group.member("first-release-date").text();
    if (info.released.empty()) info.released = release.member("date").text();
    info.country = release.member("country").text();
    info.label = release.member("label-info").item(0).member("label").member("name").text();
    const std::string groupFromRelease = group.member("id").text();
    if (groupId.empty() && isMusicBrainzId(groupFromRelease)) groupId = groupFromRelease;
    const JsonValue& media = release.member("media");
    for (std::size_t m = 0; m < media.size(); ++m) {
        const JsonValue& mediumTracks = media.item(m).member("tracks");
        for (std::size_t t = 0; t < mediumTracks.size(); ++t) {
            const JsonValue& track = mediumTracks.item(t);
            tracks.push_back({track.member("title").text(), std::string(),
                              clampedWhole(track.member("length").number(0) / 1000 + 0.5)});
        }
    }
}

void readGroupLinks(const JsonValue& group, std::string& wikiTitle, std::string& wikidataId)
{
    const std::string wikiPath = std::string(englishWikipediaHost) + "/wiki/";
    const JsonValue& relations = group.member("relations");
    for (std::size_t i = 0; i < relations.size(); ++i) {
        const JsonValue& relation = relations.item(i);
        const std::string type = relation.member("type").text();
        const std::string url = relation.member("url").member("resource").text();
        if (type == "wikipedia" && url.find(wikiPath) != std::string::npos) {
            // The link's title is percent-encoded already; decoded once, it is encoded once again
            // when asked for, so "%28" stays "(" rather than becoming "%2528".
            wikiTitle = percentDecodeOnce(url.substr(url.find("/wiki/") + 6));
        } else if (type == "wikidata") {
            const std::string id = url.substr(url.rfind('/') + 1);
            if (isWikidataId(id)) wikidataId = id;
        }
    }
}

bool describesAlbum(std::string_view description)
{
    const std::string lower = toLowerAscii(description);
    for (const char* word : {"album", " ep ", "soundtrack", "compilation"})
        if (lower.find(word) != std::string::npos) return true;
    return lower.rfind("ep ", 0) == 0;
}

bool mentionsArtist(std::string_view artist, std::string_view description, std::string_view extract)
{
    const std::string lower = toLowerAscii(artist);
    std::string longest;
    std::size_t at = 0;
    while (at <= lower.size()) {
        std::size_t end = lower.find(' ', at);
        if (end == std::string::npos) end = lower.size();
        if (end - at > longest.size()) longest = lower.substr(at, end - at);
        at = end + 1;
    }
    if (longest.size() < 3) return true;
    return (toLowerAscii(description) + " " + toLowerAscii(extract)).find(longest) != std::string::npos;
}

WebLookupResult AlbumInfoLookup::lookupOnWeb(const std::string& artist, const std::string& album,
                                             std::size_t localCount, AlbumInfo& info)
{
    const AlbumInfoServices& services = web.services;
    WebLookupResult result;
    const std::string clean = cleanAlbumTitle(album);
    std::string body;
    std::string releaseId, groupId, wikiTitle, wikidataId;

    const std::string search = services.musicBrainz + "/ws/2/release/?fmt=json&limit=10&query=" +
                               urlEncode(releaseSearchQuery(artist, clean), false);
    const bool searchFailed = !fetch(search, body, true);
    if (!searchFailed) chooseRelease(parseJson(body), localCount, releaseId, groupId);

    if (cancelled()) return abandoned();
    if (!releaseId.empty()) {
        if (fetch(services.musicBrainz + "/ws/2/release/" + releaseId + "?fmt=json&inc=labels+recordings+release-groups",
                  body, true)) {
            info.musicbrainzUrl = services.musicBrainz + "/release/" + releaseId;
            readRelease(parseJson(body), info, groupId, result.tracks);
        } else {
            result.detailFailed = true;
        }
    }

    if (cancelled()) return abandoned();
    if (!groupId.empty()) {
        if (fetch(services.musicBrainz + "/ws/2/release-group/" + groupId + "?fmt=json&inc=url-rels", body, true))
            readGroupLinks(parseJson(body), wikiTitle, wikidataId);
        else
            result.detailFailed = true;
        if (wikiTitle.empty() && !wikidataId.empty() &&
            fetch(services.wikidata + "/wiki/Special:EntityData/" + urlEncode(wikidataId, false) + ".json", body, false))
            wikiTitle = parseJson(body).member("entities").member(wikidataId).member("sitelinks").member("enwiki")
                            .member("title").text();
    }

    if (cancelled()) return abandoned();
    SummaryContext context{*this, body, artist, info, services.wikipedia};
    if (!wikiTitle.empty() && fetchWikipediaSummary(context, wikiTitle, false)) {
        result.summaryAccepted = true;
    } else if (!searchFailed) {
        const std::string pageSearch = services.wikipedia + "/w/api.php?action=query&list=search&format=json&srlimit=3&srsearch=" +
                                       urlEncode(clean + " " + artist + " album", false);
        if (fetch(pageSearch, body, false)) {
            const JsonValue hits = parseJson(body).member("query").member("search");
            for (std::size_t i = 0; i < hits.size() && i < maxSearchHits; ++i) {
                if (cancelled()) return abandoned();
                if (fetchWikipediaSummary(context, hits.item(i).member("title").text(), true)) {
                    result.summaryAccepted = true;
                    break;
                }
            }
        }
    }

    if (searchFailed && !result.summaryAccepted) result.outcome = WebOutcome::searchFailed;
    else if (!releaseId.empty() || result.summaryAccepted) result.outcome = WebOutcome::found;
    else result.outcome = WebOutcome::notFound;
    return result;
}
