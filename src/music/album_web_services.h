// Where the album-info lookup finds the web, and how it reaches it: the three services' addresses,
// the GET it sends through, and the spacing and pauses it keeps to. Tests point all of it at
// loopback servers or scripted replies.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/https_client.h"

// The services' addresses without a trailing "/". MusicBrainz serves its web service and its
// website from one address.
struct AlbumInfoServices
{
    std::string musicBrainz = "https://musicbrainz.org";
    std::string wikidata = "https://www.wikidata.org";
    std::string wikipedia = "https://en.wikipedia.org";
};

// The English Wikipedia's host name as MusicBrainz writes it in its links, whatever address the
// lookup itself asks.
inline constexpr const char* englishWikipediaHost = "en.wikipedia.org";

// Any thread: one GET; true for a 2xx reply; status 0 when no reply came.
using AlbumInfoGet = std::function<bool(const std::string& url, std::string& body, uint32_t& status)>;

struct AlbumInfoWeb
{
    AlbumInfoServices services;
    AlbumInfoGet get = httpGet;
    double musicBrainzSpacingSeconds = 1.1;               // between two MusicBrainz requests, send to send
    std::array<int, 3> busyPausesMs = {1500, 3000, 4500}; // before the 2nd, 3rd and 4th try after 503 or 429
};
