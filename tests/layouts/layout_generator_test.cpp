// The layout table and generator: the documented figures for 1,000 items, empty and single-item
// layouts, what the seed moves, twist and jitter, row filling, and golden hashes of the output.
#include "layouts/layout_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "foundation/hash.h"
#include "layouts/mulberry32.h"

namespace {

float previewAspect(int)
{
    return 1.2f;
}

// Aspects that differ between neighbours, so tiled widths are not all equal.
float mixedAspect(int i)
{
    return 0.5f + 0.25f * static_cast<float>(i % 5);
}

LayoutResult generate(int layout, int count, const Settings& settings = Settings{},
                      const AspectFunction& aspect = previewAspect)
{
    LayoutResult result;
    generateLayout(layout, count, settings, aspect, result);
    return result;
}

float length(Float3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

std::string_view placementBytes(const LayoutResult& result)
{
    return {reinterpret_cast<const char*>(result.placements.data()),
            result.placements.size() * sizeof(Placement)};
}

// A fingerprint of every bit of a result: placements, extents and enclosure.
uint64_t resultHash(const LayoutResult& result)
{
    std::string bytes(placementBytes(result));
    bytes.append(reinterpret_cast<const char*>(&result.extents), sizeof result.extents);
    bytes.append(reinterpret_cast<const char*>(&result.enclosure), sizeof result.enclosure);
    return fnv1a64(bytes);
}

int distinctRounded(const std::vector<float>& values, float unit)
{
    std::set<long> seen;
    for (float v : values)
        seen.insert(std::lround(v / unit));
    return static_cast<int>(seen.size());
}

} // namespace

static_assert(sizeof(Placement) == 32 && sizeof(Enclosure) == 16);

TEST(LayoutTable, RowsAndLookup)
{
    const char* ids[] = {"cocoon", "cyclorama", "room",  "sphere", "helix", "tunnel",
                         "galaxy", "lattice",   "cloud", "torus",  "wall",  "whirlpool"};
    for (int i = 0; i < layoutCount; ++i) {
        EXPECT_EQ(layoutIndex(ids[i]), i);
        EXPECT_STREQ(layoutTable[i].id, ids[i]);
        EXPECT_EQ(layoutTable[i].enclosing, i < 3);
        EXPECT_EQ(layoutTable[i].axis, (i == 4 || i == 5 || i == 11) ? 'z' : 'y');
    }
    EXPECT_STREQ(layoutTable[9].displayName, "Torus");
    for (const char* unknown : {"Cocoon", "", "cocoon ", "spheres"})
        EXPECT_EQ(layoutIndex(unknown), -1) << unknown;
}

TEST(LayoutRandom, HashStreamAndConstants)
{
    // Reference values worked out independently from the published formulas.
    EXPECT_EQ(itemHashBits(0, 0), 0x332ab8e1u);
    EXPECT_EQ(itemHashBits(1, 4), 0x4a065db9u);
    EXPECT_EQ(itemHashBits(12345, 999), 0xcb45939du);
    EXPECT_EQ(itemHashBits(0xffffffffu, 0xffffffffu), 0x98df6738u);
    EXPECT_EQ(itemHash(1, 4), static_cast<float>(0x4a065db9u / 4294967296.0));

    Mulberry32 stream{mulberryStateFrom(1 * 977.0 + 3.0)};
    EXPECT_EQ(stream.next(), 0xce4979d3u);
    EXPECT_EQ(stream.next(), 0x8b032c8fu);
    EXPECT_EQ(stream.nextFloat(), static_cast<float>(0x9ce2ea2eu / 4294967296.0));
    EXPECT_EQ(mulberryStateFrom(-1 * 977.0 + 3.0), static_cast<uint32_t>(-974));
    EXPECT_EQ(mulberryStateFrom(4294967296.0 + 5.7), 5u);

    // The largest outputs round to exactly 1.0f; picking from a table must still stay inside it.
    EXPECT_EQ(static_cast<float>(0xffffffffu / 4294967296.0), 1.0f);
    EXPECT_EQ(pickIndex(1.0f, 12), 11);
    EXPECT_EQ(pickIndex(0.0f, 12), 0);
    EXPECT_EQ(pickIndex(0.999f, 6), 5);
    EXPECT_EQ(pickIndex(0.5f, 6), 3);

    EXPECT_EQ(goldenAngle, static_cast<float>(3.14159265358979323846 * (3.0 - std::sqrt(5.0))));
}

TEST(FillRows, SharesItemsAmongRows)
{
    auto one = [](int) { return 1.0f; };
    // 10 items over lengths 4, 2, 2: 5, 2, 2 by proportion, the one left over to the longest row.
    auto rows = fillRows(5, 10, {4.0f, 2.0f, 2.0f}, one);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 6u);
    EXPECT_EQ(rows[1].size(), 2u);
    EXPECT_EQ(rows[2].front().index, 13);
    EXPECT_EQ(rows[2].back().index, 14);
    EXPECT_FLOAT_EQ(rows[0][1].centre, 1.0f);
    EXPECT_FLOAT_EQ(rows[0][1].width, 4.0f / 6.0f);

