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

Bytes bigEndian(uint64_t value, unsigned width)
{
    Bytes bytes;
    for (unsigned i = width; i-- > 0;)
        bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}

void append(Bytes& bytes, std::initializer_list<Bytes> parts)
{
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    append(bytes, parts);
    return bytes;
}

Bytes box(const char* type, const Bytes& body)
{
    return joined({bigEndian(8 + body.size(), 4), Bytes(type, type + 4), body});
}

// How an overlay file locates its descriptor: the version and field widths of the item location box,
// and where its boxes lie. Every extent of every item is the whole descriptor, read from the base
// offset when there is one, else from the extent's own offset.
struct OverlayLayout
{
    unsigned offsetBytes = 4, lengthBytes = 4, baseOffsetBytes = 0;
    bool lengthZero = false; // each extent's length is 0: to the end of the file, where the descriptor ends
    bool metaLast = false;   // "meta" after "mdat", its size 0: to the end of the file
    // Version 1 adds each item's construction method and, when indexBytes is not 0, an extent index
    // of that width before each extent's offset; version 2 also makes item ids and their count 32-bit.
    unsigned version = 0, indexBytes = 0;
    // A coded tile (an "hvc1" item, no overlay) whose entry of one extent comes first in "iloc", so an
    // entry not wanted is stepped over before the overlays are read.
    bool tileFirst = false;
    uint16_t firstReference = 0; // item 1's data reference: not 0 puts its data in another file
};

// A file whose items are overlays 1, 2, ... (one per entry of extents, each with that many extents),
// all with the descriptor in an "mdat" box; the layout's tile, when it has one, is the item after them.
Bytes overlayFile(const Bytes& descriptor, const OverlayLayout& layout = {},
                  const std::vector<uint16_t>& extents = {1})
{
    const Bytes ftyp = box("ftyp", {'m', 'i', 'f', '1', 0, 0, 0, 0, 'm', 'i', 'f', '1'});
    const std::size_t tile = layout.tileFirst ? extents.size() + 1 : 0;
    const std::size_t itemCount = extents.size() + (layout.tileFirst ? 1 : 0);
    // Version 0; per item an "infe" of version 2: its id, no protection, its type, empty name.
    Bytes itemInfo = joined({{0, 0, 0, 0}, bigEndian(itemCount, 2)});
    for (std::size_t item = 1; item <= itemCount; ++item)
        append(itemInfo,
               {box("infe", joined({{2, 0, 0, 0},
                                    bigEndian(item, 2),
                                    {0, 0},
                                    item == tile ? Bytes{'h', 'v', 'c', '1'} : Bytes{'i', 'o', 'v', 'l'},
                                    {0}}))});
    const unsigned idBytes = layout.version < 2 ? 2 : 4;
    auto metaWith = [&](uint64_t descriptorAt) {
        const uint64_t base = layout.baseOffsetBytes > 0 ? descriptorAt : 0;
        // Extent index 1, not 0, so an index taken for an offset or a length reads as a wrong one.
        const Bytes extent =
            joined({bigEndian(1, layout.indexBytes), bigEndian(descriptorAt - base, layout.offsetBytes),
                    bigEndian(layout.lengthZero ? 0 : descriptor.size(), layout.lengthBytes)});
        Bytes itemLocation =
            joined({{uint8_t(layout.version), 0, 0, 0, uint8_t(layout.offsetBytes << 4 | layout.lengthBytes),
                     uint8_t(layout.baseOffsetBytes << 4 | layout.indexBytes)},
                    bigEndian(itemCount, idBytes)});
        auto appendEntry = [&](std::size_t item, uint16_t reference, uint16_t extentCount) {
            // The item, construction method 0 (offsets into this file), the data reference (0: this
            // file), its base offset and extents.
            append(itemLocation, {bigEndian(item, idBytes), layout.version >= 1 ? Bytes{0, 0} : Bytes{},
                                  bigEndian(reference, 2), bigEndian(base, layout.baseOffsetBytes),
                                  bigEndian(extentCount, 2)});
            for (uint16_t e = 0; e < extentCount; ++e)
                append(itemLocation, {extent});
        };
        if (layout.tileFirst) appendEntry(tile, 0, 1);
        for (std::size_t item = 1; item <= extents.size(); ++item)
            appendEntry(item, item == 1 ? layout.firstReference : 0, extents[item - 1]);
        return box("meta", joined({{0, 0, 0, 0}, box("iinf", itemInfo), box("iloc", itemLocation)}));
    };
    const Bytes mdat = box("mdat", descriptor);
    if (layout.metaLast) {
        Bytes meta = metaWith(ftyp.size() + 8);
        std::fill(meta.begin(), meta.begin() + 4, 0);
        return joined({ftyp, mdat, meta});
    }
    return joined({ftyp, metaWith(ftyp.size() + metaWith(0).size() + 8), mdat});
}

