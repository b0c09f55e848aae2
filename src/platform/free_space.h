// The free space on a folder's volume, as the calling user may use it (statvfs); the keep store
// decides from it whether another collection or album still fits.
#pragma once

#include <cstdint>
#include <string>

// Any thread. Bytes available to an unprivileged user on the volume that holds the folder, capped at
// the largest int64_t; false when the folder cannot be asked, bytes then untouched.
bool volumeFreeBytes(const std::string& folder, int64_t& bytes);
