// The pieces of the album-info web stage that need no network: the search query, choosing the
// release, reading the release and its group, the checks on ids taken from replies, and the tests a
// Wikipedia page found by searching must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json.h"
#include "music/album_info.h"

// Any thread. The text with every double quote and backslash removed.
std::string stripQuotes(std::string_view text);

// Any thread. 'release:"<clean>"', then ' AND artist:"<artist>"' when the artist is not empty, both
// without double quotes and backslashes.
std::string releaseSearchQuery(const std::string& artist, const std::string& clean);

// Any thread. A MusicBrainz id: 8-4-4-4-12 lower-case hexadecimal digits.
bool isMusicBrainzId(std::string_view id);
// Any thread. A Wikidata item id: "Q" and one or more digits.
bool isWikidataId(std::string_view id);
// Any thread. Every "%" with two hexadecimal digits after it becomes the byte they give; everything
// else, a "%" without two digits included, is copied.
std::string percentDecodeOnce(std::string_view text);
// Any thread. A JSON number as a whole number within int32, cut toward zero; NaN gives 0.
int32_t clampedWhole(double value);

// Any thread. The best release of a search reply: scores below 85 are out; 6 more when the track
// count equals localCount (not 0); (3000 - year) / 1000 more when "date" begins with four digits; a
// strictly higher score wins, so the earlier of a tie. Releases with a malformed id are passed over.
// Ids are left alone when nothing qualifies.
void chooseRelease(const JsonValue& search, std::size_t localCount, std::string& releaseId, std::string& groupId);

// Any thread. Reads a release reply into info (released, country, label) and the web track list;
// groupId is taken from it when still empty.
void readRelease(const JsonValue& release, AlbumInfo& info, std::string& groupId, std::vector<Track>& tracks);

// Any thread. The release group's links: an English Wikipedia page title (decoded once) and a
// Wikidata id; a later link of a kind replaces an earlier one, a malformed id never does.
void readGroupLinks(const JsonValue& group, std::string& wikiTitle, std::string& wikidataId);

// Any thread. The page description names an album: "album", " ep ", "soundtrack" or "compilation"
// in it, or it begins with "ep " (letters compared lower-cased).
bool describesAlbum(std::string_view description);
// Any thread. The artist's longest word (first of equals, lower-cased) appears in the lower-cased
// description + " " + extract; a word under 3 bytes passes whatever they say.
bool mentionsArtist(std::string_view artist, std::string_view description, std::string_view extract);
