// The frame description: the scene-wide constants of the Frame block and the FrameDraw request
// (photo pass, membrane skin, controller rays and the headset panel quad).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/camera_math.h"
#include "scene/scene.h"

namespace {

constexpr float tolerance = 1e-5f;

void expectNear(Float3 actual, Float3 expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

// A Scene whose current layout has a skin and no blend under way.
void settledEnclosure(Scene& scene)
{
    scene.hasEnclosure = true;
    scene.mix = 1.0f;
}

} // namespace

TEST(FrameConstants, SceneWideFieldsComeFromSettingsAndState)
{
    Scene scene(nullptr, nullptr);
    scene.eyePos = {1, 2, 3};
    scene.mix = 0.25f;
    scene.time = 7.5f;
    scene.clock = 99.0f;
    scene.wrap = {40, 50, 60};
    scene.settings.endless = false;
    scene.popPos = {4, 5, 6};
    scene.popAmp = 0.3f;
    scene.popT = 12.0f;
    scene.hoverIndex = 17;
    scene.vignette = 0.4f;
    scene.fade = 0.6f;
    scene.settings.comfort = false;
    scene.settings.drift = 0.2f;
    scene.settings.facing = 0.5f;
    scene.settings.pulse = 0.1f;
    scene.settings.gap = 0.05f;
    scene.settings.frame = 0.02f;

    const Frame f = scene.frameConstants();
    expectNear(f.Cam, {1, 2, 3});
    EXPECT_EQ(f.Mix, 0.25f);
    EXPECT_EQ(f.Stagger, 0.6f);
    EXPECT_EQ(f.Time, 7.5f);
    expectNear(f.Wrap, {40, 50, 60});
    EXPECT_EQ(f.WrapOn, 0.0f);
    expectNear(f.PopPos, {4, 5, 6});
    EXPECT_EQ(f.Size, 0.7f);
    expectNear(f.FogColor, {10 / 255.0f, 15 / 255.0f, 20 / 255.0f});
    EXPECT_EQ(f.SizeVar, 0.3f);
    expectNear(f.HiColor, {201 / 255.0f, 161 / 255.0f, 91 / 255.0f});
    EXPECT_EQ(f.Drift, 0.2f);
    EXPECT_EQ(f.Facing, 0.5f);
    EXPECT_EQ(f.Hi, 17.0f);
    // The default fog of 70 m starts at 8.4 m.
    EXPECT_NEAR(f.FogNear, 8.4f, tolerance);
    EXPECT_EQ(f.FogFar, 70.0f);
    EXPECT_EQ(f.Grid, 16.0f);
    EXPECT_EQ(f.Inset, 6.0f / 256.0f);
    EXPECT_EQ(f.Pulse, 0.1f);
    EXPECT_EQ(f.Gap, 0.05f);
    EXPECT_EQ(f.Mem, 0.9f);
    EXPECT_NEAR(f.MemR, 3.1f, tolerance);
    EXPECT_EQ(f.PopAmp, 0.3f);
    EXPECT_EQ(f.PopT, 12.0f);
    EXPECT_EQ(f.Clock, 99.0f);
    EXPECT_EQ(f.Opacity, 0.8f);
    EXPECT_EQ(f.PaperFrame, 0.02f);
    EXPECT_EQ(f.Vignette, 0.4f);
    EXPECT_EQ(f.Fade, 0.6f);

    // The renderer's fields are left at zero.
    const Float4x4 zero{};
    EXPECT_EQ(std::memcmp(&f.View, &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&f.Proj, &zero, sizeof zero), 0);
    expectNear(f.CamR, {0, 0, 0});
    expectNear(f.CamU, {0, 0, 0});
    EXPECT_EQ(f.PixAngle, 0.0f);
    EXPECT_EQ(f.EdgePass, 0.0f);

    scene.hoverIndex = -1;
    scene.settings.membrane = 3.0f;
    const Frame g = scene.frameConstants();
    EXPECT_EQ(g.Hi, -1.0f);
    EXPECT_EQ(g.MemR, 6.0f);
}

TEST(FrameConstants, DetailSlotsArePackedFourToARow)
{
    Scene scene(nullptr, nullptr);
    scene.detailPhoto[5] = 42;
    scene.detailClock[5] = 3.5f;
    scene.detailPhoto[31] = 7;
    scene.detailClock[31] = 8.25f;
    scene.detailClock[0] = 2.0f; // a freed slot keeps its last arrival time
    const Frame f = scene.frameConstants();
    EXPECT_EQ(f.HDTile[1].y, 42.0f);
    EXPECT_EQ(f.HDTime[1].y, 3.5f);
    EXPECT_EQ(f.HDTile[7].w, 7.0f);
    EXPECT_EQ(f.HDTime[7].w, 8.25f);
    EXPECT_EQ(f.HDTile[0].x, -1.0f);
    EXPECT_EQ(f.HDTime[0].x, 2.0f);
    EXPECT_EQ(f.HDTile[3].z, -1.0f);
}

TEST(FrameConstants, BlendModeAndSkinNeedTheExactNames)
{
    const std::pair<const char*, int32_t> cases[] = {{"solid", 0},  {"ghost", 1}, {"glow", 2},
                                                     {"screen", 3}, {"Solid", 0}, {"", 0}};
    for (const auto& [blend, mode] : cases) {
        Scene scene(nullptr, nullptr);
        settledEnclosure(scene);
        scene.settings.blend = blend;
        EXPECT_EQ(scene.frameConstants().Blend, static_cast<float>(mode)) << blend;
        const FrameDraw draw = scene.drawDescription(nullptr, false);
        EXPECT_EQ(draw.blendMode, mode) << blend;
        EXPECT_EQ(draw.skin, std::string(blend) == "solid") << blend;
    }
}

TEST(FrameConstants, SoftEdgeIsAtLeastPointThreeWhenEdgesAreBlended)
{
    struct Case
    {
        bool blendEdges;
        float softEdge;
        float expected;
    };
    const Case cases[] = {{true, 0.0f, 0.3f}, {true, 0.5f, 0.5f}, {false, 0.0f, 0.0f}, {false, 0.2f, 0.2f}};
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.settings.blendEdges = c.blendEdges;
        scene.settings.softEdge = c.softEdge;
        EXPECT_EQ(scene.frameConstants().SoftEdge, c.expected);
        EXPECT_EQ(scene.drawDescription(nullptr, false).softEdges, c.blendEdges);
    }
}

