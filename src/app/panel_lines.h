// The two lines of the window panel only the shell knows: the sharing line and the headset badge,
// written into the panel model after the Scene has filled the rest.
#pragma once

#include <cstdint>
#include <string>

#include "headset/headset.h"
#include "panel_records/panel_model.h"

// What the sharing line is made from, read from the sharing server on the main thread.
struct SharingSnapshot
{
    std::string error;        // the App's sharing failure text; wins over everything
    bool running = false;     // the server is up
    int64_t toPrepare = 0;    // pictures of the preparing batch; 0 when none runs
    int64_t prepared = 0;     // pictures of that batch done
    std::string address;      // the address the headset reaches the server at
    int64_t requestCount = 0; // requests served since the server started
};

// Main thread only. The sharing line for the snapshot.
std::string sharingLine(const SharingSnapshot& sharing);

// Main thread only. Sets model.headsetBadge (and model.headsetActive while a session runs) from the
// headset's state.
void fillHeadsetLine(const Headset& headset, PanelModel& model);
