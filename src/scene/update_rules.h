// The rules the per-frame update applies, as plain functions: the adaptive thumbnail batch, the
// pace of rearranging while loading, atlas pages per listing, and the texts that end scans and loads.
#pragma once

#include <cstdint>
#include <string>

#include "music/scan_status.h"

// Thumbnails taken per frame start at this many and stay within 1 ... maxThumbBatch.
inline constexpr int32_t firstThumbBatch = 8;
inline constexpr int32_t maxThumbBatch = 48;
// A frame's take and uploads below the first bound grow the batch by thumbBatchStep; above the
// second they halve it.
inline constexpr double fastUploadMilliseconds = 1.5;
inline constexpr double slowUploadMilliseconds = 3.0;
inline constexpr int32_t thumbBatchStep = 4;

// A status message and how long it shows.
struct StatusMessage
{
    std::string text;
    double seconds = 0;
};

// Any thread. The next batch after a frame whose take and uploads took `milliseconds`.
int32_t adaptThumbBatch(int32_t batch, double milliseconds);

// Any thread. Seconds between rearrangements while photoCount photos load: 0.4 for small
// collections, stretching to 2.0 from 4,800 photos on.
double rearrangeInterval(int32_t photoCount);

// Any thread. Atlas pages of 256 cells that photoCount thumbnails need.
int32_t atlasPagesFor(int32_t photoCount);

// Any thread. The status line when a scan ends: its message for 6 s, else "Done looking: " or
// "Stopped looking: " with the count of new films (films true) or albums, for 5 s.
StatusMessage scanEndStatus(const ScanStatus& status, bool films);

// Any thread. The status line when a load is complete: the samples notice naming the photo folder
// for 6 s, else the count loaded with what could not be read and what was over the limit, for 5 s.
StatusMessage loadCompleteStatus(bool samples, const std::string& photoFolder, int32_t total,
                                 int32_t unreadable, int32_t overLimit);
