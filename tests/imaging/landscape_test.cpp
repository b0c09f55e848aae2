// Sample landscapes: palettes and aspects by seed, the painter's pinned output, its raster
// operations, and the resizer.
#include "foundation/hash.h"
#include "imaging/float_canvas.h"
#include "imaging/image_resize.h"
#include "imaging/landscape.h"
#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"
#include "imaging/thumbnails.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace {

uint64_t hashOf(const Image& image)
{
    return fnv1a64(std::string_view(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size()));
}

Image gradientPicture(int32_t width, int32_t height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = uint8_t(x % 256);
            p[1] = uint8_t(y % 256);
            p[2] = 7;
            p[3] = 255;
        }
    return image;
}

const uint8_t* pixel(const Image& image, int32_t x, int32_t y)
{
    return &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
}

} // namespace

TEST(Landscape, PalettesAsTabled)
{
    const auto& palettes = landscapePalettes();
    ASSERT_EQ(palettes.size(), 12u);
    const char* names[] = {"Salt flat", "Ridge line", "Fjord",  "Dune sea", "Monsoon coast", "Mesa",
                           "Steppe",    "Crater rim", "Harbor", "Aurora",   "Pines",         "Glacier"};
    const bool water[] = {true, false, true, false, true, false, false, false, true, true, false, true};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(palettes[i].name, names[i]);
        EXPECT_EQ(palettes[i].hasWater, water[i]) << names[i];
        EXPECT_EQ(palettes[i].buildings, i == 8) << names[i];
        if (!water[i]) {
            EXPECT_EQ(palettes[i].waterRed + palettes[i].waterGreen + palettes[i].waterBlue, 0);
        }
    }
    EXPECT_EQ(palettes[9].skyStops, (std::vector<std::string>{"#03060C", "#081620", "#11303A"}));
    EXPECT_EQ(palettes[1].ridgeColours.size(), 4u);
    EXPECT_TRUE(palettes[2].lightColour.empty());
}

TEST(Landscape, EverySeedPicksATabledPaletteAndAspect)
{
    bool paletteSeen[12] = {};
    for (int32_t seed = 1; seed <= 256; ++seed) {
        LandscapeInfo info = landscapeInfo(seed);
        ASSERT_GE(info.paletteIndex, 0);
        ASSERT_LT(info.paletteIndex, 12);
        paletteSeen[info.paletteIndex] = true;
        EXPECT_EQ(info.name, landscapePalettes()[std::size_t(info.paletteIndex)].name);
        EXPECT_NE(std::find(landscapeAspects.begin(), landscapeAspects.end(), info.aspect),
                  landscapeAspects.end());
        LandscapeInfo again = landscapeInfo(seed);
        EXPECT_EQ(again.paletteIndex, info.paletteIndex);
        EXPECT_EQ(again.aspect, info.aspect);
    }
    for (bool seen : paletteSeen)
        EXPECT_TRUE(seen);
}

TEST(Landscape, PaintingIsPinnedPerSeed)
{
    // Pinned from this implementation (after looking at the pictures, and after comparing them with a
    // separate straightforward double-precision rendering of the same rules, which agreed within one
    // step per channel) so any change to the painter's arithmetic shows up. The seeds paint Salt flat, Ridge
    // line, Dune sea, Mesa, Crater rim, Harbor, Aurora and Pines: water, stars, aurora, buildings, sun or
    // moon and each ridge shape.
    struct Case
    {
        int32_t seed;
        uint64_t hash;
    };
    const Case cases[] = {
        {4, 0x9be7bf7ed25e3484},  {18, 0x45adf87058647804}, {5, 0xe7aef051946e829e}, {25, 0xd8b6346ce9af7240},
        {30, 0x4d2480baaf41a89e}, {17, 0x3dc0680a75882ce8}, {3, 0xfb21637c4e0b6368}, {11, 0x4490aaf0e01daa45},
    };
    for (const Case& c : cases) {
        Image image = paintLandscape(c.seed, 96, 64);
        ASSERT_EQ(image.width, 96);
        ASSERT_EQ(image.height, 64);
        EXPECT_EQ(hashOf(image), c.hash) << "seed " << c.seed << " palette " << landscapeInfo(c.seed).name
                                         << " hash 0x" << std::hex << hashOf(image);
        EXPECT_EQ(hashOf(paintLandscape(c.seed, 96, 64)), hashOf(image));
        for (std::size_t i = 3; i < image.pixels.size(); i += 4)
            ASSERT_EQ(image.pixels[i], 255);
    }
}

