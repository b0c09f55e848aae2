// Settings: the record of everything the user can set, and the two kinds of settings file
// (the global file and one per collection) it is read from and saved to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Each member's name is also its key in the settings files; members stand in file-table order.
struct Settings
{
    int32_t count = 1000;          // items in the swarm, 12 to 20,000
    std::string layout = "cocoon"; // id of one of the twelve layouts
    int32_t seed = 1;              // layout seed; a reshuffle picks 1 to 99,999
    float spread = 1.0f;           // spacing scale of the layouts
    float twist = 0.0f;            // turns about the layout's axis
    float jitter = 0.0f;           // scatter, 0 to 1
    float gap = 0.0f;              // gap between tiled photos
    float shells = 1.0f;           // cocoon layers, 1 to 6
    float facing = 0.0f;           // 0 toward the viewer, 1 along the shape
    std::string order = "random";  // arrangement order id
    std::string blend = "solid";   // "solid", "ghost", "glow" or "screen"
    float opacity = 0.8f;
    float size = 0.7f; // image size, metres
    float sizeVar = 0.3f;
    float pulse = 0.0f;    // breathing
    float membrane = 0.9f; // metres; 0 is off
    float frame = 0.0f;    // paper border
    float softEdge = 0.0f;
    float fog = 70.0f;       // visibility, metres
    bool sharp = true;       // full-detail copies near the viewer
    bool blendEdges = false; // far-to-near drawing
    float cruise = 0.0f;     // cruise speed, m/s; 0 when not cruising
    float drift = 0.3f;      // drift amplitude
    float driftSpeed = 1.0f; // rate of the drift time
    float morph = 1.8f;      // seconds of the blend to a new layout
    float stagger = 0.6f;
    bool endless = true; // the shape is tiled so it never runs out
    bool still = false;  // stop motion
    bool comfort = true;
    bool room = false;       // "Your room" (true) or "Deep water" (false) background
    bool share = false;      // share the collections with the headset
    std::string photoFolder; // UTF-8 path of the folder holding the collections
    std::string collection;  // open collection; empty for all photos
    std::string open;        // recent collections joined with "|"
    std::string group;       // column the photos are grouped by
    std::string filter;      // the tag filter text

    // Main thread only. The member named by key (exact, case-sensitive), or null.
    // floatByKey names the 19 number members, boolByKey sharp, blendEdges, endless, still and
    // comfort, stringByKey order, blend and layout.
    float* floatByKey(std::string_view key);
    const float* floatByKey(std::string_view key) const;
    bool* boolByKey(std::string_view key);
    const bool* boolByKey(std::string_view key) const;
    std::string* stringByKey(std::string_view key);
    const std::string* stringByKey(std::string_view key) const;

    // Main thread only. At start: the default photo folder, then the global file, then the open
    // collection's file (its per-collection keys only).
    void load();
    // Main thread only. After the collection setting changed: reads that collection's file; false
    // when it has none (the per-collection values then stay as they were).
    bool reloadCollection();
    // Main thread only. Writes the global file, then the open collection's file.
    void save() const;
};

// Any thread. True for the keys kept only in the global file: photoFolder, collection, open,
// comfort, still, room, share.
bool isGlobalSetting(std::string_view key);

// Any thread. The file of a collection: "collections/" beside the global file, the name made safe
// (bytes other than letters, digits, blank, '-', '_' and UTF-8 bytes become '_'), ".ini" appended;
// the empty name (all photos) gives "_all.ini".
std::string collectionSettingsPath(std::string_view collectionName);
// Any thread. The folders settings files are written into: the global file's, then "collections"
// inside it.
std::vector<std::string> settingsFolders();

// Main thread only. Applies the file's key=value lines to settings (in per-collection mode the
// global keys are skipped); false, with nothing changed, when the file cannot be opened.
bool readSettingsFile(const std::string& path, Settings& settings, bool perCollectionOnly);

// Any thread. The text writeSettingsFile stores: "key=value" lines ending in LF, in file order.
// A text value holding CR or LF is left out (its line would break the file apart).
std::string settingsFileText(const Settings& settings, bool perCollectionOnly);

// Main thread only. Makes the file's folder and replaces the file with settingsFileText in one
// step (a temporary file beside it, then a rename), so a failed write keeps the old content.
// Reports nothing; a failure is logged.
void writeSettingsFile(const std::string& path, const Settings& settings, bool perCollectionOnly);