    // Every row gets one item even when that is more than asked for; the extra is taken from
    // the longest row that can spare one.
    rows = fillRows(0, 10, {10.0f, 0.1f, 0.1f}, one);
    EXPECT_EQ(rows[0].size(), 8u);
    EXPECT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(rows[2].size(), 1u);
    rows = fillRows(0, 2, {1.0f, 1.0f, 1.0f}, one);
    EXPECT_EQ(rows[2].size(), 1u);
    EXPECT_EQ(rows[2][0].index, 2);

    // Widths follow the aspects and add up to the row length.
    rows = fillRows(0, 4, {6.0f}, [](int i) { return i == 1 ? 3.0f : 1.0f; });
    ASSERT_EQ(rows[0].size(), 4u);
    EXPECT_FLOAT_EQ(rows[0][1].width, 3.0f);
    EXPECT_FLOAT_EQ(rows[0][1].centre, 2.5f);
    float sum = 0.0f;
    for (const RowSlot& slot : rows[0])
        sum += slot.width;
    EXPECT_FLOAT_EQ(sum, 6.0f);
    EXPECT_TRUE(fillRows(0, 5, {}, one).empty());
}

TEST(LayoutFigures, FreeLayoutsWithAThousandItems)
{
    const float s = 1.3f;
    // Sphere: every item on a radius of about 11.6 m.
    LayoutResult sphere = generate(3, 1000);
    const float radius = s * std::sqrt(1000.0f / (4.0f * 3.14159265f));
    EXPECT_NEAR(radius, 11.6f, 0.01f);
    for (const Placement& p : sphere.placements)
        ASSERT_NEAR(length(p.pos), radius, 1e-3f);

    // Helix: about 43.5 items per turn on a radius of 4.5 m.
    LayoutResult helix = generate(4, 1000);
    EXPECT_NEAR(-1.15f * s * 100.0f / helix.placements[100].pos.z, 43.5f, 0.01f);
    EXPECT_NEAR(std::hypot(helix.placements[7].pos.x, helix.placements[7].pos.y), 4.5f, 1e-4f);

    // Tunnel: rings of 24, each ring s further along -z, odd rings turned by half a step.
    LayoutResult tunnel = generate(5, 1000);
    EXPECT_EQ(tunnel.placements[23].pos.z, 0.0f);
    EXPECT_FLOAT_EQ(tunnel.placements[24].pos.z, -s);
    EXPECT_NEAR(std::atan2(tunnel.placements[24].pos.y, tunnel.placements[24].pos.x), 3.14159265f / 24.0f,
                1e-5f);

    // Lattice: 10 x 10 x 10 with a step of 2.08 m, centred on the origin.
    LayoutResult lattice = generate(7, 1000);
    EXPECT_FLOAT_EQ(lattice.placements[1].pos.x - lattice.placements[0].pos.x, 2.08f);
    EXPECT_FLOAT_EQ(lattice.placements[0].pos.z, -4.5f * 2.08f);
    EXPECT_FLOAT_EQ(lattice.placements[999].pos.y, 4.5f * 2.08f);

    // Wall: 42 columns and 24 rows at z = -14.
    LayoutResult wall = generate(10, 1000);
    const float step = 1.05f * s;
    EXPECT_FLOAT_EQ(wall.placements[0].pos.x, -20.5f * step);
    EXPECT_FLOAT_EQ(wall.placements[41].pos.x, 20.5f * step);
    EXPECT_FLOAT_EQ(wall.placements[42].pos.x, -20.5f * step);
    EXPECT_FLOAT_EQ(wall.placements[0].pos.y, 11.5f * step);
    EXPECT_FLOAT_EQ(wall.placements[999].pos.y, -11.5f * step);
    EXPECT_EQ(wall.placements[500].pos.z, -14.0f);
}

