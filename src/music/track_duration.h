// Track lengths from a few header bytes: FLAC stream information, the MP4 movie header and the
// canonical WAV header. Every other format (MP3 included) has the length 0.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// At most this much of the movie atom is searched for its header.
inline constexpr uint64_t maxMovieHeaderSearchBytes = 4096;

// Any thread. The track's length in whole seconds, rounded down; 0 when the file cannot be opened,
// its format is not known here or its header gives no length. Lengths beyond int32 clamp.
int32_t audioDurationSeconds(const std::string& path);

// Any thread. The same for a file already open for reading, read as the format its lower-cased
// extension (".flac", ".wav", ...) names; the file stays open.
int32_t audioDurationSeconds(FILE* file, std::string_view extension);
