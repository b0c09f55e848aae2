// Drawing views on a headless device: the clear, each pass's visible effect, a tile's orientation,
// depth between photos, view targets, the window blit and screenshots with and without an overlay.
#include "graphics/gfx_fixture.h"

#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "layouts/layout_generator.h"

namespace {
constexpr int viewWidth = 64;
constexpr int viewHeight = 48;

bool near(std::array<uint8_t, 4> actual, std::array<int, 4> expected, int tolerance)
{
    for (int c = 0; c < 4; ++c)
        if (std::abs(actual[c] - expected[c]) > tolerance) return false;
    return true;
}

std::string describe(std::array<uint8_t, 4> p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]);
}

// Reads a PNG as RGBA; empty when it cannot be read.
std::vector<uint8_t> readPng(const std::string& path, int& width, int& height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

class GfxViewTest : public GfxTest
{
  protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(gfx->ensureViewTarget(target, viewWidth, viewHeight));
        gfx->uploadThumb(0, twoColourTile({255, 0, 0}, {0, 255, 0}), {});
        gfx->uploadThumb(1, twoColourTile({0, 0, 255}, {0, 0, 255}), {});
        gfx->generateMips();
    }

    void TearDown() override
    {
        if (gfx) gfx->releaseViewTarget(target);
    }

    std::vector<uint8_t> draw(const std::vector<Inst>& instances, const FrameDraw& request, Frame& frame)
    {
        if (!instances.empty()) gfx->uploadInstances(instances);
        gfx->drawView(target, originCamera(viewWidth, viewHeight), frame, request);
        return readView(target);
    }

    std::vector<uint8_t> draw(const std::vector<Inst>& instances, const FrameDraw& request)
    {
        Frame frame = plainFrame();
        return draw(instances, request, frame);
    }

    ViewTarget target;
};
} // namespace