TEST(LayoutFigures, FreeLayoutsKeepTheirSpacingFloorsAndPlace)
{
    // A free layout's wrap extents never fall below 30 m on any axis, even for a handful of items.
    for (int layout = 0; layout < layoutCount; ++layout) {
        if (layoutTable[static_cast<std::size_t>(layout)].enclosing) continue;
        for (int count : {1, 10, 1000}) {
            const Float3 extents = generate(layout, count).extents;
            EXPECT_GE(std::min({extents.x, extents.y, extents.z}), 30.0f)
                << layoutTable[static_cast<std::size_t>(layout)].id << " " << count;
        }
    }
    // Neighbours of one tunnel ring lie about s apart along the ring (s = 1.3 m at spread 1).
    LayoutResult tunnel = generate(5, 1000);
    const Float3 a = tunnel.placements[0].pos, b = tunnel.placements[1].pos;
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 1.3f, 0.01f);
    // The wall stands at z = -14 m whatever the spread.
    for (float spread : {0.4f, 1.0f, 3.0f}) {
        Settings settings;
        settings.spread = spread;
        for (const Placement& p : generate(10, 200, settings).placements)
            ASSERT_EQ(p.pos.z, -14.0f) << spread;
    }
}

TEST(LayoutFigures, LatticeSidesAreExactCubeRoots)
{
    const float step = 1.6f * 1.3f;
    // A perfect cube fills exactly side^3 places: the last item sits at the far corner.
    for (int side : {2, 3, 4, 5, 10, 20, 27}) {
        const int n = side * side * side;
        LayoutResult lattice = generate(7, n);
        const float corner = (side - 1) / 2.0f * step;
        const Placement& last = lattice.placements[n - 1];
        EXPECT_FLOAT_EQ(last.pos.x, corner) << n;
        EXPECT_FLOAT_EQ(last.pos.y, corner) << n;
        EXPECT_FLOAT_EQ(last.pos.z, corner) << n;
    }
    // One more item needs a side of 4 and two layers of 16.
    LayoutResult lattice = generate(7, 28);
    EXPECT_FLOAT_EQ(lattice.placements[27].pos.x, 1.5f * step);
    EXPECT_FLOAT_EQ(lattice.placements[27].pos.y, 0.5f * step);
    EXPECT_FLOAT_EQ(lattice.placements[27].pos.z, 0.5f * step);
}

TEST(LayoutFigures, CycloramaWithAThousandItems)
{
    LayoutResult ring = generate(1, 1000, Settings{}, mixedAspect);
    std::vector<float> heights;
    std::map<long, float> rowWidths;
    for (const Placement& p : ring.placements) {
        ASSERT_NEAR(std::hypot(p.pos.x, p.pos.z), 6.0f, 1e-4f);
        ASSERT_FLOAT_EQ(p.cellH, 0.96f);
        heights.push_back(p.pos.y);
        rowWidths[std::lround(p.pos.y * 1000)] += p.cellW;
    }
    EXPECT_EQ(distinctRounded(heights, 0.001f), 25);
    for (const auto& [row, width] : rowWidths)
        EXPECT_NEAR(width, 1.02f * 2.0f * 3.14159265f * 6.0f, 1e-3f);
    EXPECT_EQ(ring.enclosure.kind, 2);
    EXPECT_FLOAT_EQ(ring.enclosure.radius, 6.04f);
    EXPECT_FLOAT_EQ(ring.enclosure.height, 72.0f);
    EXPECT_NEAR(ring.extents.y, 24.0f - 0.96f + 0.96f, 1e-3f);
}

