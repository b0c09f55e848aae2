// The per-item and per-clock halves of the swarm's drift: a tiled item's ripple along its normal and
// a free item's wander, the sines of the shader's formula taken apart by the angle-sum identities.
#include "scene/drift_waves.h"

#include <cmath>

namespace {

constexpr float twoPi = 6.2831853f;

} // namespace

DriftClock driftClock(float time)
{
    DriftClock c;
    c.time = time;
    c.known = true;
    c.rippleSin = std::sin(0.7f * time);
    c.rippleCos = std::cos(0.7f * time);
    c.wanderXSin = std::sin(0.31f * time);
    c.wanderXCos = std::cos(0.31f * time);
    c.wanderYSin = std::sin(0.23f * time);
    c.wanderYCos = std::cos(0.23f * time);
    c.wanderZSin = std::sin(0.27f * time);
    c.wanderZCos = std::cos(0.27f * time);
    return c;
}

ItemWaves itemWaves(const Inst& inst)
{
    ItemWaves w;
    w.kind = itemWaveKind(inst);
    const float phase = itemWavePhase(inst, w.kind);
    w.keyBits = std::bit_cast<uint32_t>(phase);
    if (w.kind == tiledItemWaves) {
        w.sinA = std::sin(phase);
        w.cosA = std::cos(phase);
        return w;
    }
    const float phi = twoPi * phase;
    w.sinA = std::sin(7.0f * phi);
    w.cosA = std::cos(7.0f * phi);
    w.sinB = std::sin(11.0f * phi);
    w.cosB = std::cos(11.0f * phi);
    w.sinC = std::sin(5.0f * phi);
    w.cosC = std::cos(5.0f * phi);
    return w;
}
