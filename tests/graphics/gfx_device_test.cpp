// Renderer creation and the GpuSink uploads on a headless device: fixed objects, a failing shader,
// atlas growth, detail slots, the ignored uploads and the instance buffer.
#include "graphics/gfx_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "layouts/layout_generator.h"

namespace {
// The level-0 pixels of one cell-sized square of a texture array slice.
std::vector<uint8_t> readSquare(GLuint texture, int page, int x, int y, int size)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureSubImage(texture, 0, x, y, page, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         static_cast<GLsizei>(pixels.size()), pixels.data());
    return pixels;
}

bool allPixels(const std::vector<uint8_t>& pixels, std::array<uint8_t, 4> colour)
{
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (!std::equal(colour.begin(), colour.end(), pixels.begin() + static_cast<std::ptrdiff_t>(i)))
            return false;
    return true;
}

const std::array<uint8_t, 4> background = {10, 15, 20, 255};
} // namespace

TEST_F(GfxTest, CreatedDeviceHoldsEveryFixedObject)
{
    EXPECT_FALSE(gfx->adapterName.empty());
    // A driver that reports device identities gives one for the adapter in use.
    if (epoxy_has_gl_extension("GL_EXT_memory_object")) {
        EXPECT_TRUE(gfx->adapterLuid.known);
    }
    EXPECT_TRUE(gfx->multisampleCount == 4 || gfx->multisampleCount == 1);
    EXPECT_GE(gfx->atlasPages, 1);
    EXPECT_EQ(gfx->atlasMipLevels, 13);
    EXPECT_EQ(gfx->detailMipLevels, 13);
    EXPECT_EQ(gfx->quadIndexCounts[0], 384);
    EXPECT_EQ(gfx->quadIndexCounts[1], 54);
    for (GLuint program : {gfx->swarmProgram, gfx->backProgram, gfx->moteProgram, gfx->lineProgram,
                           gfx->blitProgram, gfx->panelProgram, gfx->overlayProgram})
        EXPECT_NE(program, 0u);
    GLint bytes = 0;
    glGetNamedBufferParameteriv(gfx->frameBuffer, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 592);
    glGetNamedBufferParameteriv(gfx->instanceBuffer, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 1600000);
    EXPECT_FALSE(gfx->wantsMipLevels());
}

TEST_F(GfxTest, FailingMotePixelProgramStopsCreationWithTheCompilerText)
{
    Gfx broken;
    const std::string marker = "#ifdef ENTRY_MotePS\n";
    const size_t at = broken.shaderSource.find(marker);
    ASSERT_NE(at, std::string::npos);
    broken.shaderSource.insert(at + marker.size(), "this is not a shader;\n");
    std::string error;
    EXPECT_FALSE(broken.createDevice(nullptr, error));
    const std::string prefix = "Shader MotePS failed: ";
    ASSERT_GT(error.size(), prefix.size()) << error;
    EXPECT_EQ(error.substr(0, prefix.size()), prefix);
    EXPECT_EQ(error.find("unknown error"), std::string::npos);
    // The pairs before the motes exist; nothing after them was made.
    EXPECT_NE(broken.swarmProgram, 0u);
    EXPECT_NE(broken.backProgram, 0u);
    EXPECT_NE(broken.moteVS, 0u);
    EXPECT_EQ(broken.moteProgram, 0u);
    EXPECT_EQ(broken.lineProgram, 0u);
    EXPECT_EQ(broken.frameBuffer, 0u);
    EXPECT_EQ(broken.atlas, 0u);
    broken.releaseAll();
    ASSERT_TRUE(eglMakeCurrent(gfx->device, EGL_NO_SURFACE, EGL_NO_SURFACE, gfx->context));
}

TEST_F(GfxTest, AtlasGrowthKeepsCellsAndClearsTheNewPage)
{
    const Image red = twoColourTile({255, 0, 0}, {255, 0, 0});
    const Image blue = twoColourTile({0, 0, 255}, {0, 0, 255});
    gfx->uploadThumb(0, red, {});
    // Cell 300 is on page 1: the upload itself grows the atlas to two pages.
    gfx->uploadThumb(300, blue, {});
    ASSERT_GE(gfx->atlasPages, 2);
    gfx->ensureAtlasPages(3);
    ASSERT_EQ(gfx->atlasPages, 3);
    EXPECT_TRUE(gfx->atlasDirty);
    EXPECT_TRUE(allPixels(readSquare(gfx->atlas, 0, 0, 0, 256), {255, 0, 0, 255}));
    EXPECT_TRUE(allPixels(readSquare(gfx->atlas, 1, 3072, 512, 256), {0, 0, 255, 255}));
    EXPECT_TRUE(allPixels(readSquare(gfx->atlas, 2, 0, 0, 256), background));
    EXPECT_TRUE(allPixels(readSquare(gfx->atlas, 2, 3840, 3840, 256), background));

    // The atlas never shrinks: 0 and negative counts make sure of one page.
    for (int pages : {0, -4, 1}) {
        gfx->ensureAtlasPages(pages);
        EXPECT_EQ(gfx->atlasPages, 3) << pages;
    }
}