TEST(LayoutFigures, RoomFaces)
{
    struct Case
    {
        int count;
        std::vector<int> perFace; // front, right, back, left, floor, ceiling
    };
    const Case cases[] = {{1000, {167, 167, 167, 167, 166, 166}}, {7, {2, 1, 1, 1, 1, 1}}};
    const Float3 normals[6] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        LayoutResult room = generate(2, c.count, Settings{}, mixedAspect);
        std::vector<int> perFace(6);
        std::vector<float> frontRows;
        for (const Placement& p : room.placements) {
            for (int f = 0; f < 6; ++f)
                if (p.normal.x == normals[f].x && p.normal.y == normals[f].y && p.normal.z == normals[f].z)
                    ++perFace[f];
            if (p.normal.z == 1.0f) {
                ASSERT_FLOAT_EQ(p.pos.z, -4.5f);
                frontRows.push_back(p.pos.y);
            }
        }
        EXPECT_EQ(perFace, c.perFace) << c.count;
        if (c.count == 1000) {
            EXPECT_EQ(distinctRounded(frontRows, 0.001f), 13);
            EXPECT_FLOAT_EQ(room.placements[0].cellH, 9.3f / 13.0f);
        }
        EXPECT_EQ(room.enclosure.kind, 3);
        EXPECT_FLOAT_EQ(room.enclosure.size, 9.08f);
    }
}

TEST(LayoutFigures, CocoonBandsAndShells)
{
    LayoutResult one = generate(0, 1000);
    std::vector<float> latitudes;
    for (const Placement& p : one.placements) {
        ASSERT_NEAR(length(p.pos), 5.0f, 0.0101f);
        ASSERT_NEAR(length(p.normal), 1.0f, 1e-5f);
        latitudes.push_back(p.normal.y);
    }
    EXPECT_EQ(distinctRounded(latitudes, 1e-4f), 28);
    EXPECT_FLOAT_EQ(one.enclosure.radius, 1.006f * 5.0f + 0.03f);

    Settings three;
    three.shells = 3;
    LayoutResult layered = generate(0, 1000, three, mixedAspect);
    std::map<int, int> perShell;
    for (const Placement& p : layered.placements)
        ++perShell[static_cast<int>(std::lround(length(p.pos) * 2))];
    EXPECT_EQ(perShell, (std::map<int, int>{{10, 138}, {15, 310}, {20, 552}}));
    EXPECT_FLOAT_EQ(layered.enclosure.radius, 1.006f * 10.0f + 0.03f);
    EXPECT_NEAR(layered.extents.x, 20.0f + 20.0f, 0.1f);

    // Shells round to the nearest whole number within 1 .. 8.
    struct Case
    {
        float shells;
        float outer;
    };
    const Case cases[] = {{2.6f, 10.0f}, {0.0f, 5.0f}, {20.0f, 22.5f}, {-4.0f, 5.0f}, {NAN, 5.0f}};
    for (const Case& c : cases) {
        Settings settings;
        settings.shells = c.shells;
        EXPECT_FLOAT_EQ(generate(0, 300, settings).enclosure.radius, 1.006f * c.outer + 0.03f) << c.shells;
    }
}

