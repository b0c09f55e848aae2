// The layout generator: turns a layout index, an item count and the placement settings into one
// place per item, the wrap extents and the enclosing surface. A pure function of its arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "layouts/item_hash.h"
#include "layouts/vector_types.h"
#include "settings/layout_table.h"
#include "settings/settings.h"

// One item's place.
struct Placement
{
    Float3 pos;         // the item's centre, metres, y up
    Float3 normal;      // the direction its face points to, unit length
    float cellW = 0.0f; // cell width and height (m) in a tiled surface; 0 for the free layouts
    float cellH = 0.0f;
};

// The enclosing surface the renderer draws as the membrane skin; unused fields stay 0.
struct Enclosure
{
    int32_t kind = 0;    // 0 none, 1 sphere, 2 cylinder (open, vertical axis), 3 box (cube)
    float radius = 0.0f; // sphere or cylinder radius, metres
    float height = 0.0f; // cylinder height, metres, centred on y = 0
    float size = 0.0f;   // the cube's side, metres
};

struct LayoutResult
{
    std::vector<Placement> placements; // exactly count entries, entry i for item i
    Float3 extents;                    // the wrap box per axis, metres (Frame.Wrap)
    Enclosure enclosure;
};

// One entry of a row made by fillRows; centre and width in the unit of the row lengths.
struct RowSlot
{
    int32_t index; // item index
    float centre;  // distance of the item's centre from the start of the row
    float width;   // the item's share of the row length
};

// Item i's width / height; always above 0.
using AspectFunction = std::function<float(int)>;

// pi x (3 - sqrt 5): the golden angle in radians, as a float.
inline constexpr float goldenAngle = 2.39996322972865332f;

// Any thread. Shares the items firstIndex .. firstIndex+count-1 among rows of the given lengths
// (at least one item per row, so with fewer items than rows indices run past the last item) and
// gives each a centre and a width proportional to its aspect; calls aspect once per item for the
// row total and once for the width.
std::vector<std::vector<RowSlot>> fillRows(int firstIndex, int count, const std::vector<float>& rowLengths,
                                           const AspectFunction& aspect);

// Any thread. Fills out for items 0 .. count-1 of layout (an index of layoutTable; any other value
// is taken as 0, the cocoon). Reads only seed, spread, twist, jitter and shells of settings; calls
// aspect only for the enclosing layouts, twice per item. The same arguments give bit-identical
// results on every machine.
void generateLayout(int layout, int count, const Settings& settings, const AspectFunction& aspect,
                    LayoutResult& out);
