// Agreement between the Scene's processor copy of an item's centre and where the photo shader really
// draws it: real layouts mid-blend, drifting and wrapped, drawn one item at a time on the headless device.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "graphics/gfx_fixture.h"

#include "scene/camera_math.h"
#include "scene/scene.h"
#include "support/temp_home.h"

namespace {

constexpr int viewWidth = 320;
constexpr int viewHeight = 240;
// Items are measured only where their whole mark lies well inside the view and in front of the
// near-plane cut-away.
constexpr float edgeMargin = 30.0f;
constexpr float nearestDepth = 1.5f;
constexpr float farthestDepth = 60.0f;
constexpr int itemsPerCase = 5;
constexpr float pixelTolerance = 1.0f;

// Black with a white square an eighth of the side across in the middle: small enough that perspective
// cannot pull its centroid noticeably off the projected centre of a tilted photo (a quarter-side mark
// already strays a pixel), and a tiled photo's centred crop keeps it in the middle.
Image centreMarkTile()
{
    Image image = twoColourTile({0, 0, 0}, {0, 0, 0});
    for (int y = 112; y < 144; ++y)
        for (int x = 112; x < 144; ++x)
            std::fill_n(&image.pixels[(static_cast<size_t>(y) * 256 + x) * 4], 3, uint8_t{255});
    return image;
}

// Where point p lands in the view: pixel coordinates (rows top first) and view depth.
struct Projected
{
    float x = 0;
    float y = 0;
    float depth = 0;
};

Projected project(const CameraView& view, Float3 p)
{
    const Float3 v = transformPoint(view.View, p);
    const float clip[4] = {
        view.Proj.m[0][0] * v.x + view.Proj.m[0][1] * v.y + view.Proj.m[0][2] * v.z + view.Proj.m[0][3],
        view.Proj.m[1][0] * v.x + view.Proj.m[1][1] * v.y + view.Proj.m[1][2] * v.z + view.Proj.m[1][3], 0.0f,
        view.Proj.m[3][0] * v.x + view.Proj.m[3][1] * v.y + view.Proj.m[3][2] * v.z + view.Proj.m[3][3]};
    return {(clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(view.width),
            (1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(view.height), -v.z};
}

// The centroid of the white mark, each pixel weighted by how far its red rises above the clear colour
// (so antialiased edges count by their coverage); nothing when no mark was drawn or it touches the edge.
std::optional<std::pair<float, float>> markCentre(const std::vector<uint8_t>& pixels)
{
    double sum = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < viewHeight; ++y)
        for (int x = 0; x < viewWidth; ++x) {
            const int red = pixels[(static_cast<size_t>(y) * viewWidth + x) * 4];
            const double weight = std::max(red - tileBackground[0], 0) / (255.0 - tileBackground[0]);
            if (weight <= 0) continue;
            if (x == 0 || y == 0 || x == viewWidth - 1 || y == viewHeight - 1) return std::nullopt;
            sum += weight;
            sumX += weight * (x + 0.5);
            sumY += weight * (y + 0.5);
        }
    if (sum < 1.0) return std::nullopt;
    return std::pair<float, float>{static_cast<float>(sumX / sum), static_cast<float>(sumY / sum)};
}

class PlacementAgreementTest : public GfxTest
{
  protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(home.home.path.empty());
        ASSERT_TRUE(gfx->ensureViewTarget(target, viewWidth, viewHeight));
        const Image mark = centreMarkTile();
        for (int32_t cell = 0; cell < 3; ++cell)
            gfx->uploadThumb(cell, mark, {});
        gfx->generateMips();
    }

    void TearDown() override
    {
        if (gfx) gfx->releaseViewTarget(target);
    }

    // Draws only instance i of the Scene with the Scene's own frame constants and window view.
    std::optional<std::pair<float, float>> drawnCentre(const Scene& scene, int32_t i)
    {
        gfx->uploadInstances(std::span<const Inst>(&scene.insts[static_cast<size_t>(i)], 1));
        Frame frame = scene.frameConstants();
        FrameDraw request;
        request.instanceCount = 1;
        gfx->drawView(target, scene.windowViewProjection(viewWidth, viewHeight), frame, request);
        return markCentre(readView(target));
    }

    TemporaryHome home;
    ViewTarget target;
};

} // namespace