TEST(LayoutEdges, EmptyAndSingleItemForEveryShape)
{
    struct Expected
    {
        Float3 emptyExtents;
        Enclosure enclosure;
    };
    const Enclosure none{};
    const Expected expected[layoutCount] = {
        {{10, 10, 10}, {1, 5.06f, 0, 0}},
        {{12, 24, 12}, {2, 6.04f, 72, 0}},
        {{9, 9, 9}, {3, 0, 0, 9.08f}},
        {{30, 30, 30}, none},
        {{30, 30, 30}, none},
        {{30, 30, 30}, none},
        {{30, 30, 30}, none},
        {{30, 30, 30}, none},
        {{30, 30, 30}, none},
        {{30, 30, 30}, none},
        {{30, 30, 30}, none},
        {{30, 30, 30}, none},
    };
    for (int layout = 0; layout < layoutCount; ++layout) {
        SCOPED_TRACE(layoutTable[layout].id);
        const LayoutResult empty = generate(layout, 0);
        EXPECT_TRUE(empty.placements.empty());
        EXPECT_FLOAT_EQ(empty.extents.x, expected[layout].emptyExtents.x);
        EXPECT_FLOAT_EQ(empty.extents.y, expected[layout].emptyExtents.y);
        EXPECT_FLOAT_EQ(empty.extents.z, expected[layout].emptyExtents.z);
        EXPECT_EQ(empty.enclosure.kind, expected[layout].enclosure.kind);
        EXPECT_FLOAT_EQ(empty.enclosure.radius, expected[layout].enclosure.radius);
        EXPECT_FLOAT_EQ(empty.enclosure.height, expected[layout].enclosure.height);
        EXPECT_FLOAT_EQ(empty.enclosure.size, expected[layout].enclosure.size);

        const LayoutResult single = generate(layout, 1);
        ASSERT_EQ(single.placements.size(), 1u);
        const Placement& p = single.placements[0];
        EXPECT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.pos.z));
        EXPECT_NEAR(length(p.normal), 1.0f, 1e-5f);
        EXPECT_EQ(p.cellW > 0 && p.cellH > 0, layoutTable[layout].enclosing);
        EXPECT_FLOAT_EQ(single.extents.x, expected[layout].emptyExtents.x);
        EXPECT_EQ(single.enclosure.kind, expected[layout].enclosure.kind);
    }
    // Single items with a known place: the sphere's first item on its 4 m minimum radius, the
    // lattice's at the origin.
    EXPECT_FLOAT_EQ(generate(3, 1).placements[0].pos.x, 4.0f);
    EXPECT_EQ(generate(7, 1).placements[0].pos.x, 0.0f);
}

TEST(LayoutEdges, EveryShapeIsFiniteUnitAndRepeatable)
{
    Settings settings;
    settings.twist = 0.7f;
    settings.jitter = 0.4f;
    settings.shells = 4;
    for (int layout = 0; layout < layoutCount; ++layout) {
        SCOPED_TRACE(layoutTable[layout].id);
        const LayoutResult first = generate(layout, 1500, settings, mixedAspect);
        ASSERT_EQ(first.placements.size(), 1500u);
        for (const Placement& p : first.placements) {
            ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.pos.z));
            ASSERT_NEAR(length(p.normal), 1.0f, 1e-4f);
        }
        EXPECT_GE(std::min({first.extents.x, first.extents.y, first.extents.z}),
                  layoutTable[layout].enclosing ? 1.0f : 30.0f);
        // An earlier, larger result in the output is fully replaced.
        LayoutResult again = generate(layout, 4000, settings, mixedAspect);
        generateLayout(layout, 1500, settings, mixedAspect, again);
        EXPECT_EQ(placementBytes(again), placementBytes(first));
        EXPECT_EQ(resultHash(again), resultHash(first));
    }
}

TEST(LayoutEdges, SeedMovesOnlySeededParts)
{
    Settings one, two;
    two.seed = 2;
    for (int layout = 0; layout < layoutCount; ++layout) {
        const bool seeded = layout == 0 || layout == 1 || layout == 6 || layout == 8;
        EXPECT_EQ(placementBytes(generate(layout, 500, one)) != placementBytes(generate(layout, 500, two)),
                  seeded)
            << layoutTable[layout].id;
    }
    // Jitter is seeded too, so with jitter every shape moves.
    one.jitter = two.jitter = 0.3f;
    for (int layout = 0; layout < layoutCount; ++layout)
        EXPECT_NE(placementBytes(generate(layout, 500, one)), placementBytes(generate(layout, 500, two)))
            << layoutTable[layout].id;
    // A seed near the top of the 32-bit range wraps its salts instead of overflowing.
    Settings large;
    large.seed = INT32_MAX;
    large.jitter = 0.5f;
    EXPECT_EQ(generate(0, 200, large).placements.size(), 200u);
}

TEST(LayoutEdges, SeededShapesStayInTheirBounds)
{
    // Galaxy: a disc from 2 m out to 2 + D, centred 4 m below the origin, at most 2.5 s thick.
    const float s = 1.3f;
    const float disc = 0.9f * s * std::sqrt(1000.0f);
    double meanY = 0.0;
    for (const Placement& p : generate(6, 1000).placements) {
        const float rho = std::hypot(p.pos.x, p.pos.z);
        ASSERT_GE(rho, 2.0f);
        ASSERT_LE(rho, 2.0f + disc + 1e-3f);
        ASSERT_LE(std::fabs(p.pos.y + 4.0f), 2.5f * s + 1e-4f);
        meanY += p.pos.y / 1000.0;
    }
    EXPECT_NEAR(meanY, -4.0, 0.1);
    // Cloud: a cube of side 1.9 s cbrt(N) around the origin.
    const float half = 1.9f * s * 10.0f / 2.0f;
    for (const Placement& p : generate(8, 1000).placements)
        ASSERT_LE(std::max({std::fabs(p.pos.x), std::fabs(p.pos.y), std::fabs(p.pos.z)}), half + 1e-4f);
}

