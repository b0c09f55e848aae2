// The mark a scan keeps in its collection folder while it runs: a hidden file made when an album or
// film scan starts and removed when it ends, so a scan cut short by a crash or a kill is found later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "music/scan_status.h"

// Hidden, and no picture's name, so neither the swarm nor the sharing server ever offers it.
inline constexpr std::string_view scanMarkerName = ".nuvra-scanning";

// Any thread. The mark's path in the collection folder.
std::string scanMarkPath(const std::string& collectionFolder);

// Any thread. Leaves the mark in the collection folder; false when it could not be made.
bool markScanRunning(const std::string& collectionFolder);

// Any thread. Removes the mark; nothing happens when there is none.
void clearScanMark(const std::string& collectionFolder);

// Any thread. The folder holds the mark of a scan that did not end: the program was killed or
// closed while it ran.
bool scanWasCutShort(const std::string& collectionFolder);

// Any thread. A scan that ended so has left nothing to resume, and its mark may go: it met no error
// (a source it could not reach or read, an index it would not touch, a picture, list or index it
// could not write: a row still only in memory is one), so it either walked its whole source or was
// stopped by the user; and the program was not closing. Any other scan keeps the mark, so a later
// start tries again. The closing log line and the status line are worded by the same test.
bool scanLeftNothingToResume(const ScanStatus& ended, bool closing);