TEST(HeifGridSize, ReadsTheCanvasOfAnOverlay)
{
    const Bytes fill = {0, 0, 0, 0, 0, 0, 0xff, 0xff};
    const Bytes sides320x240 = joined({{0, 0}, fill, {0x01, 0x40, 0x00, 0xf0}});
    // Fields of no bytes at all: the offset and the length read as 0, the extent as the whole rest of
    // the file from the base offset.
    const OverlayLayout zeroWidthExtents = {0, 0, 4, true, false};
    // As many items of the most extents followed per item as the total allows, and one more.
    const std::size_t itemsWithinTotal = maxHeifExtentsFollowed / maxHeifExtentsPerItem;
    std::vector<bool> allButTheLast(itemsWithinTotal, true);
    allButTheLast.push_back(false);
    struct Case
    {
        const char* name;
        Bytes descriptor;
        std::vector<bool> readable; // per item
        uint32_t width, height;
        OverlayLayout layout = {};
        std::vector<uint16_t> extents = {1}; // per item
    };
    const std::vector<Case> cases = {
        {"16-bit sides", sides320x240, {true}, 320, 240},
        {"32-bit sides",
         joined({{0, 1}, fill, {0x00, 0x01, 0x11, 0x70, 0x00, 0x00, 0x00, 0x05}}),
         {true},
         70000,
         5},
        {"32-bit sides cut short", joined({{0, 1}, fill, {0x00, 0x01, 0x11, 0x70, 0x00}}), {false}, 0, 0},
        {"fill values cut short", joined({{0, 0}, {0, 0, 0, 0}}), {false}, 0, 0},
        {"extent of length 0, to the end of the file",
         sides320x240,
         {true},
         320,
         240,
         {4, 4, 0, true, false}},
        {"meta box of size 0, to the end of the file",
         sides320x240,
         {true},
         320,
         240,
         {4, 4, 0, false, true}},
        {"the most extents followed per item",
         sides320x240,
         {true},
         320,
         240,
         zeroWidthExtents,
         {maxHeifExtentsPerItem}},
        {"65,535 extents of 0-byte fields", sides320x240, {false}, 0, 0, zeroWidthExtents, {65535}},
        {"an item of too many extents stepped over whole",
         sides320x240,
         {false, true},
         320,
         240,
         {},
         {maxHeifExtentsPerItem + 1, 1}},
        {"more extents than followed in total",
         sides320x240,
         allButTheLast,
         320,
         240,
         {},
         std::vector<uint16_t>(itemsWithinTotal + 1, maxHeifExtentsPerItem)},
        {"version 1: 4-byte extent indexes, also in the tile's entry stepped over first",
         sides320x240,
         {true},
         320,
         240,
         {.version = 1, .indexBytes = 4, .tileFirst = true}},
        {"version 2: 32-bit item ids and count, 4-byte extent indexes, the tile's entry first",
         sides320x240,
         {true},
         320,
         240,
         {.version = 2, .indexBytes = 4, .tileFirst = true}},
        {"data reference 1: the item's data is in another file, not read from this one",
         sides320x240,
         {false, true},
         320,
         240,
         {.firstReference = 1},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = overlayFile(c.descriptor, c.layout, c.extents);
        std::vector<HeifDerivedImage> images;
        ASSERT_TRUE(readHeifDerivedImages(ByteView(file), images));
        ASSERT_EQ(images.size(), c.readable.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(images[i].itemId, i + 1);
            EXPECT_EQ(images[i].readable, c.readable[i]);
            EXPECT_EQ(images[i].width, c.readable[i] ? c.width : 0);
            EXPECT_EQ(images[i].height, c.readable[i] ? c.height : 0);
        }
        // Without the file's last byte an extent of a stated length runs past its end: the items,
        // not the file, fail.
        if (c.layout.lengthZero || c.layout.metaLast) continue;
        ASSERT_TRUE(readHeifDerivedImages(ByteView(file.data(), file.size() - 1), images));
        ASSERT_EQ(images.size(), c.readable.size());
        for (const HeifDerivedImage& image : images)
            EXPECT_FALSE(image.readable);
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
