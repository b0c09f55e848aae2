// The screenshot writer: B, G, R, A bytes in, an 8-bit RGBA PNG out with every channel where it
// belongs, and nothing left behind when the file cannot be written.
#include "graphics/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "support/temp_folder.h"

TEST(PngWriter, WritesBgraPixelsAsRgbaInTheirPlaces)
{
    TempFolder folder;
    const std::string path = folder.path + "/shot.png";
    // Three pixels across, two rows: every channel a different value, one half-transparent pixel.
    const std::vector<uint8_t> bgra = {
        10, 20, 200, 255, /**/ 0, 255, 0, 255, /**/ 255, 0, 0, 255,      // orange-red, green, blue
        1, 2, 3, 128,     /**/ 90, 80, 70, 255, /**/ 255, 255, 255, 0,   // translucent, grey, clear
    };
    ASSERT_TRUE(writePngBgra(path, 3, 2, bgra));

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, static_cast<png_uint_32>(PNG_FORMAT_FLAG_ALPHA));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);
    const std::vector<uint8_t> expected = {
        200, 20, 10, 255, /**/ 0, 255, 0, 255, /**/ 0, 0, 255, 255,
        3, 2, 1, 128,     /**/ 70, 80, 90, 255, /**/ 255, 255, 255, 0,
    };
    EXPECT_EQ(rgba, expected);
}

TEST(PngWriter, AFailedWriteLeavesNoFile)
{
    TempFolder folder;
    const std::string path = folder.path + "/missing-folder/shot.png";
    EXPECT_FALSE(writePngBgra(path, 2, 2, std::vector<uint8_t>(16, 7)));
    EXPECT_FALSE(writePngBgra(folder.path + "/short.png", 2, 2, std::vector<uint8_t>(15, 7)));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/short.png"));
}
