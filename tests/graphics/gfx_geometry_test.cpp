// Renderer arithmetic that needs no GPU: the mote field, atlas and detail addressing, the photo
// quad and skin meshes, the ray ribbons and the window blit's crop.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/gfx.h"
#include "layouts/layout_generator.h"

TEST(GfxMotes, FirstPositionsComeFromTheSeededTwister)
{
    const std::vector<float> motes = motePositionList();
    ASSERT_EQ(motes.size(), 7500u);
    // mt19937(12345) starts 3992670690, 3823185381, 1358822685: each (g >> 8) / 2^24 x 40 - 20.
    const uint32_t first[3] = {3992670690u, 3823185381u, 1358822685u};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(motes[i], static_cast<float>(first[i] >> 8) / 16777216.0f * 40.0f - 20.0f);
    EXPECT_NEAR(motes[0], 17.18f, 0.01f);
    EXPECT_NEAR(motes[1], 15.61f, 0.01f);
    EXPECT_NEAR(motes[2], -7.34f, 0.01f);
    for (float coordinate : motes) {
        EXPECT_GE(coordinate, -20.0f);
        EXPECT_LT(coordinate, 20.0f);
    }
    EXPECT_EQ(motePositionList(), motes);
}

TEST(GfxAddressing, AtlasCellsAndDetailSlots)
{
    struct Case
    {
        bool detail;
        int32_t index;
        TexturePlace place;
    };
    const Case cases[] = {
        {false, 0, {0, 0, 0}},           {false, 15, {0, 3840, 0}},   {false, 16, {0, 0, 256}},
        {false, 255, {0, 3840, 3840}},   {false, 256, {1, 0, 0}},     {false, 300, {1, 3072, 512}},
        {false, 8191, {31, 3840, 3840}}, {true, 0, {0, 0, 0}},        {true, 5, {0, 1024, 1024}},
        {true, 21, {1, 1024, 1024}},     {true, 31, {1, 3072, 3072}},
    };
    for (const Case& c : cases) {
        const TexturePlace place = c.detail ? detailSlotPlace(c.index) : atlasCellPlace(c.index);
        EXPECT_EQ(place.page, c.place.page) << c.detail << " " << c.index;
        EXPECT_EQ(place.x, c.place.x) << c.detail << " " << c.index;
        EXPECT_EQ(place.y, c.place.y) << c.detail << " " << c.index;
    }
}

TEST(GfxMeshes, PhotoQuadsHaveTheirCountsCornersAndWinding)
{
    struct Case
    {
        int32_t n;
        size_t vertices;
        size_t indices;
    };
    for (const Case& c : {Case{8, 81, 384}, Case{3, 16, 54}}) {
        std::vector<float> vertices;
        std::vector<uint16_t> indices;
        buildQuadMesh(c.n, vertices, indices);
        ASSERT_EQ(vertices.size(), c.vertices * 4) << c.n;
        ASSERT_EQ(indices.size(), c.indices) << c.n;
        // Vertex 0 is the top-left corner with uv (0, 1); the last is the bottom-right with uv (1, 0).
        EXPECT_FLOAT_EQ(vertices[0], -0.5f);
        EXPECT_FLOAT_EQ(vertices[1], 0.5f);
        EXPECT_FLOAT_EQ(vertices[2], 0.0f);
        EXPECT_FLOAT_EQ(vertices[3], 1.0f);
        const float* last = &vertices[vertices.size() - 4];
        EXPECT_FLOAT_EQ(last[0], 0.5f);
        EXPECT_FLOAT_EQ(last[1], -0.5f);
        EXPECT_FLOAT_EQ(last[2], 1.0f);
        EXPECT_FLOAT_EQ(last[3], 0.0f);
        // Cell (0, 0): (a, b, a + 1) and (a + 1, b, b + 1) with a = 0, b = n + 1.
        const uint16_t b = static_cast<uint16_t>(c.n + 1);
        const std::vector<uint16_t> firstCell(indices.begin(), indices.begin() + 6);
        EXPECT_EQ(firstCell, (std::vector<uint16_t>{0, b, 1, 1, b, static_cast<uint16_t>(b + 1)}));
    }
}