TEST(Landscape, SamplesAtAnAspectKeepTheLongerSide)
{
    struct Case
    {
        float aspect;
        int32_t longSide, width, height;
    };
    const Case cases[] = {{0.75f, 976, 732, 976}, {1.33f, 976, 976, 734}, {1.0f, 256, 256, 256},
                          {0.67f, 256, 172, 256}, {0.0f, 976, 0, 0},      {std::nanf(""), 976, 0, 0}};
    for (const Case& c : cases) {
        Image image = paintSampleAtAspect(5, c.aspect, c.longSide);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
    }
    EXPECT_TRUE(paintLandscape(1, 0, 10).pixels.empty());
}

TEST(Landscape, SampleJobPaintsTheLongerSideAt256AndReducesToTheThumbnail)
{
    PhotoLoader loader(1);
    bool tallSeen = false, wideSeen = false;
    for (int32_t index = 0; index < 8; ++index) {
        PhotoLoader::runSampleJob(SampleJob{&loader, loader.generation.load(), index});
        std::vector<ThumbnailResult> results = loader.takeThumbnails(1);
        ASSERT_EQ(results.size(), 1u);
        LandscapeInfo info = landscapeInfo(index + 1);
        int32_t width = 256, height = 256;
        if (info.aspect < 1.0f)
            width = int32_t(std::floor(256.0f * info.aspect + 0.5f));
        else
            height = int32_t(std::floor(256.0f / info.aspect + 0.5f));
        tallSeen = tallSeen || width < height;
        wideSeen = wideSeen || width > height;
        Image expected = makeTile(
            resizeImage(paintLandscape(index + 1, width, height), thumbPictureSize, thumbPictureSize),
            thumbTileSize, (thumbTileSize - thumbPictureSize) / 2);
        EXPECT_EQ(results[0].index, index);
        EXPECT_EQ(hashOf(results[0].tile), hashOf(expected)) << index << ": " << width << " x " << height;
    }
    EXPECT_TRUE(tallSeen);
    EXPECT_TRUE(wideSeen);
}

TEST(FloatCanvasTest, HexColoursReadPairsInEitherCase)
{
    EXPECT_EQ(parseHexColour("#FF8000"), (FloatColour{1.0f, 128 / 255.0f, 0.0f}));
    EXPECT_EQ(parseHexColour("#27314f"), (FloatColour{0x27 / 255.0f, 0x31 / 255.0f, 0x4F / 255.0f}));
    EXPECT_EQ(parseHexColour("#zz"), (FloatColour{0.0f, 0.0f, 0.0f}));
}

TEST(FloatCanvasTest, RampsHoldTheirEndsAndInterpolateBetween)
{
    ColourRamp ramp;
    ramp.stops = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    struct Case
    {
        float t;
        FloatColour colour;
        float alpha;
    };
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, 0.0f},        {0.0f, {0, 0, 0}, 0.0f}, {0.25f, {0.5f, 0.25f, 0}, 0.5f},
        {0.75f, {1, 0.75f, 0.5f}, 1.0f}, {1.0f, {1, 1, 1}, 1.0f}, {3.0f, {1, 1, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        FloatColour colour;
        float alpha = -1.0f;
        ramp.sample(c.t, colour, alpha);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(colour[std::size_t(k)], c.colour[std::size_t(k)]) << c.t;
        EXPECT_FLOAT_EQ(alpha, c.alpha) << c.t;
    }
}

