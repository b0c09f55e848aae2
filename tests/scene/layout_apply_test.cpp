// Applying a layout: the instance records and renderer calls it produces, blending without jumps,
// fly-in of new items, the dense-quad limit, shape and seed changes, and the processor copy of the
// shader's item centre and size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "layouts/item_hash.h"
#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"
#include "support/temp_home.h"

namespace {

constexpr float tolerance = 1e-5f;

Float3 xyz(const Float4& v)
{
    return {v.x, v.y, v.z};
}

void expectNear(Float3 actual, Float3 expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

void expectEqual(Float3 actual, Float3 expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// Drift off and no endless wrap, so itemPosition is exactly the blended record.
void stillSwarm(Scene& scene)
{
    scene.settings.drift = 0.0f;
    scene.settings.endless = false;
}

// The start a never-drawn instance flies in from, worked out from the record's target.
Float3 flyInStart(const Scene& scene, uint32_t j)
{
    const Inst& inst = scene.insts[j];
    const float s = 1.3f * scene.settings.spread;
    const float c = 10.0f * itemHash(j, 6) + 5.0f;
    return {(itemHash(j, 22) - 0.5f) * s * c + 1.25f * inst.to.x,
            (itemHash(j, 23) - 0.5f) * s * c + 1.25f * inst.to.y,
            (itemHash(j, 24) - 0.5f) * s * c + 1.25f * inst.to.z};
}

} // namespace

TEST(ApplyLayout, FillsEveryRecordAndTellsTheRendererInOrder)
{
    for (const char* layout : {"sphere", "cocoon"}) {
        RecordingGpuSink sink;
        Scene scene(&sink, nullptr);
        scene.settings.count = 60;
        scene.settings.layout = layout;
        scene.now = 12.5;
        scene.applyLayout();

        EXPECT_EQ(sink.calls, (std::vector<std::string>{"setEnclosure", "setDenseQuads", "uploadInstances"}));
        EXPECT_EQ(sink.instances.size(), 20000u);
        EXPECT_EQ(scene.instCount, 60);
        EXPECT_EQ(scene.mix, 0.0f);
        EXPECT_EQ(scene.mixStart, 12.5);

        LayoutResult expected;
        generateLayout(
            layoutIndex(layout), 60, scene.settings, [](int) { return 1.0f; }, expected);
        ASSERT_EQ(scene.layoutResult.placements.size(), 60u);
        EXPECT_EQ(sink.enclosureKind, expected.enclosure.kind);
        EXPECT_EQ(scene.hasEnclosure, expected.enclosure.kind != 0) << layout;
        EXPECT_EQ(scene.hasEnclosure, std::string(layout) == "cocoon");
        expectEqual(scene.wrap, expected.extents);
        for (uint32_t i = 0; i < 60; ++i) {
            const Inst& inst = scene.insts[i];
            const Placement& p = expected.placements[i];
            EXPECT_EQ(inst.from.w, static_cast<float>(i));
            expectNear(xyz(inst.to), p.pos);
            EXPECT_EQ(inst.to.w, 0.0f);
            expectNear(xyz(inst.nto), p.normal);
            EXPECT_NEAR(inst.nfrom.w, p.cellW, tolerance);
            EXPECT_NEAR(inst.nto.w, p.cellH, tolerance);
            EXPECT_EQ(inst.tile.z, itemHash(i, 8));
            EXPECT_EQ(inst.tile.w, itemHash(i, 12));
            // Nothing was drawn before, so every item flies in, already facing its target way.
            expectEqual(xyz(inst.from), flyInStart(scene, i));
            expectEqual(xyz(inst.nfrom), xyz(inst.nto));
            EXPECT_EQ(std::memcmp(&inst, &sink.instances[i], sizeof(Inst)), 0);
        }
    }
}

TEST(ApplyLayout, FilterWithFewerPhotosThanTheCountLimitsTheItems)
{
    struct Case
    {
        int32_t filteredLength;
        int32_t count;
        int32_t expected;
    };
    const Case cases[] = {{300, 1000, 300}, {0, 1000, 1000}, {1500, 1000, 1000}};
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.settings.count = c.count;
        scene.settings.layout = "sphere";
        for (int32_t i = 0; i < c.filteredLength; ++i)
            scene.filtered.push_back(i);
        scene.applyLayout();
        EXPECT_EQ(scene.instCount, c.expected) << c.filteredLength;
        EXPECT_EQ(scene.layoutResult.placements.size(), static_cast<size_t>(c.expected));
    }
}

TEST(ApplyLayout, ItemsContinueFromWhereTheyAreDrawn)
{
    Scene scene(nullptr, nullptr);
    stillSwarm(scene);
    scene.settings.count = 400;
    scene.settings.layout = "sphere";
    scene.applyLayout();

    // Two changes in quick succession, each caught part-way through the blend; the second also
    // grows the count, so items 400 .. 599 are new and fly in.
    const struct
    {
        float mixAtChange;
        const char* layout;
        int32_t count;
    } changes[] = {{0.4f, "helix", 400}, {0.25f, "cocoon", 600}};
    for (const auto& change : changes) {
        scene.mix = change.mixAtChange;
        const int32_t before = scene.instCount;
        std::vector<Float3> drawn;
        for (int32_t i = 0; i < before; ++i)
            drawn.push_back(scene.itemPosition(i));

        scene.settings.layout = change.layout;
        scene.settings.count = change.count;
        scene.applyLayout();
        ASSERT_EQ(scene.instCount, change.count);
        for (int32_t i = 0; i < before; ++i)
            expectEqual(scene.itemPosition(i), drawn[static_cast<size_t>(i)]);
        for (int32_t j = before; j < change.count; ++j)
            expectEqual(xyz(scene.insts[static_cast<size_t>(j)].from),
                        flyInStart(scene, static_cast<uint32_t>(j)));
    }

    // Once the blend is complete every item stands at its target.
    scene.mix = 1.0f;
    for (int32_t i = 0; i < scene.instCount; ++i)
        expectNear(scene.itemPosition(i), xyz(scene.insts[static_cast<size_t>(i)].to));
}

TEST(ApplyLayout, ItemsDroppedByASmallerCountFlyInAfreshLater)
{
    Scene scene(nullptr, nullptr);
    stillSwarm(scene);
    scene.settings.layout = "sphere";
    for (int32_t count : {100, 40, 100}) {
        scene.settings.count = count;
        scene.applyLayout();
    }
    for (uint32_t j = 40; j < 100; ++j)
        expectEqual(xyz(scene.insts[j].from), flyInStart(scene, j));
}

TEST(ApplyLayout, DenseQuadsUpToFourThousandItems)
{
    const std::pair<int32_t, bool> cases[] = {{4000, true}, {4001, false}};
    for (const auto& [count, dense] : cases) {
        RecordingGpuSink sink;
        sink.denseQuads = !dense;
        Scene scene(&sink, nullptr);
        scene.settings.count = count;
        scene.settings.layout = "lattice";
        scene.applyLayout();
        EXPECT_EQ(sink.denseQuads, dense) << count;
        EXPECT_EQ(scene.instCount, count);
    }
}

TEST_F(SceneHome, SetLayoutOutsideTheTableChangesAndSavesNothing)
{
    RecordingGpuSink sink;
    Scene scene(&sink, nullptr);
    for (int index : {12, -1, 1000}) {
        scene.setLayout(index);
        EXPECT_EQ(scene.settings.layout, "cocoon");
        EXPECT_TRUE(sink.calls.empty());
        EXPECT_TRUE(scene.statusText.empty());
        EXPECT_FALSE(std::filesystem::exists(globalSettingsFile()));
    }
}

TEST_F(SceneHome, SetLayoutAppliesSavesAndNamesTheShape)
{
    RecordingGpuSink sink;
    Scene scene(&sink, nullptr);
    scene.settings.count = 50;
    scene.now = 3.0;
    scene.setLayout(10);
    EXPECT_EQ(scene.settings.layout, "wall");
    EXPECT_EQ(scene.instCount, 50);
    EXPECT_EQ(sink.calls.back(), "uploadInstances");
    EXPECT_EQ(scene.statusText, "Wall");
    EXPECT_DOUBLE_EQ(scene.statusUntil, 4.6);
    EXPECT_NE(readWholeFile(globalSettingsFile()).find("\nlayout=wall\n"), std::string::npos);
}

TEST_F(SceneHome, ReshuffleKeepsPhaseAndSizeRandomAndSavesTheNewSeed)
{
    Scene scene(nullptr, nullptr);
    scene.settings.count = 30;
    scene.settings.layout = "galaxy";
    scene.applyLayout();
    std::vector<Inst> before(scene.insts.begin(), scene.insts.begin() + 30);
    for (int round = 0; round < 5; ++round) {
        scene.reshuffle();
        EXPECT_GE(scene.settings.seed, 1);
        EXPECT_LE(scene.settings.seed, 99999);
        for (size_t i = 0; i < 30; ++i) {
            EXPECT_EQ(scene.insts[i].tile.z, before[i].tile.z);
            EXPECT_EQ(scene.insts[i].tile.w, before[i].tile.w);
        }
        const std::string seedLine = "seed=" + std::to_string(scene.settings.seed) + "\n";
        EXPECT_NE(readWholeFile(globalSettingsFile()).find(seedLine), std::string::npos);
    }
}

TEST_F(SceneHome, ReshuffleSeedsRunFromOneTo99999)
{
    // Generator states whose next numbers are 3,395,166,048 (a multiple of 99,999) and
    // 980,790,191 (one below a multiple).
    const std::pair<uint32_t, int32_t> cases[] = {{15781u, 1}, {26131u, 99999}};
    for (const auto& [state, seed] : cases) {
        Scene scene(nullptr, nullptr);
        scene.settings.count = 12;
        scene.rng.seed(state);
        scene.reshuffle();
        EXPECT_EQ(scene.settings.seed, seed);
        EXPECT_EQ(scene.instCount, 12);
    }
}

TEST(ApplyLayout, InstanceAspectFallsBackToSquare)
{
    Scene scene(nullptr, nullptr);
    scene.insts[0].tile.y = 1.5f;
    scene.insts[1].tile.y = 0.0f;
    scene.insts[2].tile.y = -2.0f;
    scene.insts[19999].tile.y = 0.75f;
    const std::pair<int32_t, float> cases[] = {{0, 1.5f},      {1, 1.0f},  {2, 1.0f},
                                               {19999, 0.75f}, {-1, 1.0f}, {20000, 1.0f}};
    for (const auto& [index, aspect] : cases)
        EXPECT_EQ(scene.instanceAspect(index), aspect) << index;
}

TEST(ApplyLayout, DriftAmountIsCappedForComfort)
{
    struct Case
    {
        bool comfort;
        float drift;
        const char* layout;
        float expected;
    };
    const Case cases[] = {{true, 0.3f, "room", 0.08f},  {true, 0.3f, "wall", 0.15f},
                          {false, 0.3f, "room", 0.3f},  {false, 0.3f, "wall", 0.3f},
                          {true, 0.05f, "room", 0.05f}, {true, 0.3f, "nowhere", 0.08f}};
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.settings.comfort = c.comfort;
        scene.settings.drift = c.drift;
        scene.settings.layout = c.layout;
        EXPECT_EQ(scene.driftAmount(), c.expected) << c.layout << " comfort " << c.comfort;
    }
}

