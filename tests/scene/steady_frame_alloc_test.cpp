// Steady frames allocate nothing: once the swarm is placed and the camera moves, the per-frame
// update, motion, frame constants and draw description run without a single operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

#include "graphics/gpu_sink.h"
#include "imaging/image.h"
#include "scene/camera_math.h"
#include "scene/scene.h"
#include "support/temp_home.h"

namespace {

// Only the thread that sets countHere counts, so threads other tests leave running do not disturb
// the figure and nothing but that thread writes it.
thread_local bool countHere = false;
int64_t allocationsCounted = 0;

void* allocate(std::size_t size)
{
    if (countHere) ++allocationsCounted;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    return block;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (countHere) ++allocationsCounted;
    void* block = nullptr;
    const auto a = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (posix_memalign(&block, a, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    return block;
}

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

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return allocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new(size, alignment, tag);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

class SteadyFrames : public SceneHome
{
};

TEST_F(SteadyFrames, UpdateMotionAndFrameDescriptionDoNotAllocate)
{
    for (const char* layout : {"cocoon", "sphere"}) {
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

        const auto frame = [&](int32_t f) {
            now += dt;
            scene.update(now);
            scene.look(f % 40 < 20 ? 3.0f : -3.0f, f % 60 < 30 ? 0.5f : -0.5f, true);
            scene.move(now, dt, nullptr, keysFor(f));
            const Frame constants = scene.frameConstants();
            const FrameDraw draw = scene.drawDescription(nullptr, false);
            EXPECT_GT(draw.instanceCount, 0);
            EXPECT_EQ(constants.Clock, scene.clock);
        };
        // Warm-up: the blend finishes and every buffer reaches its working size.
        for (int32_t f = 0; f < 300; ++f)
            frame(f);
        const Float3 before = scene.cameraPos;
        const int32_t uploadsBefore = sink.uploads;

        // 300 frames at 30 per second cover 40 detail choices, 150 sorts, the 6 s give-up of a
        // detail request that never returns, and the status line running out.
        allocationsCounted = 0;
        countHere = true;
        for (int32_t f = 300; f < 600; ++f)
            frame(f);
        countHere = false;

        EXPECT_EQ(allocationsCounted, 0) << layout;
        const Float3 moved = scene.cameraPos - before;
        EXPECT_GT(dot(moved, moved), 1.0f) << layout;
        EXPECT_GE(sink.uploads - uploadsBefore, 150) << layout;
        EXPECT_TRUE(scene.detailPending) << layout;
        EXPECT_LT(scene.statusUntil, now) << layout;
    }
}