TEST_F(GfxViewTest, EachPassShowsAtTheCentre)
{
    struct Case
    {
        const char* name;
        std::function<void(FrameDraw&, Frame&)> setUp;
        std::array<int, 4> centre;
    };
    const Case cases[] = {
        {"nothing drawn", [](FrameDraw&, Frame&) {}, {10, 15, 20, 255}},
        // The inside of a 5 m sphere, unfogged and unstretched: (0.05, 0.065, 0.08) of 255.
        {"skin",
         [](FrameDraw& d, Frame&) {
             gfx->setEnclosure(Enclosure{1, 5, 0, 0});
             d.skin = true;
         },
         {13, 17, 20, 255}},
        // The skin is drawn first with depth writes: photos inside it show, photos beyond it do not.
        {"photo inside the skin",
         [](FrameDraw& d, Frame&) {
             gfx->setEnclosure(Enclosure{1, 5, 0, 0});
             gfx->uploadInstances(std::vector<Inst>{photoAt(0, 1, {0, 0, -3})});
             d.skin = true;
             d.instanceCount = 1;
         },
         {0, 0, 255, 255}},
        {"photo beyond the skin",
         [](FrameDraw& d, Frame&) {
             gfx->setEnclosure(Enclosure{1, 5, 0, 0});
             gfx->uploadInstances(std::vector<Inst>{photoAt(0, 1, {0, 0, -7})});
             d.skin = true;
             d.instanceCount = 1;
         },
         {13, 17, 20, 255}},
        {"full fade",
         [](FrameDraw& d, Frame& f) {
             d.motes = true;
             f.Fade = 1;
         },
         {0, 0, 0, 255}},
        // An opaque white ribbon 1 m wide across the middle of the view, 3 m ahead.
        {"ray",
         [](FrameDraw& d, Frame&) {
             Ray ray;
             ray.from = {-5, 0, -3};
             ray.to = {5, 0, -3};
             ray.width = 1;
             ray.colour = {1, 1, 1, 1};
             d.rays = {ray, ray, ray};
         },
         {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        FrameDraw request;
        Frame frame = plainFrame();
        c.setUp(request, frame);
        const std::vector<uint8_t> pixels = draw({}, request, frame);
        const auto centre = pixelAt(pixels, viewWidth, viewWidth / 2, viewHeight / 2);
        EXPECT_TRUE(near(centre, c.centre, 1)) << c.name << ": " << describe(centre);
        gfx->setEnclosure(Enclosure{});
    }
    // Three rays made 18 vertices; the buffer has room for twice that.
    EXPECT_EQ(gfx->rayCapacity, 36);
}

TEST_F(GfxViewTest, TileFacingTheCameraShowsItsTopAbove)
{
    FrameDraw request;
    request.instanceCount = 1;
    // The 1 m photo 2 m ahead spans rows of about 24 +- 10 of the 48-row view.
    const std::vector<uint8_t> pixels = draw({photoAt(0, 0, {0, 0, -2})}, request);
    const auto top = pixelAt(pixels, viewWidth, 32, 18);
    const auto bottom = pixelAt(pixels, viewWidth, 32, 30);
    EXPECT_TRUE(near(top, {255, 0, 0, 255}, 8)) << describe(top);
    EXPECT_TRUE(near(bottom, {0, 255, 0, 255}, 8)) << describe(bottom);
    EXPECT_TRUE(near(pixelAt(pixels, viewWidth, 2, 2), {10, 15, 20, 255}, 0));
}

TEST_F(GfxViewTest, NearerPhotoWinsWhateverTheOrderAndEdges)
{
    // Row 18 is in the red top half of the near photo and inside the far one.
    const Inst redNear = photoAt(0, 0, {0, 0, -2});
    const Inst blueFar = photoAt(1, 1, {0, 0, -3});
    struct Case
    {
        bool nearFirst;
        bool softEdges;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        FrameDraw request;
        request.instanceCount = 2;
        request.softEdges = c.softEdges;
        Frame frame = plainFrame();
        frame.SoftEdge = c.softEdges ? 0.3f : 0.0f;
        const std::vector<Inst> instances =
            c.nearFirst ? std::vector<Inst>{redNear, blueFar} : std::vector<Inst>{blueFar, redNear};
        const auto centre = pixelAt(draw(instances, request, frame), viewWidth, 32, 18);
        EXPECT_TRUE(near(centre, {255, 0, 0, 255}, 8))
            << "near first " << c.nearFirst << ", soft " << c.softEdges << ": " << describe(centre);
        // The soft pass pair leaves EdgePass at 2; the plain pass keeps the Scene's 0.
        EXPECT_EQ(frame.EdgePass, c.softEdges ? 2.0f : 0.0f);
    }
}

TEST_F(GfxViewTest, PhotoModesBlendOverWhatIsBehind)
{
    // A blue photo 3 m ahead with an orange one in front of it, handed far to near as the Scene does,
    // at opacity 0.5 over the water (10, 15, 20). Ghost blends by alpha, glow adds, screen brightens.
    gfx->uploadThumb(2, twoColourTile({255, 128, 0}, {255, 128, 0}), {});
    gfx->generateMips();
    struct Case
    {
        const char* name;
        int32_t mode; // the pass's blend state, clamped to 0..3
        float blend;  // the Scene's Blend field for that mode
        float frontZ; // where the orange photo is
        float fogNear, fogFar;
        std::array<int, 4> centre;
    };
    const Case cases[] = {
        {"solid", 0, 0, -2, 1000, 2000, {255, 128, 0, 255}},
        {"below solid", -3, 0, -2, 1000, 2000, {255, 128, 0, 255}},
        {"ghost", 1, 1, -2, 1000, 2000, {130, 68, 69, 255}},
        {"glow", 2, 2, -2, 1000, 2000, {138, 79, 148, 255}},
        {"screen", 3, 3, -2, 1000, 2000, {133, 75, 138, 255}},
        {"above screen", 9, 3, -2, 1000, 2000, {133, 75, 138, 255}},
        // Half way up the fog ramp the solid photo is half water.
        {"solid in fog", 0, 0, -2, 1, 3, {133, 72, 10, 255}},
        // 0.25 m away is below the near ramp's midpoint: solid is cut away, ghost only fades.
        {"solid too close", 0, 0, -0.25f, 1000, 2000, {0, 0, 255, 255}},
        {"ghost too close", 1, 1, -0.25f, 1000, 2000, {39, 24, 119, 255}},
    };
    for (const Case& c : cases) {
        const Inst back = photoAt(0, 1, {0, 0, -3});
        const Inst front = photoAt(1, 2, {0, 0, c.frontZ});
        FrameDraw request;
        request.instanceCount = 2;
        request.blendMode = c.mode;
        Frame frame = plainFrame();
        frame.Blend = c.blend;
        frame.Opacity = 0.5f;
        frame.FogNear = c.fogNear;
        frame.FogFar = c.fogFar;
        const auto centre = pixelAt(draw({back, front}, request, frame), viewWidth, 32, 24);
        EXPECT_TRUE(near(centre, c.centre, 2)) << c.name << ": " << describe(centre);
    }
}

TEST_F(GfxViewTest, ViewTargetIsRemadeOnlyForANewSize)
{
    const ViewTarget before = target;
    ASSERT_TRUE(gfx->ensureViewTarget(target, viewWidth, viewHeight));
    EXPECT_EQ(target.colourTexture, before.colourTexture);
    EXPECT_EQ(target.resolvedTexture, before.resolvedTexture);
    ASSERT_TRUE(gfx->ensureViewTarget(target, 32, 16));
    EXPECT_EQ(target.width, 32);
    EXPECT_EQ(target.height, 16);
    const std::vector<uint8_t> pixels = draw({}, FrameDraw{});
    EXPECT_EQ(pixels.size(), 32u * 16u * 4u);
    EXPECT_TRUE(near(pixelAt(pixels, 32, 31, 15), {10, 15, 20, 255}, 0));
    EXPECT_FALSE(gfx->ensureViewTarget(target, 0, 10));
    EXPECT_EQ(target.colourTexture, 0u);
}

TEST_F(GfxViewTest, SingleSampledViewsAreCopiedToTheirFinishedTexture)
{
    // An adapter without 4x multisampling draws single-sampled targets and copies instead of resolving.
    struct RestoreSamples
    {
        int32_t saved = gfx->multisampleCount;
        ~RestoreSamples() { gfx->multisampleCount = saved; }
    } restore;
    gfx->multisampleCount = 1;
    ViewTarget single;
    ASSERT_TRUE(gfx->ensureViewTarget(single, viewWidth, viewHeight));
    GLint samples = -1;
    glGetNamedRenderbufferParameteriv(single.colourTexture, GL_RENDERBUFFER_SAMPLES, &samples);
    EXPECT_EQ(samples, 0);
    gfx->uploadInstances(std::vector<Inst>{photoAt(0, 0, {0, 0, -2})});
    FrameDraw request;
    request.instanceCount = 1;
    Frame frame = plainFrame();
    gfx->drawView(single, originCamera(viewWidth, viewHeight), frame, request);
    const std::vector<uint8_t> pixels = readView(single);
    gfx->releaseViewTarget(single);
    EXPECT_TRUE(near(pixelAt(pixels, viewWidth, 32, 18), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(near(pixelAt(pixels, viewWidth, 32, 30), {0, 255, 0, 255}, 8));
    EXPECT_TRUE(near(pixelAt(pixels, viewWidth, 2, 2), {10, 15, 20, 255}, 0));
}

TEST_F(GfxViewTest, ScreenshotPixelsMatchTheViewUnderTheOverlay)
{
    FrameDraw request;
    request.instanceCount = 1;
    const std::vector<uint8_t> view = draw({photoAt(0, 0, {0, 0, -2})}, request);

    // An opaque blue square drawn at panel (0, 0)..(4, 4), scale 2 and offset (8, 4): pixels 8..15 x 4..11.
    ASSERT_TRUE(gfx->ensureOverlayTarget(viewWidth, viewHeight, 2, 8, 4));
    cairo_t* cr = gfx->d2dContext.drawingState();
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgba(cr, 0, 0, 1, 1);
    cairo_rectangle(cr, 0, 0, 4, 4);
    cairo_fill(cr);
    gfx->endOverlayDraw();

    char folder[] = "/tmp/nuvra-gfx-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string plainPath = std::string(folder) + "/plain.png";
    const std::string overlaidPath = std::string(folder) + "/overlaid.png";
    ASSERT_TRUE(gfx->saveScreenshot(target.resolvedTexture, viewWidth, viewHeight, plainPath, 0));
    ASSERT_TRUE(gfx->saveScreenshot(target.resolvedTexture, viewWidth, viewHeight, overlaidPath,
                                    gfx->overlayTexture));
    // A size that is not the texture's fails and writes nothing.
    EXPECT_FALSE(gfx->saveScreenshot(target.resolvedTexture, 10, 10, std::string(folder) + "/wrong.png", 0));
    EXPECT_NE(access((std::string(folder) + "/wrong.png").c_str(), F_OK), 0);

    int width = 0, height = 0;
    const std::vector<uint8_t> plain = readPng(plainPath, width, height);
    ASSERT_EQ(width, viewWidth);
    ASSERT_EQ(height, viewHeight);
    EXPECT_EQ(plain, view);
    const std::vector<uint8_t> overlaid = readPng(overlaidPath, width, height);
    ASSERT_EQ(overlaid.size(), view.size());
    for (int y = 0; y < viewHeight; ++y)
        for (int x = 0; x < viewWidth; ++x) {
            const bool covered = x >= 8 && x < 16 && y >= 4 && y < 12;
            const auto expected =
                covered ? std::array<uint8_t, 4>{0, 0, 255, 255} : pixelAt(view, viewWidth, x, y);
            ASSERT_EQ(pixelAt(overlaid, viewWidth, x, y), expected) << x << "," << y;
        }
    unlink(plainPath.c_str());
    unlink(overlaidPath.c_str());
    rmdir(folder);
}

TEST_F(GfxViewTest, HighlightedPhotoGetsAGoldBorder)
{
    // A 1 m photo 2 m ahead in a 256-pixel view spans x 74.7 .. 181.3; its border is 2.7 pixels wide.
    // A paper frame of width 2 is 2.6 pixels wide; the highlight wins over it.
    ASSERT_TRUE(gfx->ensureViewTarget(target, 256, 256));
    gfx->uploadInstances(std::vector<Inst>{photoAt(0, 0, {0, 0, -2})});
    FrameDraw request;
    request.instanceCount = 1;
    struct Case
    {
        float hi;
        float paperFrame;
        std::array<int, 4> edge;
    };
    for (const Case c :
         {Case{0, 0, {201, 161, 91, 255}}, Case{-1, 0, {255, 0, 0, 255}}, Case{1, 0, {255, 0, 0, 255}},
          Case{-1, 2, {233, 191, 178, 255}}, Case{0, 2, {201, 161, 91, 255}}}) {
        Frame frame = plainFrame();
        frame.Hi = c.hi;
        frame.PaperFrame = c.paperFrame;
        gfx->drawView(target, originCamera(256, 256), frame, request);
        const std::vector<uint8_t> pixels = readView(target);
        const auto edge = pixelAt(pixels, 256, 76, 110);
        EXPECT_TRUE(near(edge, c.edge, 8))
            << "Hi " << c.hi << ", frame " << c.paperFrame << ": " << describe(edge);
        EXPECT_TRUE(near(pixelAt(pixels, 256, 90, 110), {255, 0, 0, 255}, 8))
            << "Hi " << c.hi << ", frame " << c.paperFrame;
    }
}

TEST_F(GfxViewTest, SoftEdgesFeatherTheRimButNeverTheHighlight)
{
    // The 1 m photo 2 m ahead of the 256-pixel view spans x 74.7 .. 181.3 when hard. Soft edges of
    // 0.3 spill it by 0.105 m a side (x 63.5 .. 192.5) and fade it across the outer 0.21 m; the gold
    // highlight border, the outer 2.5 % of what is drawn, stays opaque.
    ASSERT_TRUE(gfx->ensureViewTarget(target, 256, 256));
    gfx->uploadInstances(std::vector<Inst>{photoAt(0, 0, {0, 0, -2})});
    enum Look
    {
        water,
        red,
        between,
        gold
    };
    struct Case
    {
        const char* name;
        bool soft;
        int32_t mode;
        float hi;
        int column;
        Look look;
        float edgePass;
    };
    const Case cases[] = {
        {"hard, outside", false, 0, -1, 70, water, 0},
        {"hard, inside", false, 0, -1, 77, red, 0},
        {"soft, spilled rim", true, 0, -1, 70, between, 2},
        {"soft, middle", true, 0, -1, 100, red, 2},
        {"soft ghost, spilled rim", true, 1, -1, 70, between, 3},
        {"soft, highlight border", true, 0, 0, 64, gold, 2},
        {"soft, inside the highlight border", true, 0, 0, 70, between, 2},
    };
    for (const Case& c : cases) {
        FrameDraw request;
        request.instanceCount = 1;
        request.softEdges = c.soft;
        request.blendMode = c.mode;
        Frame frame = plainFrame();
        frame.SoftEdge = c.soft ? 0.3f : 0.0f;
        frame.Blend = static_cast<float>(c.mode);
        frame.Hi = c.hi;
        gfx->drawView(target, originCamera(256, 256), frame, request);
        const auto p = pixelAt(readView(target), 256, c.column, 110);
        EXPECT_EQ(frame.EdgePass, c.edgePass) << c.name;
        switch (c.look) {
        case water:
            EXPECT_TRUE(near(p, {10, 15, 20, 255}, 0)) << c.name << ": " << describe(p);
            break;
        case red:
            EXPECT_TRUE(near(p, {255, 0, 0, 255}, 8)) << c.name << ": " << describe(p);
            break;
        case gold:
            EXPECT_TRUE(near(p, {201, 161, 91, 255}, 8)) << c.name << ": " << describe(p);
            break;
        case between:
            EXPECT_TRUE(p[0] > 40 && p[0] < 215 && p[1] < 20) << c.name << ": " << describe(p);
            break;
        }
    }
}

TEST_F(GfxViewTest, ComfortVignetteFollowsTheEyesOwnProjection)
{
    // An eye whose view reaches from a tangent of 0.2 left to 1.0 right: with full vignette the
    // dimming starts at a tangent of 0.4 and is complete at 0.85, so only the right side goes black.
    CameraView eye = originCamera(viewWidth, viewHeight);
    const float left = -0.2f, right = 1.0f;
    eye.Proj.m[0][0] = 2 / (right - left);
    eye.Proj.m[0][2] = (right + left) / (right - left);
    eye.Proj.m[1][1] = 2 / 0.6f;
    struct Case
    {
        float vignette, fade;
        std::array<int, 4> leftEdge, middle, rightEdge;
    };
    const std::array<int, 4> background = {10, 15, 20, 255}, black = {0, 0, 0, 255};
    const Case cases[] = {
        {1, 0, background, background, black},
        {0, 1, black, black, black},
        {0.0005f, 0.0005f, background, background, background},
    };
    for (const Case& c : cases) {
        Frame frame = plainFrame();
        frame.Vignette = c.vignette;
        frame.Fade = c.fade;
        gfx->drawView(target, eye, frame, FrameDraw{});
        const std::vector<uint8_t> pixels = readView(target);
        const int row = viewHeight / 2;
        EXPECT_TRUE(near(pixelAt(pixels, viewWidth, 0, row), c.leftEdge, 1)) << c.vignette << "/" << c.fade;
        EXPECT_TRUE(near(pixelAt(pixels, viewWidth, viewWidth / 2, row), c.middle, 1))
            << c.vignette << "/" << c.fade;
        EXPECT_TRUE(near(pixelAt(pixels, viewWidth, viewWidth - 1, row), c.rightEdge, 1))
            << c.vignette << "/" << c.fade;
    }
}

TEST_F(GfxViewTest, DetailImageFadesInOverItsThumbnail)
{
    // Slot 21 (page 1, column 1, row 1) shows cell 0 from clock 10: yellow over magenta replaces
    // the thumbnail's red over green once 0.35 s have passed.
    gfx->uploadDetail(21, twoColourTile({255, 255, 0}, {255, 0, 255}, 1024));
    gfx->generateMips();
    gfx->uploadInstances(std::vector<Inst>{photoAt(0, 0, {0, 0, -2})});
    FrameDraw request;
    request.instanceCount = 1;
    struct Case
    {
        float clock;
        std::array<int, 4> top, bottom;
    };
    const Case cases[] = {
        {10.0f, {255, 0, 0, 255}, {0, 255, 0, 255}},
        {10.175f, {255, 128, 0, 255}, {128, 128, 128, 255}},
        {11.0f, {255, 255, 0, 255}, {255, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        Frame frame = plainFrame();
        frame.HDTile[5].y = 0;
        frame.HDTime[5].y = 10;
        frame.Clock = c.clock;
        const std::vector<uint8_t> pixels = draw({}, request, frame);
        EXPECT_TRUE(near(pixelAt(pixels, viewWidth, 32, 18), c.top, 10))
            << c.clock << ": " << describe(pixelAt(pixels, viewWidth, 32, 18));
        EXPECT_TRUE(near(pixelAt(pixels, viewWidth, 32, 30), c.bottom, 10))
            << c.clock << ": " << describe(pixelAt(pixels, viewWidth, 32, 30));
    }
}

TEST_F(GfxViewTest, PhotoPlacementFollowsBlendWrapAndFacing)
{
    // A 0.3 m blue photo 3 m ahead, where the 64-column view is 4.8 m wide: x metres lands at
    // column 32 + x / 2.4 x 32. The centre of its blue columns along the middle row says where it is.
    struct Case
    {
        const char* name;
        float fromX, toX, phase;
        bool wrap;
        Float4 normal;
        float facing;
        float column; // -1: nothing drawn
    };
    const Case cases[] = {
        // Mix 0.5 with stagger 0.6: phase 0 is at t = 0.896 of its way, phase 1 at t = 0.104.
        {"early item", -1, 1, 0.0f, false, {0, 0, 1, 0}, 0, 32 + 0.792f / 2.4f * 32},
        {"late item", -1, 1, 1.0f, false, {0, 0, 1, 0}, 0, 32 - 0.792f / 2.4f * 32},
        // 10.5 m out in a 10 m wrap box comes back at 0.5 m.
        {"wrapped", 10.5f, 10.5f, 0.0f, true, {0, 0, 1, 0}, 0, 32 + 0.5f / 2.4f * 32},
        // Facing the camera whatever its normal, or edge-on when it keeps the layout's orientation.
        {"facing camera", 0, 0, 0.0f, false, {1, 0, 0, 0}, 0, 32},
        {"edge-on", 0, 0, 0.0f, false, {1, 0, 0, 0}, 1, -1},
    };
    FrameDraw request;
    request.instanceCount = 1;
    for (const Case& c : cases) {
        Inst inst = photoAt(0, 1, {c.fromX, 0, -3});
        inst.to.x = c.toX;
        inst.tile.z = c.phase;
        inst.nfrom = inst.nto = c.normal;
        Frame frame = plainFrame();
        frame.Mix = c.wrap ? 1.0f : 0.5f;
        frame.Stagger = 0.6f;
        frame.Size = 0.3f;
        frame.Facing = c.facing;
        frame.WrapOn = c.wrap ? 1.0f : 0.0f;
        frame.Wrap = {10, 10, 10};
        const std::vector<uint8_t> pixels = draw({inst}, request, frame);
        float sum = 0, count = 0;
        for (int x = 0; x < viewWidth; ++x)
            if (pixelAt(pixels, viewWidth, x, viewHeight / 2)[2] > 128) {
                sum += static_cast<float>(x) + 0.5f;
                count += 1;
            }
        if (c.column < 0) {
            EXPECT_EQ(count, 0) << c.name;
            continue;
        }
        ASSERT_GT(count, 0) << c.name;
        EXPECT_NEAR(sum / count, c.column, 1.0f) << c.name;
    }
}

TEST_F(GfxViewTest, MembraneBubbleDarkensTheStretchedSheet)
{
    // A 0.2 m blue photo 0.4 m ahead. A bubble of depth 1 and radius 4 pushes it out to 1.21 m along
    // its line of sight and stretches it by 0.81, so the thinned sheet darkens it; a bubble smaller
    // than its distance leaves it alone.
    struct Case
    {
        const char* name;
        float mem, memR;
        std::array<int, 4> centre;
    };
    const Case cases[] = {
        {"no bubble", 0, 0, {0, 0, 255, 255}},
        {"inside the bubble", 1, 4, {8, 12, 136, 255}},
        {"beyond the bubble", 1, 0.3f, {0, 0, 255, 255}},
    };
    FrameDraw request;
    request.instanceCount = 1;
    for (const Case& c : cases) {
        Frame frame = plainFrame();
        frame.Size = 0.2f;
        frame.Mem = c.mem;
        frame.MemR = c.memR;
        const auto centre = pixelAt(draw({photoAt(0, 1, {0, 0, -0.4f})}, request, frame), viewWidth, 32, 24);
        EXPECT_TRUE(near(centre, c.centre, 3)) << c.name << ": " << describe(centre);
    }
}

TEST_F(GfxViewTest, PopRippleLightsItsCrestForSixSeconds)
{
    // A 0.5 m blue photo 2 m ahead, a tenth of a wave-turn (pi / 10 m) from where the sheet popped:
    // just popped, the crest is on it at 0.897 of the amplitude and catches the light; before the
    // pop and six seconds after it, nothing shows.
    struct Case
    {
        const char* name;
        float popAmp, clock;
        std::array<int, 4> centre;
    };
    const Case cases[] = {
        {"just popped", 0.2f, 10, {25, 29, 255, 255}},
        {"no pop", 0, 10, {0, 0, 255, 255}},
        {"before the pop", 0.2f, 9.9f, {0, 0, 255, 255}},
        {"six seconds on", 0.2f, 16, {0, 0, 255, 255}},
    };
    FrameDraw request;
    request.instanceCount = 1;
    for (const Case& c : cases) {
        Frame frame = plainFrame();
        frame.Size = 0.5f;
        frame.PopPos = {0.31415927f, 0, -2};
        frame.PopAmp = c.popAmp;
        frame.PopT = 10;
        frame.Clock = c.clock;
        const auto centre = pixelAt(draw({photoAt(0, 1, {0, 0, -2})}, request, frame), viewWidth, 32, 24);
        EXPECT_TRUE(near(centre, c.centre, 3)) << c.name << ": " << describe(centre);
    }
}

TEST_F(GfxViewTest, TiledPhotosCropToCoverTheirCell)
{
    // A photo whose top quarter is red and the rest green, 2 m ahead in a 1 m cell (or free at 1 m
    // square). A tall photo in a square cell shows only the middle half of its height, so the red
    // leaves the cell; a wide one keeps its full height.
    Image tile = twoColourTile({0, 255, 0}, {0, 255, 0});
    for (size_t i = 0; i < 64 * 256; ++i) {
        tile.pixels[i * 4] = 255;
        tile.pixels[i * 4 + 1] = 0;
    }
    gfx->uploadThumb(3, tile, {});
    gfx->generateMips();
    struct Case
    {
        const char* name;
        float cellSize; // 0: free-floating
        float aspect;
        std::array<int, 4> nearTop;
    };
    const Case cases[] = {
        {"free", 0, 1, {255, 0, 0, 255}},
        {"tiled, same shape", 1, 1, {255, 0, 0, 255}},
        {"tiled, tall", 1, 0.5f, {0, 255, 0, 255}},
        {"tiled, wide", 1, 2, {255, 0, 0, 255}},
    };
    FrameDraw request;
    request.instanceCount = 1;
    for (const Case& c : cases) {
        Inst inst = photoAt(0, 3, {0, 0, -2});
        inst.nfrom.w = inst.nto.w = c.cellSize;
        inst.tile.y = c.aspect;
        // The 1 m photo spans rows 14 .. 34; row 16 is an eighth of the way down.
        const auto top = pixelAt(draw({inst}, request), viewWidth, 32, 16);
        EXPECT_TRUE(near(top, c.nearTop, 8)) << c.name << ": " << describe(top);
    }
}

TEST_F(GfxViewTest, PerViewFieldsComeFromTheCamera)
{
    struct Case
    {
        int height;
        float pixAngle;
    };
    for (const Case c : {Case{1000, 0.002f}, Case{0, 2.0f}}) {
        CameraView view = originCamera(viewWidth, viewHeight);
        // A view turned a quarter about +y: its right is -z and its up stays +y.
        view.View.m[0][0] = 0;
        view.View.m[0][2] = -1;
        view.View.m[2][0] = 1;
        view.View.m[2][2] = 0;
        view.Proj.m[1][1] = 1;
        view.height = c.height;
        Frame frame = plainFrame();
        gfx->drawView(target, view, frame, FrameDraw{});
        EXPECT_FLOAT_EQ(frame.PixAngle, c.pixAngle) << c.height;
        EXPECT_EQ(frame.CamR.x, 0.0f);
        EXPECT_EQ(frame.CamR.z, -1.0f);
        EXPECT_EQ(frame.CamU.y, 1.0f);
        EXPECT_EQ(frame.View.m[2][0], 1.0f);
        EXPECT_EQ(frame.Proj.m[1][1], 1.0f);
    }
}

TEST_F(GfxViewTest, MotesOnlyBrightenTheWater)
{
    FrameDraw request;
    request.motes = true;
    const std::vector<uint8_t> pixels = draw({}, request);
    int brighter = 0;
    for (int y = 0; y < viewHeight; ++y)
        for (int x = 0; x < viewWidth; ++x) {
            const auto p = pixelAt(pixels, viewWidth, x, y);
            ASSERT_TRUE(p[0] >= 10 && p[1] >= 15 && p[2] >= 20) << x << "," << y << ": " << describe(p);
            if (p[0] >= 15) ++brighter;
        }
    EXPECT_GT(brighter, 0);
}
