// A cell's picture handed over as stored: read without widening, the rows widened to RGBA, and
// the tile framed at upload matching the tile the loader would have made.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "imaging/rgb_rows.h"
#include "imaging/thumb_cells.h"
#include "imaging/thumbnails.h"
#include "loader_test_support.h"

using namespace loadertest;

namespace {

// A picture whose every byte differs from its neighbours, so a shifted or swapped channel shows.
Image patternedPicture(int width, int height)
{
    Image picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 7 + i / 977);
    return picture;
}

// The picture's R, G, B bytes behind a header of `offset` bytes, as a cell holds them.
RgbPicture rgbOf(const Image& picture, std::size_t offset)
{
    RgbPicture rgb;
    rgb.width = picture.width;
    rgb.height = picture.height;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    std::shared_ptr<uint8_t[]> bytes(new uint8_t[offset + count * 3]);
    std::memset(bytes.get(), 0xEE, offset);
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(bytes.get() + offset + i * 3, picture.pixels.data() + i * 4, 3);
    rgb.bytes = std::move(bytes);
    rgb.offset = offset;
    return rgb;
}

} // namespace

TEST(CellPictures, RowsWidenToOpaqueRgbaAndWriteNothingPastTheirEnd)
{
    // Lengths around the four-pixel steps and the six pixels a shuffle step needs ahead.
    for (std::size_t pixels : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 9u, 244u}) {
        std::vector<uint8_t> rgb(pixels * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<uint8_t>(i * 11 + 1);
        std::vector<uint8_t> rgba(pixels * 4 + 8, 0x5A);
        widenRgbRow(rgb.data(), rgba.data(), pixels);
        for (std::size_t p = 0; p < pixels; ++p) {
            for (std::size_t c = 0; c < 3; ++c)
                ASSERT_EQ(rgba[p * 4 + c], rgb[p * 3 + c]) << pixels << " pixels, pixel " << p << " channel " << c;
            ASSERT_EQ(rgba[p * 4 + 3], 255) << pixels << " pixels, pixel " << p;
        }
        for (std::size_t i = pixels * 4; i < rgba.size(); ++i)
            ASSERT_EQ(rgba[i], 0x5A) << pixels << " pixels: byte " << i << " past the row was written";
    }
}

TEST(CellPictures, CellPictureIsTheStoredRgbAndFailsWhereTheWidenedReadFails)
{
    std::string folder = makeTestFolder("cell-picture");
    const Image picture = patternedPicture(thumbPictureSize, thumbPictureSize);
    const std::string good = folder + "/good.cell";
    ASSERT_TRUE(writeThumbCell(good, picture, 0.75f, 1.25f));

    RgbPicture read;
    float aspect = 0.0f;
    float key = 0.0f;
    ASSERT_TRUE(readThumbCellPicture(good, read, aspect, key));
    EXPECT_EQ(aspect, 0.75f);
    EXPECT_EQ(key, 1.25f);
    ASSERT_EQ(read.width, thumbPictureSize);
    ASSERT_EQ(read.height, thumbPictureSize);
    ASSERT_NE(read.bytes, nullptr);
    EXPECT_EQ(read.offset, cellHeaderSize);
    const RgbPicture expected = rgbOf(picture, 0);
    EXPECT_EQ(std::memcmp(read.bytes.get() + read.offset, expected.bytes.get(),
                          std::size_t{thumbPictureSize} * thumbPictureSize * 3),
              0);

    // Each way a file fails to be a cell, by one byte: both readers refuse it, and the picture
    // stays as it was.
    std::string bytes(cellFileSize, '\x40');
    std::memcpy(bytes.data(), "NVC1", 4);
    const float one = 1.0f;
    std::memcpy(bytes.data() + 4, &one, 4);
    const std::string badMagic = "NVC2" + bytes.substr(4);
    const float zero = 0.0f;
    std::string badAspect = bytes;
    std::memcpy(badAspect.data() + 4, &zero, 4);
    const std::string cases[] = {bytes.substr(1), bytes + "x", badMagic, badAspect};
    for (const std::string& bad : cases) {
        const std::string path = folder + "/bad.cell";
        ASSERT_TRUE(writeBytes(path, bad));
        Image widened;
        RgbPicture kept;
        kept.width = 3;
        EXPECT_FALSE(readThumbCell(path, widened, aspect, key)) << bad.size();
        EXPECT_FALSE(readThumbCellPicture(path, kept, aspect, key)) << bad.size();
        EXPECT_EQ(kept.bytes, nullptr);
        EXPECT_EQ(kept.width, 3);
    }
    RgbPicture missing;
    EXPECT_FALSE(readThumbCellPicture(folder + "/missing.cell", missing, aspect, key));
}

TEST(CellPictures, TileFramedAtUploadIsTheTileTheLoaderWouldMake)
{
    struct Case
    {
        const char* what;
        int width, height;
        std::size_t offset;
    };
    const Case cases[] = {
        {"a cell's picture", thumbPictureSize, thumbPictureSize, cellHeaderSize},
        {"a wider picture, clipped at the right", 300, 100, 0},
        {"a small picture, more frame", 17, 5, 3},
    };
    // One tile kept through every case, as the upload keeps it, starting with stray bytes.
    Image kept;
    kept.width = thumbTileSize;
    kept.height = thumbTileSize;
    kept.pixels.assign(std::size_t{thumbTileSize} * thumbTileSize * 4, 0x77);
    for (const Case& c : cases) {
        const Image picture = patternedPicture(c.width, c.height);
        widenIntoTile(rgbOf(picture, c.offset), thumbTileSize, thumbBorder, kept);
        const Image expected = makeTile(picture, thumbTileSize, thumbBorder);
        EXPECT_EQ(kept.width, expected.width) << c.what;
        EXPECT_EQ(kept.height, expected.height) << c.what;
        EXPECT_TRUE(kept.pixels == expected.pixels) << c.what;
    }
    // A fresh tile, and an empty picture: all frame.
    Image fresh;
    widenIntoTile(RgbPicture{}, thumbTileSize, thumbBorder, fresh);
    EXPECT_TRUE(fresh.pixels == makeTile(Image{}, thumbTileSize, thumbBorder).pixels);
    EXPECT_EQ(fresh.width, thumbTileSize);
}