TEST(FrameConstants, BackOffsetCountsWholeWrapPeriodsWhileEndless)
{
    // Wrap 10 on every axis: 0 while the eye lies in (-5, 5], 10 in (5, 15], and so on.
    const std::pair<float, float> cases[] = {{0, 0},      {5, 0},    {5.5f, 10}, {15, 10},
                                             {15.5f, 20}, {-5, -10}, {-12, -10}, {-4.9f, 0}};
    for (const auto& [eye, offset] : cases) {
        Scene scene(nullptr, nullptr);
        scene.wrap = {10, 10, 10};
        scene.eyePos = {eye, -eye, eye * 2};
        const Frame on = scene.frameConstants();
        EXPECT_EQ(on.WrapOn, 1.0f);
        EXPECT_NEAR(on.BackOffset.x, offset, tolerance) << eye;
        scene.settings.endless = false;
        const Frame off = scene.frameConstants();
        EXPECT_EQ(off.WrapOn, 0.0f);
        expectNear(off.BackOffset, {0, 0, 0});
    }
    Scene scene(nullptr, nullptr);
    scene.wrap = {10, 20, 30};
    scene.eyePos = {12, -12, 46};
    expectNear(scene.frameConstants().BackOffset, {10, -20, 60});
}

TEST(DrawDescription, SkinOnlyOnASettledSolidEnclosure)
{
    struct Case
    {
        const char* what;
        bool enclosure;
        float jitter;
        float mix;
        const char* layout;
        float twist;
        bool skin;
    };
    const Case cases[] = {
        {"settled cocoon", true, 0.0f, 1.0f, "cocoon", 0.5f, true},
        {"no enclosure", false, 0.0f, 1.0f, "sphere", 0.0f, false},
        {"scattered", true, 0.05f, 1.0f, "cocoon", 0.0f, false},
        {"slightly scattered", true, 0.049f, 1.0f, "cocoon", 0.0f, true},
        {"blend under way", true, 0.0f, 0.99f, "cocoon", 0.0f, false},
        {"twisted room", true, 0.0f, 1.0f, "room", 0.01f, false},
        {"room twisted back", true, 0.0f, 1.0f, "room", -0.02f, false},
        {"room nearly straight", true, 0.0f, 1.0f, "room", 0.009f, true},
    };
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.hasEnclosure = c.enclosure;
        scene.settings.jitter = c.jitter;
        scene.mix = c.mix;
        scene.settings.layout = c.layout;
        scene.settings.twist = c.twist;
        scene.instCount = 123;
        const FrameDraw draw = scene.drawDescription(nullptr, false);
        EXPECT_EQ(draw.skin, c.skin) << c.what;
        EXPECT_EQ(draw.instanceCount, 123);
        EXPECT_TRUE(draw.motes);
    }
}

