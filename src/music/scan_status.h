// ScanStatus: the progress snapshot the album and film scanners hand to the Scene and the panel.
// A plain copy taken under the scanner's lock; nothing in it refers back to the scanner.
#pragma once

#include <cstdint>
#include <string>

struct ScanStatus
{
    bool running = false;     // a scan is under way
    bool finished = false;    // the scan ended without a stop and without a message
    bool stopped = false;     // the scan ended because a stop was requested
    std::string message;      // why the scan could not look at all of its source; empty otherwise
    int32_t folders = 0;      // folders the walk looked at
    int32_t alreadyThere = 0; // albums or films the collection already held
    int32_t added = 0;        // albums or films given a row by this scan
    int32_t titleCards = 0;   // pictures that are drawn title cards
    int32_t withoutArt = 0;   // items for which no picture could be made
    int32_t unreadable = 0;   // folders and files of the source listed but unreadable since: left for later
    int32_t unwritable = 0;   // pictures, lists and indexes of the collection that could not be written
    std::string current;      // the album or film being worked on
};
