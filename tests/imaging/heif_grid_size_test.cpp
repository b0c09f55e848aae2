// The canvas sizes of grid and overlay items: read from the stored HEIC (a 1 x 1 grid of 40 x 30 over
// one 64 x 64 tile, with an alpha grid alike) and an overlay file made here; lying canvases refused.
#include "imaging/heif_grid_size.h"
#include "imaging/picture_codecs.h"
#include "picture_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Where the stored file keeps what the cases change: both descriptors are 8 bytes in its "idat" box
// (version, flags, rows - 1, columns - 1, 16-bit width, 16-bit height), the primary grid's (item 2)
// first, and "iloc" gives item 2 the extent of 8 bytes at 0 in that box.
constexpr std::size_t primaryFlagsAt = 0x60;
constexpr std::size_t primarySidesAt = 0x63;
constexpr std::size_t alphaSidesAt = 0x6b;
constexpr std::size_t primaryExtentLengthAt = 0xa3;

struct Patch
{
    std::size_t at;
    Bytes was; // checked, so a changed fixture cannot quietly move the cases elsewhere
    Bytes now;
};

const Bytes sides40x30 = {0x00, 0x28, 0x00, 0x1e};

Bytes storedHeic()
{
    return readFileBytes(NUVRA_TEST_DATA "/quadrants.heic");
}

Bytes patched(Bytes bytes, const std::vector<Patch>& patches)
{
    for (const Patch& patch : patches) {
        EXPECT_EQ(Bytes(bytes.begin() + std::ptrdiff_t(patch.at),
                        bytes.begin() + std::ptrdiff_t(patch.at + patch.was.size())),
                  patch.was);
        std::copy(patch.now.begin(), patch.now.end(), bytes.begin() + std::ptrdiff_t(patch.at));
    }
    return bytes;
}

TEST(HeifGridSize, ReadsTheCanvasOfEachGrid)
{
    std::vector<HeifDerivedImage> images;
    ASSERT_TRUE(readHeifDerivedImages(ByteView(storedHeic()), images));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].itemId, 2u);
    EXPECT_EQ(images[1].itemId, 4u);
    for (const HeifDerivedImage& image : images) {
        EXPECT_TRUE(image.readable);
        EXPECT_EQ(image.width, 40u);
        EXPECT_EQ(image.height, 30u);
    }

    // Flag bit 0 makes the sides 32-bit: 0x7fff, 0xfff0 become the primary canvas's width.
    Bytes wide = patched(storedHeic(), {{primaryFlagsAt, {0x00}, {0x01}}});
    ASSERT_TRUE(readHeifDerivedImages(ByteView(wide), images));
    EXPECT_FALSE(images[0].readable); // 12 bytes needed, 8 stored
    EXPECT_TRUE(images[1].readable);

    // A picture libheif encodes itself is a single coded image: no grid at all.
    Bytes avif = encodeAvif(quadrantPicture(40, 30));
    if (!avif.empty()) {
        EXPECT_TRUE(readHeifDerivedImages(ByteView(avif), images));
        EXPECT_TRUE(images.empty());
    }
}

TEST(HeifGridSize, CutFilesFailWithoutReadingPastTheirEnd)
{
    Bytes bytes = storedHeic();
    std::vector<HeifDerivedImage> images;
    // Every cut before the end of the "meta" box (0x1c + 0x2fc), which holds all the boxes read.
    for (std::size_t length = 0; length < 0x318; ++length)
        EXPECT_FALSE(readHeifDerivedImages(ByteView(bytes.data(), length), images)) << length;
}