TEST(DrawDescription, RaysFollowValidHandsThroughTheRig)
{
    Scene scene(nullptr, nullptr);
    scene.cameraPos = {1, 2, 3};
    scene.rigYaw = 1.5707963f;
    scene.hands[0].rayLength = 2.5f;
    scene.hands[1].rayLength = 5.0f;
    HeadsetInput input;
    input.hands[0].aimPosition = {0, 1, 0};
    input.hands[1].aimPosition = {0.2f, 1, 0};
    input.hands[1].aimOrientation = axisAngle({1, 0, 0}, 1.5707963f); // pointing up

    EXPECT_TRUE(scene.drawDescription(&input, false).rays.empty());

    input.hands[0].valid = true;
    FrameDraw draw = scene.drawDescription(&input, false);
    ASSERT_EQ(draw.rays.size(), 1u);
    const Ray& left = draw.rays[0];
    expectNear(left.from, {1, 3, 3});
    expectNear(left.to, {-1.5f, 3, 3});
    EXPECT_EQ(left.width, 0.004f);
    EXPECT_NEAR(left.colour.x, 201 / 255.0f, tolerance);
    EXPECT_NEAR(left.colour.y, 161 / 255.0f, tolerance);
    EXPECT_NEAR(left.colour.z, 91 / 255.0f, tolerance);
    EXPECT_EQ(left.colour.w, 0.8f);

    input.hands[1].valid = true;
    draw = scene.drawDescription(&input, false);
    ASSERT_EQ(draw.rays.size(), 2u);
    expectNear(draw.rays[0].from, {1, 3, 3});
    expectNear(draw.rays[1].from, {1, 3, 2.8f});
    expectNear(draw.rays[1].to, {1, 8, 2.8f});
}

TEST(DrawDescription, PanelNeedsHeadsetInputTheDrawnTextureAndTheShownFlag)
{
    struct Case
    {
        bool withInput, panelDrawn, shown, panel;
    };
    const Case cases[] = {{true, true, true, true},
                          {true, false, true, false},
                          {true, true, false, false},
                          {false, true, true, false}};
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        scene.headsetPanelShown = c.shown;
        HeadsetInput input;
        input.hands[0].valid = true;
        const FrameDraw draw = scene.drawDescription(c.withInput ? &input : nullptr, c.panelDrawn);
        EXPECT_EQ(draw.panel, c.panel);
        if (!c.withInput) {
            EXPECT_TRUE(draw.rays.empty());
        }
    }
}

TEST(DrawDescription, PanelCornersTravelWithTheTrackingSpace)
{
    Scene scene(nullptr, nullptr);
    scene.headsetPanelShown = true;
    scene.cameraPos = {0, 0, 2};
    scene.panelCentre = {0, 1.5f, -0.5f};
    HeadsetInput input;
    FrameDraw draw = scene.drawDescription(&input, true);
    ASSERT_TRUE(draw.panel);
    // 0.34 m wide and 0.6314286 m tall around the centre, moved by the rig's position.
    expectNear(draw.panelCorners[0], {-0.17f, 1.8157143f, 1.5f});
    expectNear(draw.panelCorners[1], {0.17f, 1.8157143f, 1.5f});
    expectNear(draw.panelCorners[2], {0.17f, 1.1842857f, 1.5f});
    expectNear(draw.panelCorners[3], {-0.17f, 1.1842857f, 1.5f});

    // A quarter turn of the rig to the left swings the panel from -z round to -x.
    scene.rigYaw = 1.5707963f;
    draw = scene.drawDescription(&input, true);
    expectNear(draw.panelCorners[0], {-0.5f, 1.8157143f, 2.17f});
    expectNear(draw.panelCorners[2], {-0.5f, 1.1842857f, 1.83f});
}
