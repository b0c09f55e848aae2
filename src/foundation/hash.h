// The two FNV-1a hashes: the seeded 64-bit one names cache files on disk, the 32-bit one picks colours.
// The 64-bit start value must never change, or files written by earlier runs are not found again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Deliberately not the textbook offset basis 14695981039346656037: names already on disk use this one.
inline constexpr uint64_t fnv1a64Start = 1469598103934665603ull;
inline constexpr uint64_t fnv1a64Prime = 1099511628211ull;
inline constexpr uint32_t fnv1a32Start = 2166136261u;
inline constexpr uint32_t fnv1a32Prime = 16777619u;

// Any thread.
uint64_t fnv1a64(std::string_view bytes);
uint32_t fnv1a32(std::string_view bytes);

// Any thread. Exactly 16 lower-case hexadecimal digits, zero-padded, as in "%016llx": the form every
// file name made from fnv1a64 uses.
std::string hashHex16(uint64_t value);
