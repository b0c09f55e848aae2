// Small text helpers of the panel: ASCII upper-casing for headings and the track-length text.
// Neither needs a canvas; text fitting that measures lives with PanelState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Any thread. 'a' to 'z' become 'A' to 'Z'; every other byte, UTF-8 included, is unchanged.
std::string toUpperAscii(const std::string& text);

// Any thread. "m:ss" below an hour, "h:mm:ss" from 3,600 seconds on; a negative length reads 0:00.
std::string durationText(int32_t seconds);

// Any thread. The text when it has at most maxBytes bytes, else its longest prefix of whole UTF-8
// characters that fits in maxBytes (what a fixed-size text buffer may keep).
std::string cutToWholeCharacters(const std::string& text, size_t maxBytes);
// Any thread. The length of that prefix, in bytes.
size_t wholeCharacterLength(const std::string& text, size_t maxBytes);

// Main thread only. The same text as a std::string made once and kept for the life of the process,
// looked up by the literal's address: for fixed texts the drawing hands to the canvas every frame.
const std::string& interned(const char* literal);
