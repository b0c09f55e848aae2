// The cubic scaler: exact sizes, flat areas kept exactly, no colour from transparent pixels, and
// large reductions that average instead of skipping.
#include "imaging/cubic_scaler.h"
#include "picture_fixtures.h"

#include <gtest/gtest.h>

TEST(CubicScaler, FlatPicturesStayFlatAtEverySize)
{
    struct Case
    {
        int32_t fromWidth, fromHeight, toWidth, toHeight;
    };
    const Case cases[] = {{37, 23, 11, 13}, {5, 5, 17, 9}, {300, 200, 244, 244}, {1, 1, 4, 3}, {64, 1, 3, 2}};
    const Rgba colours[] = {{255, 255, 255, 128}, {12, 200, 99, 255}, {0, 0, 0, 0}};
    for (const Case& c : cases)
        for (const Rgba& colour : colours) {
            Image out = scaleCubic(flatPicture(c.fromWidth, c.fromHeight, colour), c.toWidth, c.toHeight);
            ASSERT_EQ(out.width, c.toWidth);
            ASSERT_EQ(out.height, c.toHeight);
            for (int32_t y = 0; y < out.height; ++y)
                for (int32_t x = 0; x < out.width; ++x)
                    ASSERT_EQ(pixelAt(out, x, y), colour) << x << "," << y;
        }
}

TEST(CubicScaler, TransparentPixelsLendNoColour)
{
    // Left half invisible red, right half opaque blue.
    Image picture = flatPicture(40, 10, {0, 0, 255, 255});
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            uint8_t* p = &picture.pixels[(std::size_t(y) * 40 + std::size_t(x)) * 4];
            p[0] = 255;
            p[2] = 0;
            p[3] = 0;
        }
    Image out = scaleCubic(picture, 7, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            Rgba p = pixelAt(out, x, y);
            if (p[3] > 0) {
                EXPECT_LE(p[0], 1) << x;
            }
        }
    EXPECT_EQ(pixelAt(out, 0, 1)[3], 0);
    EXPECT_EQ(pixelAt(out, 6, 1), (Rgba{0, 0, 255, 255}));
}

TEST(CubicScaler, LargeReductionsAverageEverySourcePixel)
{
    // Columns repeat black, black, white: a third white on average. A kernel of fixed width would
    // pick a few columns and come out near black or white.
    Image picture = flatPicture(300, 4, {0, 0, 0, 255});
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 2; x < 300; x += 3)
            std::fill_n(&picture.pixels[(std::size_t(y) * 300 + std::size_t(x)) * 4], 3, 255);
    Image out = scaleCubic(picture, 10, 4);
    for (int32_t x = 1; x < 9; ++x)
        EXPECT_NEAR(pixelAt(out, x, 2)[0], 85, 4) << x;
}

TEST(CubicScaler, EmptyInputsGiveAnEmptyImage)
{
    EXPECT_TRUE(scaleCubic(Image{}, 4, 4).pixels.empty());
    EXPECT_TRUE(scaleCubic(flatPicture(2, 2, {1, 2, 3, 4}), 0, 4).pixels.empty());
}
