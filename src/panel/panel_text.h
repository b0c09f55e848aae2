// Small text helpers of the panel: ASCII upper-casing for headings and the track-length text.
// Neither needs a canvas; text fitting that measures lives with PanelState.
#pragma once

#include <cstdint>
#include <string>

// Any thread. 'a' to 'z' become 'A' to 'Z'; every other byte, UTF-8 included, is unchanged.
std::string toUpperAscii(const std::string& text);

// Any thread. "m:ss" below an hour, "h:mm:ss" from 3,600 seconds on; a negative length reads 0:00.
std::string durationText(int32_t seconds);
