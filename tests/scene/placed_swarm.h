// Puts instances at chosen points for tests of motion, pointing and detail choice: no drift, no
// wrap-around, a finished blend and one size for every item, so itemPosition is the point given.
#pragma once

#include <cstdint>

#include "scene/scene.h"

// Every item measures `size` metres; the swarm stands still.
inline void settleSwarm(Scene& scene, float size = 0.7f)
{
    scene.settings.drift = 0.0f;
    scene.settings.endless = false;
    scene.settings.size = size;
    scene.settings.sizeVar = 0.0f;
    scene.settings.membrane = 0.0f;
    scene.mix = 1.0f;
    scene.mixStart = -1e9;
    scene.instCount = 0;
}

// Adds the next instance at p showing photo.
inline int32_t placeItem(Scene& scene, Float3 p, int32_t photo)
{
    const int32_t i = scene.instCount++;
    Inst& inst = scene.insts[static_cast<size_t>(i)];
    inst.from = {p.x, p.y, p.z, static_cast<float>(i)};
    inst.to = {p.x, p.y, p.z, 0.0f};
    inst.nfrom = {0.0f, 0.0f, 1.0f, 0.0f};
    inst.nto = {0.0f, 0.0f, 1.0f, 0.0f};
    inst.tile = {static_cast<float>(photo), 1.0f, 0.0f, 0.5f};
    return i;
}
