// Writes screenshots as PNG files: encoded in memory, then written to a temporary file beside the
// target that is moved into place, so a crash never leaves a truncated picture under the final name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Any thread. pixels holds width x height x 4 bytes in B, G, R, A order, top row first; the file is
// 8-bit RGBA. False (and no file at path) when anything fails.
bool writePngBgra(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels);
