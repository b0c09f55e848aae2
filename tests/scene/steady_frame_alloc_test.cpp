// Steady frames allocate nothing: once the swarm is placed and the camera moves, the per-frame
// update, motion, frame constants and draw description run without a single operator new, in the
// window and in the headset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/gpu_sink.h"
#include "imaging/image.h"
#include "scene/camera_math.h"
#include "scene/scene.h"
#include "support/allocation_counter.h"
#include "support/temp_home.h"

namespace {

// A renderer that takes every call and keeps nothing, so the sink itself never allocates.
class NullGpuSink : public GpuSink
{
  public:
    void ensureAtlasPages(int32_t) override {}
    void uploadThumb(int32_t, const Image&, const std::vector<Image>&) override {}
    bool wantsMipLevels() override { return false; }
    void uploadDetail(int32_t, const Image&) override {}
    void generateMips() override {}
    void uploadInstances(std::span<const Inst> records) override { uploads += records.empty() ? 0 : 1; }
    void setDenseQuads(bool) override {}
    void setEnclosure(const Enclosure&) override {}
    int32_t uploads = 0;
};

// The keys held in frame f: a turn through every direction, some of it fast, some of it still.
MoveKeys keysFor(int32_t f)
{
    static constexpr MoveKeys round[] = {
        {.forward = true},
        {.right = true, .fast = true},
        {.back = true},
        {.left = true, .up = true},
        {.down = true},
        {.forward = true, .fast = true},
        {},
        {},
    };
    return round[(f / 20) % 8];
}

// The head still at standing height, both hands valid and sweeping, swimming and steering by turns.
HeadsetInput headsetFor(int32_t f)
{
    HeadsetInput input;
    for (EyePose& eye : input.eyes)
        eye.position = {0.0f, 1.6f, 0.0f};
    const float sweep = 0.3f * std::sin(static_cast<float>(f) * 0.05f);
    for (size_t h = 0; h < 2; ++h) {
        HandInput& hand = input.hands[h];
        hand.valid = true;
        hand.aimPosition = {h == 0 ? -0.2f : 0.2f, 1.3f, -0.3f};
        hand.aimOrientation = {0.0f, std::sin(sweep / 2), 0.0f, std::cos(sweep / 2)};
        hand.swim = (f / 25) % 2 == 0 ? 0.8f : 0.0f;
        hand.moveX = (f / 40) % 3 == 1 ? 0.6f : 0.0f;
    }
    return input;
}

} // namespace

class SteadyFrames : public SceneHome
{
};

TEST_F(SteadyFrames, UpdateMotionAndFrameDescriptionDoNotAllocate)
{
    struct Case
    {
        const char* layout;
        bool inHeadset; // the headset hands its input and the frame's description is kept between frames
    };
    for (const Case& c : {Case{"cocoon", false}, Case{"sphere", false}, Case{"cocoon", true}}) {
        const char* layout = c.layout;
        NullGpuSink sink;
        Scene scene(&sink, nullptr);
        scene.settings.count = 600;
        scene.settings.layout = layout;
        scene.settings.sharp = true;
        scene.settings.blendEdges = true;
        constexpr int32_t pictures = 120;
        scene.photos.resize(pictures);
        for (int32_t p = 0; p < pictures; ++p) {
            scene.photos[static_cast<size_t>(p)].sampleIndex = p + 1;
            scene.photos[static_cast<size_t>(p)].aspect = p % 3 == 0 ? 0.75f : 1.5f;
        }
        scene.photoCount = pictures;

        double now = 1.0;
        const float dt = 1.0f / 30.0f;
        scene.now = now;
        scene.applyLayout();
        scene.setStatus("Loaded", 2.0);

        FrameDraw kept;
        const auto frame = [&](int32_t f) {
            now += dt;
            scene.update(now);
            scene.look(f % 40 < 20 ? 3.0f : -3.0f, f % 60 < 30 ? 0.5f : -0.5f, true);
            if (c.inHeadset) {
                const HeadsetInput input = headsetFor(f);
                scene.move(now, dt, &input, keysFor(f));
                scene.drawDescription(&input, false, kept);
                EXPECT_EQ(kept.rays.size(), 2u);
            } else {
                scene.move(now, dt, nullptr, keysFor(f));
                const FrameDraw draw = scene.drawDescription(nullptr, false);
                EXPECT_GT(draw.instanceCount, 0);
            }
            const Frame constants = scene.frameConstants();
            EXPECT_EQ(constants.Clock, scene.clock);
        };
        // Warm-up: the blend finishes and every buffer reaches its working size.
        for (int32_t f = 0; f < 300; ++f)
            frame(f);
        const Float3 before = scene.cameraPos;
        const int32_t uploadsBefore = sink.uploads;

        // 300 frames at 30 per second cover 40 detail choices, 150 sorts, the 6 s give-up of a
        // detail request that never returns, and the status line running out.
        int64_t allocations = 0;
        {
            const CountedAllocations counted;
            for (int32_t f = 300; f < 600; ++f)
                frame(f);
            allocations = counted.count();
        }
        EXPECT_EQ(allocations, 0) << layout;
        const Float3 moved = scene.cameraPos - before;
        EXPECT_GT(dot(moved, moved), 1.0f) << layout;
        EXPECT_GE(sink.uploads - uploadsBefore, 150) << layout;
        EXPECT_TRUE(scene.detailPending) << layout;
        EXPECT_LT(scene.statusUntil, now) << layout;
    }
}

TEST(KeptFrameDraw, StartsAfreshEachFrame)
{
    Scene scene(nullptr, nullptr);
    scene.instCount = 5;
    scene.headsetPanelShown = true;
    const HeadsetInput input = headsetFor(0);
    FrameDraw kept;
    scene.drawDescription(&input, true, kept);
    EXPECT_TRUE(kept.panel);
    EXPECT_EQ(kept.rays.size(), 2u);

    scene.instCount = 3;
    scene.drawDescription(nullptr, false, kept);
    const FrameDraw fresh = scene.drawDescription(nullptr, false);
    EXPECT_FALSE(kept.panel);
    EXPECT_TRUE(kept.rays.empty());
    EXPECT_EQ(kept.instanceCount, 3);
    EXPECT_EQ(kept.instanceCount, fresh.instanceCount);
    EXPECT_EQ(kept.blendMode, fresh.blendMode);
    EXPECT_EQ(kept.softEdges, fresh.softEdges);
    EXPECT_EQ(kept.skin, fresh.skin);
    EXPECT_EQ(kept.motes, fresh.motes);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(kept.panelCorners[corner].x, fresh.panelCorners[corner].x) << corner;
}
