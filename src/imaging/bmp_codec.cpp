// BMP by our own small reader: uncompressed and bit-field pictures of 1, 4, 8, 16, 24 and 32 bits,
// stored bottom-up or top-down, and run-length compressed pictures of 4 and 8 bits.
#include "imaging/picture_codecs.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t compressionNone = 0;
constexpr uint32_t compressionRle8 = 1;
constexpr uint32_t compressionRle4 = 2;
constexpr uint32_t compressionBitFields = 3;
constexpr uint32_t compressionAlphaBitFields = 6;

uint16_t le16(ByteView b, std::size_t at)
{
    return uint16_t(b[at] | (b[at + 1] << 8));
}
uint32_t le32(ByteView b, std::size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}

// One channel of a bit-field pixel: where its bits sit and how to widen them to 8 bits.
struct Channel
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }
    uint8_t read(uint32_t pixel, uint8_t missing) const
    {
        if (maximum == 0) return missing;
        return uint8_t((uint64_t((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
    }
};

struct BmpHeader
{
    int32_t width = 0;
    int32_t height = 0; // rows as shown
    bool topDown = false;
    int bits = 0;
    uint32_t compression = 0;
    uint32_t pixelOffset = 0;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
    uint32_t paletteCount = 0;
    Channel red, green, blue, alpha;
};

bool readHeader(ByteView b, BmpHeader& h)
{
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
    h.pixelOffset = le32(b, 10);
    uint32_t infoSize = le32(b, 14);
    if (infoSize == 12) { // the old OS/2 header: 16-bit sides, 3-byte palette entries
        h.width = le16(b, 18);
        h.height = le16(b, 20);
        h.bits = le16(b, 24);
        h.paletteEntrySize = 3;
        h.paletteOffset = 14 + 12;
    } else {
        if (infoSize < 40 || b.size() < 14 + std::size_t(40)) return false;
        h.width = int32_t(le32(b, 18));
        int32_t height = int32_t(le32(b, 22));
        if (height == INT32_MIN) return false;
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        h.bits = le16(b, 28);
        h.compression = le32(b, 30);
        h.paletteCount = le32(b, 46);
        std::size_t masks = 14 + 40;
        h.paletteOffset = 14 + std::size_t(infoSize);
        if (infoSize == 40 && h.compression == compressionBitFields) h.paletteOffset += 12;
        if (infoSize == 40 && h.compression == compressionAlphaBitFields) h.paletteOffset += 16;
        if (h.compression == compressionBitFields || h.compression == compressionAlphaBitFields) {
            bool withAlpha = infoSize >= 56 || h.compression == compressionAlphaBitFields;
            if (b.size() < masks + (withAlpha ? 16 : 12)) return false;
            h.red = Channel(le32(b, masks));
            h.green = Channel(le32(b, masks + 4));
            h.blue = Channel(le32(b, masks + 8));
            if (withAlpha) h.alpha = Channel(le32(b, masks + 12));
        } else if (h.compression == compressionRle8 || h.compression == compressionRle4) {
            // Run-length pictures are stored bottom-up only.
            if (h.topDown || h.bits != (h.compression == compressionRle8 ? 8 : 4)) return false;
        } else if (h.compression != compressionNone) {
            return false;
        }
    }
    if (h.compression == compressionNone) {
        // An uncompressed picture's alpha byte is padding: it stays opaque.
        if (h.bits == 16) h.red = Channel(0x7C00), h.green = Channel(0x03E0), h.blue = Channel(0x001F);
        if (h.bits == 32) h.red = Channel(0xFF0000), h.green = Channel(0xFF00), h.blue = Channel(0xFF);
    }
    switch (h.bits) {
    case 1:
    case 4:
    case 8:
        if (h.compression != compressionNone && h.compression != compressionRle8 &&
            h.compression != compressionRle4)
            return false;
        if (h.paletteCount == 0 || h.paletteCount > (1u << h.bits)) h.paletteCount = 1u << h.bits;
        break;
    case 16:
    case 32:
        if (h.red.mask == 0 && h.green.mask == 0 && h.blue.mask == 0) return false;
        break;
    case 24:
        if (h.compression != compressionNone) return false;
        break;
    default:
        return false;
    }
    return true;
}

void putPaletteColour(const BmpHeader& h, const uint8_t* palette, uint32_t index, uint8_t* p)
{
    if (index >= h.paletteCount) index = 0;
    const uint8_t* entry = palette + std::size_t(index) * h.paletteEntrySize;
    p[0] = entry[2];
    p[1] = entry[1];
    p[2] = entry[0];
    p[3] = 255;
}

// Runs and literal stretches of palette indexes, rows from the bottom up. Pixels the data skips over
// (by a jump or an early end of line) stay transparent; data that ends before the end-of-picture
// mark is a cut file.
bool decodeRunLength(ByteView b, const BmpHeader& h, const uint8_t* palette, Image& out)
{
    const bool eightBit = h.compression == compressionRle8;
    std::size_t at = h.pixelOffset;
    int64_t x = 0, row = 0;
    auto put = [&](uint32_t index) {
        if (x < h.width && row < h.height) {
            std::size_t y = std::size_t(h.height - 1 - row);
            putPaletteColour(h, palette, index, &out.pixels[(y * std::size_t(h.width) + std::size_t(x)) * 4]);
        }
        ++x;
    };
    while (at + 2 <= b.size()) {
        uint8_t count = b[at], value = b[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(eightBit ? value : (i % 2 == 0 ? value >> 4 : value & 15));
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // jump right and up
            if (at + 2 > b.size()) return false;
            x += b[at];
            row += b[at + 1];
            at += 2;
        } else { // `value` indexes stored as they are, padded to an even byte count
            std::size_t bytes = eightBit ? value : (std::size_t(value) + 1) / 2;
            std::size_t padded = (bytes + 1) / 2 * 2;
            if (padded > b.size() - at) return false;
            for (int i = 0; i < value; ++i)
                put(eightBit
                        ? b[at + std::size_t(i)]
                        : (i % 2 == 0 ? b[at + std::size_t(i) / 2] >> 4 : b[at + std::size_t(i) / 2] & 15));
            at += padded;
        }
    }
    return false;
}

} // namespace

bool readBmpInfo(ByteView bytes, PictureInfo& info)
{
    BmpHeader header;
    if (!readHeader(bytes, header)) return false;
    info.width = header.width;
    info.height = header.height;
    return true;
}

bool decodeBmp(ByteView b, Image& out)
{
    BmpHeader h;
    if (!readHeader(b, h) || !pictureSizeAllowed(h.width, h.height) || h.pixelOffset > b.size()) return false;
    const uint8_t* palette = nullptr;
    if (h.bits <= 8) {
        std::size_t paletteBytes = std::size_t(h.paletteCount) * h.paletteEntrySize;
        if (h.paletteOffset > b.size() || b.size() - h.paletteOffset < paletteBytes) return false;
        palette = b.data() + h.paletteOffset;
    }
    if (h.compression == compressionRle8 || h.compression == compressionRle4)
        return allocatePicture(out, h.width, h.height) && decodeRunLength(b, h, palette, out);
    uint64_t stride = ((uint64_t(h.width) * uint64_t(h.bits) + 31) / 32) * 4;
    if ((b.size() - h.pixelOffset) / stride < uint64_t(h.height)) return false;
    if (!allocatePicture(out, h.width, h.height)) return false;
    for (int32_t y = 0; y < h.height; ++y) {
        int32_t storedRow = h.topDown ? y : h.height - 1 - y;
        const uint8_t* row = b.data() + h.pixelOffset + uint64_t(storedRow) * stride;
        uint8_t* target = out.pixels.data() + std::size_t(y) * std::size_t(h.width) * 4;
        for (int32_t x = 0; x < h.width; ++x) {
            uint8_t* p = target + std::size_t(x) * 4;
            if (h.bits <= 8) {
                int perByte = 8 / h.bits;
                uint8_t byte = row[x / perByte];
                int shift = 8 - h.bits * (x % perByte + 1);
                putPaletteColour(h, palette, (byte >> shift) & ((1u << h.bits) - 1), p);
            } else if (h.bits == 24) {
                const uint8_t* s = row + std::size_t(x) * 3;
                p[0] = s[2];
                p[1] = s[1];
                p[2] = s[0];
                p[3] = 255;
            } else {
                const uint8_t* s = row + std::size_t(x) * (h.bits / 8);
                uint32_t pixel = h.bits == 16 ? uint32_t(s[0] | (s[1] << 8))
                                              : uint32_t(s[0]) | (uint32_t(s[1]) << 8) |
                                                    (uint32_t(s[2]) << 16) | (uint32_t(s[3]) << 24);
                p[0] = h.red.read(pixel, 0);
                p[1] = h.green.read(pixel, 0);
                p[2] = h.blue.read(pixel, 0);
                p[3] = h.alpha.read(pixel, 255);
            }
        }
    }
    return true;
}