TEST_F(PlacementAgreementTest, ShaderDrawsEachItemWhereTheSceneSaysItIs)
{
    struct Case
    {
        const char* name;
        const char* layout;
        const char* laterLayout; // applied at mix 0.4 when set, so the blend restarts from drawn points
        int32_t count;
        float mix;
        float stagger;
        float drift;
        bool comfort;
        bool endless;
        Float3 eye;
        float yaw, pitch;
        bool tiled;      // the layout lays its photos in cells
        bool wrapsItems; // the eye is so far off that the wrap-around moves measured items
    };
    const Case cases[] = {
        {"free items flying in, staggered and drifting",
         "sphere",
         nullptr,
         150,
         0.5f,
         0.6f,
         0.3f,
         false,
         false,
         {0, 0, 0},
         20,
         -5,
         false,
         false},
        {"free items restarted mid-blend, wrapped round a far eye",
         "sphere",
         "cloud",
         300,
         0.5f,
         1.5f,
         0.3f,
         false,
         true,
         {37, 5, -52},
         -35,
         10,
         false,
         true},
        {"tiled items at rest, rippling with the comfort cap",
         "cocoon",
         nullptr,
         120,
         1.0f,
         0.6f,
         0.3f,
         true,
         true,
         {0.5f, -0.3f, 0.8f},
         140,
         15,
         true,
         false},
        // Flying in, an item starts with its target normal, so the processor copy's unblended-length
        // normal is exact mid-blend; between two tiled layouts it agrees only once the blend is done.
        {"tiled items flying in with a strong stagger",
         "cyclorama",
         nullptr,
         200,
         0.6f,
         2.0f,
         0.5f,
         false,
         false,
         {0, 1, 0},
         -60,
         0,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(gfx.get(), nullptr);
        scene.photos.resize(3);
        scene.photos[0].aspect = 1.5f;
        scene.photos[1].aspect = 0.75f;
        scene.photos[2].aspect = 1.0f;
        scene.photoCount = 3;
        scene.settings.count = c.count;
        scene.settings.layout = c.layout;
        scene.settings.stagger = c.stagger;
        scene.settings.drift = c.drift;
        scene.settings.comfort = c.comfort;
        scene.settings.endless = c.endless;
        // Effects only the shader applies stay off: the bubble round the eye, breathing and fog.
        scene.settings.membrane = 0.0f;
        scene.settings.pulse = 0.0f;
        scene.settings.fog = 400.0f;
        scene.applyLayout();
        if (c.laterLayout) {
            scene.mix = 0.4f;
            scene.settings.layout = c.laterLayout;
            scene.applyLayout();
        }
        scene.mix = c.mix;
        scene.time = 7.3f;
        scene.cameraPos = scene.eyePos = c.eye;
        scene.yaw = c.yaw;
        scene.pitch = c.pitch;
        const CameraView view = scene.windowViewProjection(viewWidth, viewHeight);

        std::vector<int32_t> visible;
        for (int32_t i = 0; i < scene.instCount; ++i) {
            const Projected p = project(view, scene.itemPosition(i));
            if (p.depth > nearestDepth && p.depth < farthestDepth && p.x > edgeMargin &&
                p.x < viewWidth - edgeMargin && p.y > edgeMargin && p.y < viewHeight - edgeMargin)
                visible.push_back(i);
        }
        ASSERT_GE(visible.size(), 3u);

        int32_t wrapped = 0;
        const size_t step = std::max<size_t>(visible.size() / itemsPerCase, 1);
        for (size_t k = 0; k < visible.size() && k / step < itemsPerCase; k += step) {
            const int32_t i = visible[k];
            EXPECT_EQ(scene.insts[static_cast<size_t>(i)].nfrom.w > 0.0f, c.tiled) << "item " << i;
            const Float3 centre = scene.itemPosition(i);
            const Projected expected = project(view, centre);
            const auto drawn = drawnCentre(scene, i);
            ASSERT_TRUE(drawn) << "item " << i << " expected at " << expected.x << ", " << expected.y;
            EXPECT_NEAR(drawn->first, expected.x, pixelTolerance) << "item " << i;
            EXPECT_NEAR(drawn->second, expected.y, pixelTolerance) << "item " << i;

            scene.settings.endless = false;
            const Float3 unwrapped = scene.itemPosition(i);
            scene.settings.endless = c.endless;
            if (std::fabs(unwrapped.x - centre.x) + std::fabs(unwrapped.y - centre.y) +
                    std::fabs(unwrapped.z - centre.z) >
                1.0f)
                ++wrapped;
        }
        if (c.wrapsItems) {
            EXPECT_GE(wrapped, 1);
        }
    }
}
