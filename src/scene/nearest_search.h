// NearestSearch: the panel's last search for the instance nearest the eye, kept with the inputs of
// the placement it walked, so a fill that sees the same placement answers without walking again.
#pragma once

#include <array>
#include <cstdint>

// Every input of Scene::itemPosition for the instances in use, as exact bit patterns (so -0 and 0,
// or two NaNs, never pass for one another): which applyLayout placed the items, the count, the
// blend, the stagger, the drift time and amplitude, the endless flag, the wrap box and the eye.
using PlacementKey = std::array<uint32_t, 13>;

struct NearestSearch
{
    bool valid = false;   // key and nearest describe a finished search
    PlacementKey key{};   // the placement the search walked
    int32_t nearest = -1; // the instance nearest the eye then, -1 none
};