TEST(ItemPlacement, SizeOfTiledAndFreeItems)
{
    Scene scene(nullptr, nullptr);
    scene.insts[0].nfrom.w = 0.5f;
    scene.insts[0].nto.w = 0.8f;
    scene.insts[1].tile.w = 1.0f;
    scene.insts[2].tile.w = 0.5f;
    scene.insts[3].tile.w = 0.0f;
    EXPECT_FLOAT_EQ(scene.itemSize(0), 0.8f);
    EXPECT_FLOAT_EQ(scene.itemSize(1), 0.7f * 1.255f);
    EXPECT_FLOAT_EQ(scene.itemSize(2), 0.7f);
    EXPECT_FLOAT_EQ(scene.itemSize(3), 0.7f * 0.745f);
}

TEST(ItemPlacement, BlendDriftAndRippleOfSingleItems)
{
    Scene scene(nullptr, nullptr);
    scene.settings.endless = false;
    scene.settings.comfort = false;
    scene.settings.drift = 0.3f;
    scene.settings.stagger = 0.6f;
    scene.time = 0.0f;

    // A free item half-way: g = 1.6 x 0.5 = 0.8, t = 0.896; it wanders by 0.6 x 0.3 along z at time 0.
    Inst& free = scene.insts[0];
    free.to = {2, 4, 6, 0};
    scene.mix = 0.5f;
    expectNear(scene.itemPosition(0), {1.792f, 3.584f, 5.376f + 0.18f});

    // A tiled item at rest ripples along its normal by 0.3 x 0.4 x sin(0.14 + 0.4 + 0.36).
    Inst& tiled = scene.insts[1];
    tiled.from = {1, 2, 3, 1};
    tiled.to = {1, 2, 3, 0};
    tiled.nfrom = {0, 0, 1, 0.5f};
    tiled.nto = {0, 0, 1, 0.5f};
    scene.mix = 1.0f;
    expectNear(scene.itemPosition(1), {1.0f, 2.0f, 3.0f + 0.12f * 0.78332691f});
}

