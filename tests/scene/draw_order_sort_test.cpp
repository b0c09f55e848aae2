// Far-to-near ordering: the insertion refinement and the radix sort on their own, and the Scene's
// draw order over frames in motion and at rest, which must be the order a full sort gives at each
// sorting frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "scene/camera_math.h"
#include "scene/draw_order_sort.h"
#include "scene/scene.h"

namespace {

// Every index once, and the distances never growing along the order.
void expectFarToNear(const std::vector<int32_t>& order, const std::vector<float>& distances)
{
    ASSERT_EQ(order.size(), distances.size());
    std::vector<int32_t> seen = order;
    std::sort(seen.begin(), seen.end());
    std::vector<int32_t> all(order.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(seen, all) << "a permutation of the instances";
    for (size_t j = 1; j < order.size(); ++j)
        ASSERT_GE(distances[static_cast<size_t>(order[j - 1])], distances[static_cast<size_t>(order[j])])
            << "at " << j;
}

} // namespace

TEST(DrawOrderSort, RadixSortOrdersFarToNearWithTiesInIndexOrder)
{
    struct Case
    {
        std::vector<float> distances;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {{1.0f, 9.0f, 4.0f}, {1, 2, 0}},
        {{0.0f, 2.5f, 2.5f, 0.0f, 1e30f}, {4, 1, 2, 0, 3}},
        {{3.0f}, {0}},
        {{}, {}},
        // Keys differing only in the lowest, the middle and the highest bits of the pattern.
        {{1.0000001f, 1.0f, 1024.0f, 1.5f}, {2, 3, 0, 1}},
    };
    DrawOrderScratch scratch;
    for (const Case& c : cases) {
        std::vector<int32_t> order{7, 7, 7}; // whatever the last sort left
        sortFarToNear(order, c.distances, scratch);
        EXPECT_EQ(order, c.expected);
    }
}

TEST(DrawOrderSort, RandomDistancesMatchAComparisonSort)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(0.0f, 400.0f);
    std::vector<float> distances(20000);
    for (float& d : distances)
        d = spread(random);
    DrawOrderScratch scratch;
    std::vector<int32_t> order;
    sortFarToNear(order, distances, scratch);
    expectFarToNear(order, distances);
}

TEST(DrawOrderSort, RefinementSortsANearlySortedOrderAndGivesUpPastItsBudget)
{
    std::vector<float> distances(1000);
    for (size_t i = 0; i < distances.size(); ++i)
        distances[i] = static_cast<float>(distances.size() - i);
    // Neighbours swapped in pairs: 500 shifts in all.
    std::vector<int32_t> order(distances.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int32_t>(i % 2 == 0 ? i + 1 : i - 1);
    std::vector<int32_t> refined = order;
    EXPECT_TRUE(refineFarToNear(refined, distances, 500));
    expectFarToNear(refined, distances);

    refined = order;
    EXPECT_FALSE(refineFarToNear(refined, distances, 499));
    std::sort(refined.begin(), refined.end());
    for (size_t i = 0; i < refined.size(); ++i)
        ASSERT_EQ(refined[i], static_cast<int32_t>(i)) << "still a permutation after giving up";
}

TEST(DrawOrderSort, SceneOrderIsAFullSortAtEverySortingFrameWhileMoving)
{
    Scene scene(nullptr, nullptr);
    scene.settings.count = 3000;
    scene.settings.layout = "cloud";
    scene.settings.blendEdges = true;
    scene.settings.membrane = 0.9f;
    scene.applyLayout();
    double now = 1.0;
    const float dt = 1.0f / 90.0f;
    int32_t sorts = 0;
    bool refinementGaveUp = false;
    for (int32_t f = 0; f < 360; ++f) {
        now += dt;
        MoveKeys keys;
        if (f < 240) {
            // A turn, a swim, and at frame 120 a jump to the far side that reorders nearly everything.
            scene.look(f % 60 < 30 ? 4.0f : -4.0f, 0.5f, true);
            if (f == 120) scene.cameraPos = scene.cameraPos + Float3{0.0f, 0.0f, -40.0f};
            keys.forward = true;
            keys.fast = f % 50 < 25;
        } else if (f == 240) {
            // Then the viewer stops and only the swarm's drift moves the items.
            scene.velocity = {};
        }
        const int32_t sortFrame = scene.sortFrame;
        scene.move(now, dt, nullptr, keys);
        if (sortFrame % 2 != 0) continue;
        ++sorts;
        refinementGaveUp = refinementGaveUp || scene.sortsBeforeRefining > 0;
        // Once the last give-up's radix sorts have run, the drift alone never outruns the refinement.
        if (f >= 270) {
            EXPECT_EQ(scene.sortsBeforeRefining, 0) << "frame " << f;
        }
        std::vector<float> fresh(static_cast<size_t>(scene.instCount));
        for (int32_t i = 0; i < scene.instCount; ++i) {
            const Float3 d = scene.itemPosition(i) - scene.eyePos;
            fresh[static_cast<size_t>(i)] = dot(d, d);
        }
        ASSERT_EQ(scene.drawDistances, fresh) << "frame " << f;
        expectFarToNear(scene.drawOrder, fresh);
        for (size_t j = 0; j < scene.drawOrder.size(); j += 97)
            ASSERT_EQ(scene.sortedInsts[j].from.w, scene.insts[static_cast<size_t>(scene.drawOrder[j])].from.w);
    }
    EXPECT_EQ(sorts, 180);
    EXPECT_TRUE(refinementGaveUp) << "the swim and the jump fall back to the radix sort";
}
