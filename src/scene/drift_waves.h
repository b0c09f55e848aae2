// The swarm's drift split by sin(a + b) = sin a cos b + cos a sin b into an item's own terms, fixed
// while its record is, and the clock's terms, shared by every item, so placing 20,000 items takes no sine.
#pragma once

#include <bit>
#include <cstdint>

#include "scene/inst.h"

// The clock's half: sine and cosine of each wave's time term for one drift time.
struct DriftClock
{
    float time = 0;       // the drift time these terms belong to
    bool known = false;   // the terms were worked out for time
    float rippleSin = 0;  // sin(0.7 t): a tiled item's ripple
    float rippleCos = 1;  // cos(0.7 t)
    float wanderXSin = 0; // sin(0.31 t): a free item's wander along x
    float wanderXCos = 1; // cos(0.31 t)
    float wanderYSin = 0; // sin(0.23 t): along y
    float wanderYCos = 1; // cos(0.23 t)
    float wanderZSin = 0; // sin(0.27 t): along z
    float wanderZCos = 1; // cos(0.27 t)
};

// An item's half, with the phase it was worked out from, so a record written since is noticed.
struct ItemWaves
{
    uint32_t kind = 0;    // itemWaveKind of the record, 0 while none are worked out
    uint32_t keyBits = 0; // the phase, bit for bit: the stagger phase (free) or the ripple phase (tiled)
    float sinA = 0;       // free: sin(7 phi); tiled: sin of the ripple phase
    float cosA = 0;       // free: cos(7 phi); tiled: cos of the ripple phase
    float sinB = 0;       // free: sin(11 phi)
    float cosB = 0;       // free: cos(11 phi)
    float sinC = 0;       // free: sin(5 phi)
    float cosC = 0;       // free: cos(5 phi)
};

static_assert(sizeof(ItemWaves) == 32);

inline constexpr uint32_t freeItemWaves = 1;  // ItemWaves::kind of a free item's wander
inline constexpr uint32_t tiledItemWaves = 2; // ItemWaves::kind of a tiled item's ripple

// Any thread, for all below. The kind of terms a record needs: a tiled item ripples, a free one wanders.
inline uint32_t itemWaveKind(const Inst& inst)
{
    return inst.nfrom.w > 0.0f ? tiledItemWaves : freeItemWaves;
}

// The phase the item's terms are worked out from: a free item's stagger phase, or the part of a
// tiled item's ripple angle set by where it stands, 0.14 x + 0.2 y + 0.12 z of its target.
inline float itemWavePhase(const Inst& inst, uint32_t kind)
{
    return kind == tiledItemWaves ? 0.14f * inst.to.x + 0.2f * inst.to.y + 0.12f * inst.to.z : inst.tile.z;
}

// True when waves were worked out from the record's present kind and phase. Called per item per
// frame, so it stays inline.
inline bool wavesFit(const ItemWaves& waves, const Inst& inst)
{
    const uint32_t kind = itemWaveKind(inst);
    return waves.kind == kind && waves.keyBits == std::bit_cast<uint32_t>(itemWavePhase(inst, kind));
}

// The clock's terms for drift time t.
DriftClock driftClock(float time);
// The item's terms for its record as it stands.
ItemWaves itemWaves(const Inst& inst);