TEST(ItemPlacement, StaggerPhaseDelaysEachItem)
{
    Scene scene(nullptr, nullptr);
    stillSwarm(scene);
    scene.settings.stagger = 0.6f;
    Inst& inst = scene.insts[0];
    inst.to = {10, 0, 0, 0};
    inst.tile.z = 0.5f;
    // At rest until mix reaches 0.3 / 1.6 = 0.1875, arrived from 1.3 / 1.6 = 0.8125 on.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {0.18f, 0.0f}, {0.5f, 5.0f}, {0.82f, 10.0f}, {1.0f, 10.0f}};
    for (const auto& [mix, x] : cases) {
        scene.mix = mix;
        EXPECT_NEAR(scene.itemPosition(0).x, x, tolerance) << mix;
    }
}

TEST(ItemPlacement, EndlessWrapKeepsItemsWithinHalfTheExtentsOfTheEye)
{
    Scene scene(nullptr, nullptr);
    scene.settings.drift = 0.0f;
    scene.insts[0].to = {12, -7, 4, 0};
    scene.mix = 1.0f;
    scene.wrap = {10, 10, 10};
    expectNear(scene.itemPosition(0), {2, 3, 4});

    scene.settings.drift = 0.3f;
    scene.settings.count = 500;
    scene.settings.layout = "galaxy";
    scene.applyLayout();
    scene.mix = 1.0f;
    scene.time = 17.0f;
    scene.eyePos = {130.0f, -40.0f, 75.0f};
    for (int32_t i = 0; i < scene.instCount; ++i) {
        const Float3 p = scene.itemPosition(i);
        EXPECT_LE(std::abs(p.x - scene.eyePos.x), scene.wrap.x / 2 + tolerance);
        EXPECT_LE(std::abs(p.y - scene.eyePos.y), scene.wrap.y / 2 + tolerance);
        EXPECT_LE(std::abs(p.z - scene.eyePos.z), scene.wrap.z / 2 + tolerance);
    }
}
