// PanelActions: what the user asked for during one panel draw, written only by the drawing code and
// then applied, first by the Scene and then by the App, before it is thrown away.
#pragma once

#include <cstdint>
#include <string>

// A plain copyable value that starts out asking for nothing. A flag set twice in one draw is simply
// set; the text that goes with a flag holds the value of the last control that set it.
struct PanelActions
{
    bool relayout = false;          // the image count or a relayout setting changed (Scene)
    bool rearrange = false;         // the order setting was chosen (Scene)
    bool saveSettings = false;      // the panel changed a setting (Scene)
    bool reshuffle = false;         // "Shuffle" (Scene)
    bool backToStart = false;       // "Back to start" (Scene)
    bool choosePhotoFolder = false; // "Photo folder…", window only (App)
    bool openPhotoFolder = false;   // "Open folder", window only (App)
    bool reload = false;            // "Reload photos" (Scene)
    bool dropSharpSlots = false;    // the "sharp" toggle was switched off (Scene)
    int32_t layout = -1;            // a "Geometry" cell's layout index 0..11; -1 means none (Scene)
    bool openCollection = false;    // a collection chip (Scene)
    std::string collection;         // that chip's collection; empty for "All"
    bool setGroup = false;          // a "Group by" chip (Scene)
    std::string group;              // that chip's column; empty for "None"
    bool toggleFacet = false;       // a "Narrow" chip (Scene)
    std::string facetColumn;        // that chip's column
    std::string facetValue;         // that chip's value
    bool clearFacets = false;       // "Show all" (Scene)
    bool stopMusic = false;         // "Stop" in Listening or on the album card (Scene)
    bool nextTrack = false;         // "Next track" in Listening or on the album card (Scene)
    bool openTab = false;           // a collection tab (Scene)
    bool closeTab = false;          // a tab's close box (Scene)
    std::string tab;                // that tab's collection name
    bool newCollection = false;     // "+ New nuvra…" or the new tab (App)
    bool addImages = false;         // "Add images…" (App)
    bool chooseMusicFolder = false; // "+ Music folder…" (App)
    bool chooseMovieFolder = false; // "+ Movie folder…" (App)
    bool albumScan = false;         // "Look for new albums" or "Stop looking" (Scene)
    bool closeAlbum = false;        // the album card's close control (Scene)
    bool playAlbum = false;         // "card:play" or a track row (Scene)
    std::string startTrack;         // the track row's file; empty for "card:play"
    std::string url;                // the page to open; empty means none (Scene)
    bool toggleRoom = false;        // switch between deep water and the room (Scene)
    bool toggleSharing = false;     // "Share with Quest", window only (App)
    bool keepCollection = false;    // "Keep on headset" or "Kept · update" (Scene)
    bool removeKept = false;        // "Remove" or "Sure?" (Scene)
    bool sizeMusic = false;         // "How much space?" (Scene)
    bool keepMusic = false;         // keep the shown albums' music (Scene)
};