TEST(FloatCanvasTest, RectanglesCoverPartialPixels)
{
    FloatCanvas canvas(4, 2);
    canvas.fillRect(0.5f, 0.25f, 2.0f, 1.0f, {1.0f, 1.0f, 1.0f}, 1.0f);
    EXPECT_FLOAT_EQ(canvas.at(0, 0)[0], 0.375f); // half a column, three quarters of a row
    EXPECT_FLOAT_EQ(canvas.at(1, 0)[0], 0.75f);
    EXPECT_FLOAT_EQ(canvas.at(2, 0)[0], 0.375f);
    EXPECT_FLOAT_EQ(canvas.at(1, 1)[0], 0.25f);
    EXPECT_FLOAT_EQ(canvas.at(3, 0)[0], 0.0f);
    canvas.fillRect(-5.0f, -5.0f, 100.0f, 100.0f, {0.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_FLOAT_EQ(canvas.at(1, 0)[0], 0.375f);
}

TEST(FloatCanvasTest, RadialGradientsFollowTheDistance)
{
    ColourRamp ramp;
    ramp.stops = {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    FloatCanvas canvas(8, 8);
    canvas.fillRadialGradient(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, ramp, false);
    // The centre of pixel (3, 4) is sqrt(3.5^2 + 4.5^2) = 5.70088 from the origin.
    EXPECT_NEAR(canvas.at(3, 4)[0], 0.570088f, 1e-5f);
    // Screen blending brightens: 0.5 over 0.5 gives 0.75.
    FloatCanvas grey(1, 1);
    grey.pixels = {0.5f, 0.5f, 0.5f};
    ColourRamp half;
    half.stops = {{0.0f, 0.5f, 0.5f, 0.5f, 1.0f}};
    grey.fillRadialGradient(0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 4.0f, half, true);
    EXPECT_FLOAT_EQ(grey.pixels[0], 0.75f);
}

TEST(ResizeImage, ShrinkingAveragesBoxes)
{
    Image source = gradientPicture(256, 171);
    Image out = resizeImage(source, 244, 244);
    ASSERT_EQ(out.width, 244);
    ASSERT_EQ(out.height, 244);
    // Output (0, 0) covers source columns 0 and 1 of row 0: red (0 + 1) / 2 rounds to 1.
    EXPECT_EQ(pixel(out, 0, 0)[0], 1);
    EXPECT_EQ(pixel(out, 0, 0)[1], 0);
    // The last output column covers source columns 254 and 255.
    EXPECT_EQ(pixel(out, 243, 243)[0], 255);
    EXPECT_EQ(pixel(out, 243, 243)[1], 170);
    EXPECT_EQ(pixel(out, 100, 100)[2], 7);
    EXPECT_EQ(pixel(out, 100, 100)[3], 255);
}

TEST(ResizeImage, EnlargingInterpolates)
{
    Image source = gradientPicture(2, 1);
    source.pixels[0] = 0;
    source.pixels[4] = 255;
    Image out = resizeImage(source, 4, 1);
    // Positions -0.25 (clamped to 0), 0.25, 0.75 and 1.25 (clamped to 1) between the two pixels.
    const uint8_t expected[] = {0, 64, 191, 255};
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(pixel(out, x, 0)[0], expected[x]);
    Image tall = resizeImage(gradientPicture(976, 651), 976, 976);
    EXPECT_EQ(tall.width, 976);
    EXPECT_EQ(tall.height, 976);
    EXPECT_EQ(pixel(tall, 10, 0)[0], 10); // one source column per output column
}

TEST(ResizeImage, EmptySourceGivesOpaqueWhite)
{
    Image out = resizeImage(Image{}, 3, 2);
    ASSERT_EQ(out.pixels.size(), 24u);
    for (uint8_t byte : out.pixels)
        EXPECT_EQ(byte, 255);
    EXPECT_TRUE(resizeImage(gradientPicture(4, 4), 0, 4).pixels.empty());
}
