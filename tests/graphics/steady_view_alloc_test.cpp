// Steady views allocate nothing: once the renderer has drawn a view with every pass, drawing it
// again with moving rays, motes, skin, photos and overlays makes no operator new call.
#include "graphics/gfx_fixture.h"

#include <cstdint>
#include <vector>

#include "layouts/layout_generator.h"
#include "support/allocation_counter.h"

namespace {

// A frame's request and constants, varied with f so the rays and the view move from frame to frame.
void describeFrame(int32_t f, FrameDraw& draw, Frame& frame, CameraView& view)
{
    const float t = static_cast<float>(f) / 30.0f;
    frame.Clock = t;
    frame.Time = t;
    frame.Vignette = f % 3 == 0 ? 0.3f : 0.0f;
    frame.Fade = f % 5 == 0 ? 0.2f : 0.0f;
    view.View.m[0][3] = 0.01f * static_cast<float>(f % 20);
    draw.softEdges = f % 2 == 0;
    draw.blendMode = f % 4;
    for (size_t r = 0; r < draw.rays.size(); ++r) {
        draw.rays[r].from = {-0.2f + 0.4f * static_cast<float>(r), -0.3f, -0.5f};
        draw.rays[r].to = {0.1f * static_cast<float>(f % 7), 0.0f, -5.0f};
    }
}

} // namespace

class SteadyView : public GfxTest
{
};

TEST_F(SteadyView, DrawingAViewWithEveryPassDoesNotAllocate)
{
    constexpr int size = 64;
    ViewTarget target;
    ASSERT_TRUE(gfx->ensureViewTarget(target, size, size));
    gfx->uploadThumb(0, twoColourTile({255, 0, 0}, {0, 255, 0}), {});
    gfx->generateMips();
    gfx->setEnclosure(Enclosure{1, 8, 0, 0});
    std::vector<Inst> photos;
    for (int i = 0; i < 40; ++i)
        photos.push_back(
            photoAt(i, 0, {static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) - 2.0f, -4}));
    gfx->uploadInstances(photos);

    FrameDraw draw;
    draw.instanceCount = static_cast<int32_t>(photos.size());
    draw.skin = true;
    draw.motes = true;
    draw.panel = true;
    draw.panelCorners[0] = {-0.5f, 0.5f, -2};
    draw.panelCorners[1] = {0.5f, 0.5f, -2};
    draw.panelCorners[2] = {0.5f, -0.5f, -2};
    draw.panelCorners[3] = {-0.5f, -0.5f, -2};
    Ray ray;
    ray.width = 0.004f;
    ray.colour = {1, 1, 1, 0.8f};
    draw.rays = {ray, ray};
    Frame frame = plainFrame();
    CameraView view = originCamera(size, size);

    for (int32_t f = 0; f < 30; ++f) {
        describeFrame(f, draw, frame, view);
        gfx->drawView(target, view, frame, draw);
    }
    int64_t allocations = 0;
    {
        const CountedAllocations counted;
        for (int32_t f = 30; f < 150; ++f) {
            describeFrame(f, draw, frame, view);
            gfx->drawView(target, view, frame, draw);
        }
        allocations = counted.count();
    }
    EXPECT_EQ(allocations, 0);

    // The passes did draw: the photos' red and green tops and bottoms show through the overlays.
    const std::vector<uint8_t> pixels = readView(target);
    bool photoSeen = false;
    for (size_t p = 0; p + 3 < pixels.size(); p += 4)
        photoSeen = photoSeen || pixels[p] > 80 || pixels[p + 1] > 80;
    EXPECT_TRUE(photoSeen);
    gfx->releaseViewTarget(target);
}