TEST(GfxMeshes, SkinOfEachEnclosureKind)
{
    struct Case
    {
        Enclosure enclosure;
        size_t vertices;
        size_t indices;
        float first[3];
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, 0, {0, 0, 0}},          {{1, 5, 0, 0}, 17871, 104640, {0, 5, 0}},
        {{2, 4, 6, 0}, 18721, 110592, {0, 3, 4}}, {{3, 0, 0, 8}, 14406, 82944, {4, -4, 4}},
        {{7, 1, 1, 1}, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<float> vertices;
        std::vector<uint32_t> indices;
        buildSkinMesh(c.enclosure, vertices, indices);
        ASSERT_EQ(vertices.size(), c.vertices * 6) << c.enclosure.kind;
        ASSERT_EQ(indices.size(), c.indices) << c.enclosure.kind;
        if (c.vertices == 0) continue;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(vertices[k], c.first[k], 1e-5f) << c.enclosure.kind;
        for (uint32_t index : indices)
            ASSERT_LT(index, c.vertices) << c.enclosure.kind;
    }
    // The sphere's last ring is the bottom pole.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    buildSkinMesh(Enclosure{1, 5, 0, 0}, vertices, indices);
    EXPECT_NEAR(vertices[vertices.size() - 6], 0.0f, 1e-5f);
    EXPECT_NEAR(vertices[vertices.size() - 5], -5.0f, 1e-5f);
}

TEST(GfxRays, RibbonFacesTheCameraAndCollapsesWhenDegenerate)
{
    Ray ray;
    ray.from = {0, 0, -1};
    ray.to = {0, 0, -5};
    ray.width = 0.004f;
    ray.colour = {0.8f, 0.6f, 0.4f, 0.8f};
    std::vector<float> out;
    appendRayRibbon(ray, Float3{0, 1, -1}, out);
    ASSERT_EQ(out.size(), 42u);
    // dir (0, 0, -1) x toCam (0, 1, 0) = (1, 0, 0): the ribbon spreads 2 mm to each side along x.
    EXPECT_NEAR(out[0], -0.002f, 1e-7f);
    EXPECT_NEAR(out[7], 0.002f, 1e-7f);
    EXPECT_FLOAT_EQ(out[3 + 3], 0.8f);

    // A ray from the camera's own position, or of zero length, has no width.
    for (const Float3 camera : {Float3{0, 0, -1}, Float3{3, 3, 3}}) {
        Ray flat = ray;
        if (camera.x == 3) flat.to = flat.from;
        out.clear();
        appendRayRibbon(flat, camera, out);
        ASSERT_EQ(out.size(), 42u);
        for (size_t v = 0; v < 6; ++v)
            EXPECT_FLOAT_EQ(out[v * 7], 0.0f);
    }

    // Three rays make 18 vertices.
    out.clear();
    for (int i = 0; i < 3; ++i)
        appendRayRibbon(ray, Float3{0, 1, 0}, out);
    EXPECT_EQ(out.size(), 18u * 7u);
}

TEST(GfxBlit, CropFillsTheWindowCentred)
{
    struct Case
    {
        int width, height, windowWidth, windowHeight;
        float uv[4];
    };
    const Case cases[] = {
        {2000, 1000, 1000, 1000, {0.25f, 0, 0.5f, 1}},
        {1000, 2000, 1000, 1000, {0, 0.25f, 1, 0.5f}},
        {640, 360, 1280, 720, {0, 0, 1, 1}},
        {100, 0, 100, 100, {0.495f, 0, 0.01f, 1}},
    };
    for (const Case& c : cases) {
        float uv[4];
        blitCrop(c.width, c.height, c.windowWidth, c.windowHeight, uv);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(uv[k], c.uv[k], 1e-6f) << c.width << "x" << c.height << " " << k;
    }
}
