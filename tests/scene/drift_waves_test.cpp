// The swarm's drift placed from kept per-item terms: the shader's wander and ripple at any drift time,
// for the whole swarm and for single items, and records written after their terms were kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/scene.h"

namespace {

// The shader's item centre once the blend is done (no wrap), in double precision: the free item's
// wander over phi = 2 pi tile.z, or the tiled item's ripple along its target normal.
Float3 shaderCentre(const Inst& inst, float time, float drift)
{
    const double t = time;
    const double d = drift;
    double x = inst.to.x, y = inst.to.y, z = inst.to.z;
    if (inst.nfrom.w > 0.0f) {
        const double ripple = d * 0.4 *
                              std::sin(t * double{0.7f} + double{0.14f} * inst.to.x + double{0.2f} * inst.to.y +
                                       double{0.12f} * inst.to.z);
        x += inst.nto.x * ripple;
        y += inst.nto.y * ripple;
        z += inst.nto.z * ripple;
    } else {
        const double phi = double{6.2831853f} * inst.tile.z;
        const double a = 0.6 * d;
        x += a * std::sin(7.0 * phi + double{0.31f} * t);
        y += a * std::sin(double{0.23f} * t + 11.0 * phi);
        z += a * std::cos(5.0 * phi + double{0.27f} * t);
    }
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

void expectNear(Float3 actual, Float3 expected, const char* what)
{
    constexpr float within = 1e-5f;
    EXPECT_NEAR(actual.x, expected.x, within) << what;
    EXPECT_NEAR(actual.y, expected.y, within) << what;
    EXPECT_NEAR(actual.z, expected.z, within) << what;
}

// A finished blend, drift 0.3 and no wrap, so the placement is the target plus the drift.
void driftingScene(Scene& scene)
{
    scene.settings.endless = false;
    scene.settings.comfort = false;
    scene.settings.drift = 0.3f;
    scene.mix = 1.0f;
    scene.mixStart = -1e9;
}

void setRecord(Inst& inst, Float3 at, float cell, float phase)
{
    inst.from = {at.x, at.y, at.z, inst.from.w};
    inst.to = {at.x, at.y, at.z, 0.0f};
    inst.nfrom = {0.0f, 0.6f, 0.8f, cell};
    inst.nto = {0.0f, 0.6f, 0.8f, cell};
    inst.tile.z = phase;
}

} // namespace

TEST(DriftWaves, EveryItemIsPlacedWhereTheShaderDrawsItAtAnyDriftTime)
{
    // A free layout and a tiled one, at rest, over several drift times.
    for (const char* layout : {"sphere", "cocoon"}) {
        Scene scene(nullptr, nullptr);
        driftingScene(scene);
        scene.settings.count = 400;
        scene.settings.layout = layout;
        scene.applyLayout();
        scene.mix = 1.0f;
        // The blend is done: the start is the target, as the shader then draws it.
        for (int32_t i = 0; i < scene.instCount; ++i) {
            Inst& inst = scene.insts[static_cast<size_t>(i)];
            inst.from = {inst.to.x, inst.to.y, inst.to.z, inst.from.w};
        }
        for (const float time : {0.0f, 7.3f, 41.25f, 250.0f}) {
            scene.time = time;
            const std::vector<Float3>& positions = scene.instancePositions();
            ASSERT_EQ(positions.size(), 400u);
            for (int32_t i = 0; i < scene.instCount; ++i) {
                const Float3 expected = shaderCentre(scene.insts[static_cast<size_t>(i)], time, 0.3f);
                expectNear(positions[static_cast<size_t>(i)], expected, layout);
                expectNear(scene.itemPosition(i), expected, layout);
            }
        }
    }
}

TEST(DriftWaves, ARecordWrittenAfterItsTermsWereKeptIsPlacedAsItNowStands)
{
    struct Record
    {
        Float3 at;
        float cell;  // 0 a free item, above 0 a tiled one
        float phase; // stagger phase
    };
    struct Case
    {
        const char* name;
        Record kept; // the record whose terms were kept by a placement
        Record now;  // the record as it is written afterwards
    };
    const Record freeItem{{1, 2, 3}, 0.0f, 0.25f};
    const Record tiledItem{{1, 2, 3}, 0.5f, 0.25f};
    const Case cases[] = {
        {"free item, new phase", freeItem, {{1, 2, 3}, 0.0f, 0.6f}},
        {"free item, moved", freeItem, {{-4, 0.5f, 9}, 0.0f, 0.25f}},
        {"becomes tiled", freeItem, tiledItem},
        {"tiled item, moved", tiledItem, {{7, -2, 0.25f}, 0.5f, 0.25f}},
        {"becomes free", tiledItem, freeItem},
    };
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        driftingScene(scene);
        scene.time = 7.3f;
        scene.instCount = 1;
        Inst& inst = scene.insts[0];
        setRecord(inst, c.kept.at, c.kept.cell, c.kept.phase);
        scene.instancePositions();

        setRecord(inst, c.now.at, c.now.cell, c.now.phase);
        const Float3 expected = shaderCentre(inst, 7.3f, 0.3f);
        expectNear(scene.itemPosition(0), expected, c.name);
        expectNear(scene.instancePositions()[0], expected, c.name);
        // A new drift time is taken up as well.
        scene.time = 8.0f;
        expectNear(scene.itemPosition(0), shaderCentre(inst, 8.0f, 0.3f), c.name);
        expectNear(scene.instancePositions()[0], shaderCentre(inst, 8.0f, 0.3f), c.name);
    }
}
