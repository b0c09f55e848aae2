// PanelModel: the copy of everything one panel draw shows, filled fresh for every draw by the Scene
// and completed by the App; the drawing code only reads it and never reaches into the Scene through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/album_info.h"
#include "panel_records/facets.h"

// A plain copyable value; every text and list starts empty, every flag false, every number 0,
// except playingIndex, which starts at -1 so that no track row is marked as playing.
struct PanelModel
{
    double swum = 0.0;                     // metres swum since the program started (HUD)
    float heading = 0.0f;                  // compass heading of the desktop camera, degrees in [0, 360)
    float depth = 0.0f;                    // metres from the camera to the centre of the swarm
    std::string countText;                 // "256 samples" or the photo count followed by " of yours"
    std::string sourceText;                // where the open collection comes from: a folder or a URL
    std::string loadingText;               // listing or thumbnail progress; empty once loaded
    std::string headsetBadge;              // the headset line of the window HUD (App)
    bool headsetActive = false;            // the headset runs the program and has the input focus (App)
    std::string statusText;                // the status line; emptied for the headset panel
    float statusAlpha = 0.0f;              // opacity of the status line, 0..1
    std::vector<std::string> collections;  // every collection name, in the Scene's order
    std::string collection;                // the open collection; empty means "All photos"
    std::vector<std::string> tabs;         // the recent collections, in the Scene's order
    std::vector<std::string> groupColumns; // index columns the photos can be grouped by
    std::string group;                     // the grouping column; empty means none
    std::string aroundValue;               // group value of the picture nearest the camera; may be empty
    int32_t aroundCount = 0;               // pictures sharing aroundValue; 0 when not counted
    std::vector<FacetColumn> facets;       // the filter chips, one entry per filterable column
    int32_t shownCount = 0;                // pictures passing the filter (all when there is none)
    int32_t totalCount = 0;                // pictures in the open collection
    bool canListen = false;                // albums of this collection can be played
    std::string listenNotice;              // why listening is not possible; may hold one line feed
    std::string playingAlbum;              // the album the player holds; empty when nothing is loaded
    std::string playingTrack;              // title of the current track
    int32_t trackNumber = 0;               // 1-based number of the current track
    int32_t trackCount = 0;                // tracks of the playing album
    std::string musicFolder;               // the albums' folder; non-empty exactly for a music collection
    bool scanning = false;                 // the album scanner works for this collection
    std::string scanText;                  // the album scan's progress or result line
    std::string scanCurrent;               // while scanning, the album being worked on
    bool albumOpen = false;                // an album is open and its card shows
    std::string albumTitle;                // the open album's title
    std::string albumArtist;               // the open album's artist
    std::string albumFacts;                // year, genre and kind joined by " · "
    bool albumPlaying = false;             // the player holds the open album
    int32_t playingIndex = -1;             // index in tracks of the track playing; -1 when none
    bool tracksReady = false;              // the open album's track list is known
    std::vector<Track> tracks;             // the open album's tracks
    std::string lookupText;                // the album-information lookup's state; empty when found
    std::string released;                  // release date from the lookup
    std::string label;                     // record label from the lookup
    std::string country;                   // country from the lookup
    std::string summary;                   // encyclopedia summary from the lookup
    std::string wikipediaUrl;              // web page of the summary
    std::string musicbrainzUrl;            // web page of the release
    bool roomAvailable = false;            // the view can switch between deep water and the room
    std::string sharingText;               // the sharing line under "Share with Quest" (App)
    bool keepAvailable = false;            // this device can keep collections and music
    bool pcCollection = false;             // the open collection is offered by a known sharing PC
    bool collectionKept = false;           // that PC collection is already kept here
    bool removeArmed = false;              // "Remove" was pressed and its confirmation is still open
    bool hasMusic = false;                 // the PC is known and the open index has albums
    int32_t albumCount = 0;                // albums among the pictures shown
    std::string musicSizeText;             // the last size query's result; empty when not yet asked
    std::string keepJobText;               // the keep store's job line; empty when none
    std::string freeSpaceText;             // free space on this device, "%.0f GB free on this headset"
    std::string linkLabel;                 // how this device runs; "Quest app" means on the headset itself
    std::string version;                   // the program's version, such as "1.0.82"
};