TEST(LayoutEdges, MinimumSizes)
{
    LayoutResult sphere = generate(3, 10);
    for (const Placement& p : sphere.placements)
        EXPECT_NEAR(length(p.pos), 4.0f, 1e-5f);
    LayoutResult torus = generate(9, 10);
    for (const Placement& p : torus.placements) {
        EXPECT_LE(std::fabs(p.pos.y), 0.38f * 7.0f + 1e-5f);
        EXPECT_NEAR(std::hypot(std::hypot(p.pos.x, p.pos.z) - 7.0f, p.pos.y), 0.38f * 7.0f, 1e-4f);
    }
}

TEST(LayoutEdges, TwistTurnsTheEndsAboutTheAxis)
{
    // 15 items on the wall: 6 columns, 3 rows at y = +step, 0, -step.
    const float step = 1.05f * 1.3f;
    Settings straight, twisted, half;
    twisted.twist = 1.0f;
    half.twist = 0.5f;
    const LayoutResult base = generate(10, 15, straight);
    const LayoutResult turned = generate(10, 15, twisted);
    const LayoutResult quarter = generate(10, 15, half);
    for (int i = 0; i < 15; ++i) {
        const Placement& b = base.placements[i];
        const Placement& t = turned.placements[i];
        if (b.pos.y == 0.0f) { // the middle row does not turn
            EXPECT_EQ(t.pos.x, b.pos.x);
            EXPECT_EQ(t.pos.z, b.pos.z);
            continue;
        }
        EXPECT_NEAR(std::fabs(b.pos.y), step, 1e-5f);
        EXPECT_NEAR(t.pos.x, -b.pos.x, 1e-4f); // turned by +pi or -pi
        EXPECT_NEAR(t.pos.z, 14.0f, 1e-4f);
        EXPECT_NEAR(t.normal.z, -1.0f, 1e-5f);
        EXPECT_EQ(t.pos.y, b.pos.y);
        const float sign = b.pos.y > 0 ? 1.0f : -1.0f; // a half turn: +pi/2 at the top, -pi/2 at the bottom
        EXPECT_NEAR(quarter.placements[i].pos.x, sign * 14.0f, 1e-4f);
        EXPECT_NEAR(quarter.placements[i].pos.z, sign * b.pos.x, 1e-4f);
    }
    EXPECT_EQ(turned.extents.x, base.extents.x);
    EXPECT_EQ(turned.extents.z, base.extents.z);

    // A layout spanning less than 2 m turns its ends by less than pi: 6 items, rows at +-step/2.
    const LayoutResult low = generate(10, 6, twisted);
    const LayoutResult lowBase = generate(10, 6, straight);
    const float alpha = 3.14159265f * (step / 2.0f);
    EXPECT_NEAR(low.placements[0].pos.x,
                lowBase.placements[0].pos.x * std::cos(alpha) - (-14.0f) * std::sin(alpha), 1e-4f);
}

TEST(LayoutEdges, JitterMovesTiledItemsButKeepsTheirCells)
{
    Settings jittered;
    jittered.jitter = 0.5f;
    const float bound = 0.5f * (0.5f * 1.3f * 1.6f);
    const LayoutResult base = generate(2, 60, Settings{}, mixedAspect);
    const LayoutResult moved = generate(2, 60, jittered, mixedAspect);
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        const Placement& b = base.placements[i];
        const Placement& m = moved.placements[i];
        EXPECT_EQ(m.cellW, b.cellW);
        EXPECT_EQ(m.cellH, b.cellH);
        EXPECT_EQ(m.normal.x, b.normal.x);
        for (float d : {m.pos.x - b.pos.x, m.pos.y - b.pos.y, m.pos.z - b.pos.z}) {
            EXPECT_LE(std::fabs(d), bound);
            largest = std::max(largest, std::fabs(d));
        }
    }
    EXPECT_GT(largest, 0.1f);
}

