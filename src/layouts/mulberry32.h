// Mulberry32, the published 32-bit generator: the program's seeded random stream for layouts,
// the random order and the sample landscapes. Header only; no allocation.
#pragma once

#include <cstdint>

struct Mulberry32
{
    uint32_t state = 0;

    // Any thread (one generator per caller). The next raw output t.
    uint32_t next()
    {
        state += 0x6D2B79F5u;
        uint32_t t = (state ^ (state >> 15)) * (state | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return t ^ (t >> 14);
    }

    // t x 2^-32 computed in double and stored as a float. Beware: outputs near 2^32 round to
    // exactly 1.0f, so a draw used to pick from a table goes through pickIndex.
    float nextFloat() { return static_cast<float>(static_cast<double>(next()) * 0x1p-32); }
};

// The state "low 32 bits of the integer part of v" used to seed a stream from seed x a + b computed
// in double. v must lie within +-2^63 (every seed formula of the program does).
inline uint32_t mulberryStateFrom(double v)
{
    return static_cast<uint32_t>(static_cast<int64_t>(v));
}

// floor(u x count) with the product in single precision, kept within 0 .. count-1, so a draw or
// hash that rounded to 1.0f never indexes past a table of count entries (count >= 1).
inline int pickIndex(float u, int count)
{
    const float product = u * static_cast<float>(count);
    if (!(product >= 0.0f)) return 0;
    if (product >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(product);
}