Bytes bigEndian32(uint32_t value)
{
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

Bytes box(const char* type, const Bytes& body)
{
    return joined({bigEndian32(uint32_t(8 + body.size())), Bytes(type, type + 4), body});
}

// A file whose only item is an overlay (item 1) with its descriptor in an "mdat" box, located by a
// version 0 "iloc" as a file offset: 4-byte offsets and lengths, no base offset.
Bytes overlayFile(const Bytes& descriptor)
{
    const Bytes ftyp = box("ftyp", {'m', 'i', 'f', '1', 0, 0, 0, 0, 'm', 'i', 'f', '1'});
    // Version 0 with one entry: "infe" version 2, item 1, no protection, type "iovl", empty name.
    const Bytes infe = box("infe", {2, 0, 0, 0, 0, 1, 0, 0, 'i', 'o', 'v', 'l', 0});
    const Bytes itemInfo = box("iinf", joined({{0, 0, 0, 0, 0, 1}, infe}));
    auto metaWith = [&](uint32_t offset) {
        // Version 0, sizes 4/4/0, one item: item 1, data reference 0, one extent.
        const Bytes itemLocation = box("iloc", joined({{0, 0, 0, 0, 0x44, 0x00, 0, 1, 0, 1, 0, 0, 0, 1},
                                                       bigEndian32(offset),
                                                       bigEndian32(uint32_t(descriptor.size()))}));
        return box("meta", joined({{0, 0, 0, 0}, itemInfo, itemLocation}));
    };
    const uint32_t descriptorAt = uint32_t(ftyp.size() + metaWith(0).size() + 8);
    return joined({ftyp, metaWith(descriptorAt), box("mdat", descriptor)});
}

TEST(HeifGridSize, ReadsTheCanvasOfAnOverlay)
{
    const Bytes fill = {0, 0, 0, 0, 0, 0, 0xff, 0xff};
    struct Case
    {
        const char* name;
        Bytes descriptor;
        bool readable;
        uint32_t width, height;
    };
    const std::vector<Case> cases = {
        {"16-bit sides", joined({{0, 0}, fill, {0x01, 0x40, 0x00, 0xf0}}), true, 320, 240},
        {"32-bit sides", joined({{0, 1}, fill, {0x00, 0x01, 0x11, 0x70, 0x00, 0x00, 0x00, 0x05}}), true,
         70000, 5},
        {"32-bit sides cut short", joined({{0, 1}, fill, {0x00, 0x01, 0x11, 0x70, 0x00}}), false, 0, 0},
        {"fill values cut short", joined({{0, 0}, {0, 0, 0, 0}}), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = overlayFile(c.descriptor);
        std::vector<HeifDerivedImage> images;
        ASSERT_TRUE(readHeifDerivedImages(ByteView(file), images));
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].itemId, 1u);
        EXPECT_EQ(images[0].readable, c.readable);
        EXPECT_EQ(images[0].width, c.width);
        EXPECT_EQ(images[0].height, c.height);
        // Without the file's last byte the extent runs past its end: the item, not the file, fails.
        ASSERT_TRUE(readHeifDerivedImages(ByteView(file.data(), file.size() - 1), images));
        ASSERT_EQ(images.size(), 1u);
        EXPECT_FALSE(images[0].readable);
    }
}

struct CanvasCase
{
    const char* name;
    std::vector<Patch> patches;
    bool decodes;
};

TEST(HeifCodec, GridsDrawnOnlyOnTheReportedCanvasWithinTheLimits)
{
    const std::vector<CanvasCase> cases = {
        {"as stored", {}, true},
        {"primary canvas 32767 x 65520", {{primarySidesAt, sides40x30, {0x7f, 0xff, 0xff, 0xf0}}}, false},
        {"alpha canvas 32767 x 65520", {{alphaSidesAt, sides40x30, {0x7f, 0xff, 0xff, 0xf0}}}, false},
        {"both canvases 80 x 48 for an image of 40 x 30",
         {{primarySidesAt, sides40x30, {0x00, 0x50, 0x00, 0x30}},
          {alphaSidesAt, sides40x30, {0x00, 0x50, 0x00, 0x30}}},
         false},
        {"32-bit sides in a descriptor of 8 bytes", {{primaryFlagsAt, {0x00}, {0x01}}}, false},
        {"descriptor running past the item data",
         {{primaryExtentLengthAt, {0x00, 0x00, 0x00, 0x08}, {0x00, 0x00, 0x00, 0x20}}},
         false},
    };
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = patched(storedHeic(), c.patches);
        ASSERT_EQ(pictureKindOf(ByteView(bytes)), PictureKind::heif);
        // The header still reports the coded size; only the decode sees the canvas.
        PictureInfo info;
        ASSERT_TRUE(readPictureInfo(PictureKind::heif, ByteView(bytes), info));
        EXPECT_EQ(info.width, 40);
        EXPECT_EQ(info.height, 30);
        Image out;
        EXPECT_EQ(decodePicture(PictureKind::heif, ByteView(bytes), 40, 30, out), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(out.width, 40);
            EXPECT_EQ(out.height, 30);
        }
    }
}

} // namespace