TEST(LayoutEdges, AspectIsAskedTwicePerRealItemOnly)
{
    for (int layout : {0, 1, 2}) {
        for (int count : {1, 7, 1000}) {
            std::map<int, int> calls;
            LayoutResult result;
            generateLayout(
                layout, count, Settings{},
                [&](int i) {
                    ++calls[i];
                    return 1.0f;
                },
                result);
            EXPECT_EQ(static_cast<int>(calls.size()), count);
            EXPECT_EQ(calls.begin()->first, 0);
            EXPECT_EQ(calls.rbegin()->first, count - 1);
            for (const auto& [index, times] : calls)
                ASSERT_EQ(times, 2) << layoutTable[layout].id << " " << count;
        }
    }
    int freeCalls = 0;
    generate(3, 100, Settings{}, [&](int) { return ++freeCalls, 1.0f; });
    EXPECT_EQ(freeCalls, 0);
}

// A change in any bit of any shape's output shows here. Recorded from the generator after the
// figures above were checked; a deliberate change of the algorithms updates these values.
TEST(LayoutGolden, OutputHashes)
{
    Settings varied;
    varied.seed = 7;
    varied.spread = 1.4f;
    varied.twist = 0.3f;
    varied.jitter = 0.2f;
    varied.shells = 3.0f;
    const uint64_t expected[layoutCount][4] = {
        {0xe33d33538317646ull, 0xfd39c4041325377bull, 0x52e99e0af1989d4cull, 0x7e0a123bd13f3c3cull}, // cocoon
        {0x52c3873717b5b187ull, 0xad6615a55f4dcfadull, 0xe01355248666875full,
         0x7f63949cdaa9fd51ull}, // cyclorama
        {0xab4176a41875eed3ull, 0x54086546688521e6ull, 0xc3bcefeb06a3f425ull, 0x5d91c5f7f318902bull}, // room
        {0xfd16504b3aa6e434ull, 0x654dbbc4443969cdull, 0x10824c8be68ff477ull,
         0xee3b287e8b63d936ull},                                                                     // sphere
        {0x1b3ce9c87eaa7cdull, 0x199db11161c73fe8ull, 0x7dbfbd7e66dfb394ull, 0x635de57e3ed5970full}, // helix
        {0x536f7d001834883dull, 0xc35c7f012b3bb379ull, 0x66e36ae88537b2b3ull,
         0xacca0959a8b0cdaeull},                                                                     // tunnel
        {0xcd6c946dc7c81074ull, 0xc0e5e77be00d0d5ull, 0x5cb9a4e31116c693ull, 0x39e82b72074e0a54ull}, // galaxy
        {0xa617e7fcf90bd8bdull, 0xbc722be3b3b1d590ull, 0x17911ebaea19e1b0ull,
         0x92bcd5e5fc69661bull}, // lattice
        {0x3ba6e8d2212b3deull, 0xdfe082e13a9f7846ull, 0x2554940b9f08c105ull, 0x159f83129368d5adull},  // cloud
        {0x8cbaa592f6cd0821ull, 0x1d467a23c49d4770ull, 0xb575f18e8e7135aaull, 0x38302807e9b72eefull}, // torus
        {0xfc61d577d1ab3274ull, 0x5a1cee84d3a58678ull, 0xd22834fe2a2c0ca2ull, 0x33c8cfcf406cd06ull},  // wall
        {0x21ef79d2eb9f8f7eull, 0x114143428dac9e58ull, 0x34bac4dbf022b2a5ull,
         0xbf762f7305411edcull}, // whirlpool
    };
    for (int layout = 0; layout < layoutCount; ++layout) {
        const uint64_t got[4] = {resultHash(generate(layout, 1, Settings{}, mixedAspect)),
                                 resultHash(generate(layout, 150, Settings{}, previewAspect)),
                                 resultHash(generate(layout, 1000, Settings{}, mixedAspect)),
                                 resultHash(generate(layout, 777, varied, mixedAspect))};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(got[k], expected[layout][k])
                << layoutTable[layout].id << " case " << k << " got 0x" << std::hex << got[k];
    }
}