TEST_F(GfxTest, MisfitUploadsAreIgnored)
{
    gfx->generateMips();
    ASSERT_FALSE(gfx->atlasDirty);
    ASSERT_FALSE(gfx->detailDirty);
    const Image small = twoColourTile({1, 2, 3}, {1, 2, 3}, 244);
    const Image thumb = twoColourTile({1, 2, 3}, {1, 2, 3});
    gfx->uploadThumb(5, small, {});
    gfx->uploadThumb(8192, thumb, {});
    gfx->uploadThumb(-1, thumb, {});
    gfx->uploadDetail(3, thumb);
    gfx->uploadDetail(32, twoColourTile({1, 2, 3}, {1, 2, 3}, 1024));
    gfx->uploadDetail(-1, twoColourTile({1, 2, 3}, {1, 2, 3}, 1024));
    EXPECT_FALSE(gfx->atlasDirty);
    EXPECT_FALSE(gfx->detailDirty);
}

TEST_F(GfxTest, DetailSlotLandsInItsCell)
{
    gfx->uploadDetail(21, twoColourTile({0, 255, 0}, {255, 0, 255}, 1024));
    EXPECT_TRUE(gfx->detailDirty);
    std::vector<uint8_t> top = readSquare(gfx->detail, 1, 1024, 1024, 512);
    EXPECT_TRUE(allPixels(top, {0, 255, 0, 255}));
    std::vector<uint8_t> bottom = readSquare(gfx->detail, 1, 1024, 1536, 512);
    EXPECT_TRUE(allPixels(bottom, {255, 0, 255, 255}));
    // Slot 5 is the same cell on page 0, still untouched.
    EXPECT_TRUE(allPixels(readSquare(gfx->detail, 0, 1024, 1024, 64), background));
    gfx->generateMips();
    EXPECT_FALSE(gfx->detailDirty);
}

TEST_F(GfxTest, InstanceUploadKeepsTheFirstTwentyThousand)
{
    std::vector<Inst> records(25000);
    for (size_t i = 0; i < records.size(); ++i)
        records[i].tile.x = static_cast<float>(i);
    gfx->uploadInstances(records);
    Inst last;
    glGetNamedBufferSubData(gfx->instanceBuffer, 19999 * 80, sizeof last, &last);
    EXPECT_EQ(last.tile.x, 19999.0f);

    // No records change nothing.
    gfx->uploadInstances({});
    glGetNamedBufferSubData(gfx->instanceBuffer, 19999 * 80, sizeof last, &last);
    EXPECT_EQ(last.tile.x, 19999.0f);
}

TEST_F(GfxTest, EnclosureReplacesTheSkinMesh)
{
    struct Case
    {
        Enclosure enclosure;
        int32_t indices;
    };
    for (const Case& c : {Case{{1, 5, 0, 0}, 104640}, Case{{3, 0, 0, 4}, 82944}, Case{{0, 0, 0, 0}, 0}}) {
        gfx->setEnclosure(c.enclosure);
        EXPECT_EQ(gfx->skinIndexCount, c.indices) << c.enclosure.kind;
        EXPECT_EQ(gfx->skinIndices != 0, c.indices > 0) << c.enclosure.kind;
    }
}

// The log opens once per process, so the refusal runs in a child with a log folder of its own. A
// driver that accepts 24 pages of 4096 x 4096 (llvmpipe refuses a texture above about 2 GiB) has
// nothing to refuse, and the child only checks that the growth happened.
TEST(GfxAtlasLimit, RefusedGrowthIsRememberedAndLoggedOnce)
{
    if (!eglDeviceExists()) NUVRA_SKIP_UNLESS_FULL_RUN("no EGL device on this machine");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            char folder[] = "/tmp/nuvra-gfx-log-XXXXXX";
            if (!mkdtemp(folder)) std::_Exit(10);
            setenv("XDG_DATA_HOME", folder, 1);
            int code = 0;
            {
                Gfx gfx;
                std::string error;
                if (!gfx.createDevice(nullptr, error)) std::_Exit(11);
                gfx.ensureAtlasPages(24);
                if (gfx.atlasPages != 24) {
                    code = gfx.atlasPages == 1 && gfx.atlasFailedPages == 24 ? 0 : 12;
                    gfx.ensureAtlasPages(32);
                    if (gfx.atlasPages != 1 || gfx.atlasFailedPages != 24) code = 13;
                    gfx.ensureAtlasPages(2);
                    if (gfx.atlasPages != 2) code = 14;
                    std::ifstream log(std::string(folder) + "/Nuvra/nuvra.log");
                    int found = 0;
                    for (std::string line; std::getline(log, line);)
                        if (line.find(
                                "Graphics: couldn't make room for 6144 photos (24 atlas pages); showing the "
                                "first 256") != std::string::npos)
                            ++found;
                    if (found != 1) code = 15;
                }
            }
            std::filesystem::remove_all(folder);
            std::exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}
