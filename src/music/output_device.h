// Choosing the playback device: the headset's while a headset session runs, else the desktop's.
// A pure function over the names and default flags the audio library enumerated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One enumerated playback device as the choice sees it.
struct OutputDeviceName
{
    std::string name;       // the name the audio library gives
    bool isDefault = false; // flagged as the system's default output
    bool discards = false;  // ALSA's "null" device, which only throws samples away
};

// Any thread. The position of the chosen device, or -1 for none (the engine then opens the system's
// default). Headset: the first device whose name holds "Oculus", and nothing else. Desktop: devices
// named with "Oculus" or "Steam Streaming" are skipped, then the first flagged default, else the first
// left. Names match case and all. A device that discards its samples is never chosen: a machine
// without sound must say so instead of playing into nothing.
int32_t chooseOutputDevice(const std::vector<OutputDeviceName>& devices, bool preferHeadset);
