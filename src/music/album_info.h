// The album-info result the album card shows: the album's tracks and what the web knows about it.
// Plain records, copied out of the lookup under its lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Track
{
    std::string title;   // the track's title
    std::string file;    // path relative to the album folder; empty for a track known only from the web
    int32_t seconds = 0; // whole seconds; 0 when unknown
};

// What the card says about the lookup's progress.
enum AlbumInfoStatus : int32_t
{
    albumInfoNothingYet = 0,
    albumInfoLooking = 1,
    albumInfoFound = 2,
    albumInfoNotFound = 3,    // not found online
    albumInfoUnreachable = 4, // the web services were unreachable
};

struct AlbumInfo
{
    std::string key;          // the album folder the result belongs to
    bool tracksReady = false; // the local track list has been read
    std::vector<Track> tracks;
    int32_t status = albumInfoNothingYet;
    std::string released, label, country, summary, wikipediaUrl, musicbrainzUrl; // empty until found
};
