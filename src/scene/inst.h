// Inst: the 80-byte record of one drawn item, read directly by the photo shader as a storage buffer
// of stride 80, so the field order and offsets are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layouts/vector_types.h"

// The Scene always holds, and the renderer's storage buffer always has room for, this many records.
inline constexpr int32_t maxInstances = 20000;

struct Inst
{
    Float4 from;  // start position of the current blend (m); w: the instance index, compared with Frame.Hi
    Float4 to;    // target position (m); w unused, stays 0
    Float4 nfrom; // start normal of the blend; w: cell width (m) of a tiled item, 0 for a free one
    Float4 nto;   // target normal; w: cell height (m) of a tiled item, 0 for a free one
    Float4
        tile; // photo index (atlas cell), aspect (width / height), stagger phase [0, 1), size random [0, 1)
};

static_assert(sizeof(Inst) == 80);
static_assert(offsetof(Inst, from) == 0 && offsetof(Inst, to) == 16 && offsetof(Inst, nfrom) == 32);
static_assert(offsetof(Inst, nto) == 48 && offsetof(Inst, tile) == 64);
