// itemHash: the seeded per-item hash behind every random-looking choice tied to an item index
// (layout bands and rows, jitter, stagger phase, size variety, the echo order). Header only.
#pragma once

#include <cstdint>

// Any thread. The raw 32-bit hash (unsigned arithmetic, wrapping). Seed-dependent salts are
// computed in uint32_t by the caller, so a large seed wraps instead of overflowing.
inline uint32_t itemHashBits(uint32_t index, uint32_t salt)
{
    uint32_t h = (index ^ 0x9e3779b9u) * 0x85ebca6bu;
    h ^= salt * 0xc2b2ae35u;
    h ^= h >> 13;
    h *= 0x27d4eb2fu;
    h ^= h >> 16;
    return h;
}

// Any thread. The hash as h x 2^-32 computed in double and stored as a float: in [0, 1], where
// hashes near 2^32 round to exactly 1.0f (use pickIndex from layouts/mulberry32.h to index a table).
inline float itemHash(uint32_t index, uint32_t salt)
{
    return static_cast<float>(static_cast<double>(itemHashBits(index, salt)) * 0x1p-32);
}
