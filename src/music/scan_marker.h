// The mark a scan keeps in its collection folder while it runs: a hidden file made when an album or
// film scan starts and removed when it ends, so a scan cut short by a crash or a kill is found later.
#pragma once

#include <string>
#include <string_view>

// Hidden, and no picture's name, so neither the swarm nor the sharing server ever offers it.
inline constexpr std::string_view scanMarkerName = ".nuvra-scanning";

// Any thread. Leaves the mark in the collection folder; false when it could not be made.
bool markScanRunning(const std::string& collectionFolder);

// Any thread. Removes the mark; nothing happens when there is none.
void clearScanMark(const std::string& collectionFolder);

// Any thread. The folder holds the mark of a scan that did not end: the program was killed or
// closed while it ran.
bool scanWasCutShort(const std::string& collectionFolder);
