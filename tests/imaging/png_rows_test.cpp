// PNGs decoded row by row through the scaler: the same bytes as the whole frame decoded then
// scaled, and the PNGs that cannot go row by row handed back to the whole-frame decoder.
#include "imaging/cubic_scaler.h"
#include "imaging/picture_codecs.h"
#include "picture_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>

namespace {

// Noisy colours and, for pictures with alpha, every alpha from clear to opaque.
Image noisyPicture(int32_t width, int32_t height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    uint32_t noise = 12345u;
    for (uint8_t& byte : image.pixels) {
        noise = noise * 1103515245u + 12345u;
        byte = uint8_t(noise >> 16);
    }
    return image;
}

} // namespace

TEST(PngRows, RowByRowEqualsTheWholeFrameScaled)
{
    struct Case
    {
        const char* what;
        uint32_t format;
        int32_t width, height, toWidth, toHeight;
    };
    const Case cases[] = {
        {"RGB reduced", PNG_FORMAT_RGB, 613, 419, 97, 61},
        {"RGBA reduced", PNG_FORMAT_RGBA, 613, 419, 61, 97},
        {"RGBA enlarged", PNG_FORMAT_RGBA, 23, 17, 97, 61},
        {"RGB one row", PNG_FORMAT_RGB, 300, 1, 40, 3},
    };
    CubicScaler scaler;
    std::vector<uint8_t> row;
    for (const Case& c : cases) {
        Bytes bytes = encodePngAs(noisyPicture(c.width, c.height), c.format);
        ASSERT_FALSE(bytes.empty()) << c.what;
        Image whole;
        ASSERT_TRUE(decodePng(bytes, whole)) << c.what;
        Image expected = scaleCubic(whole, c.toWidth, c.toHeight);
        Image rows;
        ASSERT_TRUE(decodePngScaled(bytes, c.toWidth, c.toHeight, scaler, rows, row)) << c.what;
        EXPECT_EQ(rows.width, c.toWidth) << c.what;
        EXPECT_EQ(rows.height, c.toHeight) << c.what;
        EXPECT_EQ(rows.pixels, expected.pixels) << c.what;
    }
}

TEST(PngRows, OtherPngsAndDamagedOnesAreLeftToTheWholeFrame)
{
    CubicScaler scaler;
    std::vector<uint8_t> row;
    Image out;
    Bytes wide = encodePngAs(noisyPicture(64, 48), PNG_FORMAT_LINEAR_RGB_ALPHA);
    ASSERT_FALSE(wide.empty());
    EXPECT_FALSE(decodePngScaled(wide, 16, 12, scaler, out, row));
    Image whole;
    EXPECT_TRUE(decodePng(wide, whole));

    Bytes plain = encodePngAs(noisyPicture(64, 48), PNG_FORMAT_RGBA);
    Bytes cut(plain.begin(), plain.begin() + std::ptrdiff_t(plain.size() / 2));
    EXPECT_FALSE(decodePngScaled(cut, 16, 12, scaler, out, row));
    EXPECT_TRUE(out.pixels.empty());
    // The scaler and row buffer still serve a sound picture after the failures.
    EXPECT_TRUE(decodePngScaled(plain, 16, 12, scaler, out, row));
}
