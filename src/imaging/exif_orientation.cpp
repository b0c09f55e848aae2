// The small bounds-checked EXIF reader: finds the TIFF-structured block in JPEG, PNG and WebP
// containers and reads the orientation tag of its first IFD. It reads nothing else.
#include "imaging/exif_orientation.h"

#include <cstring>

namespace {

constexpr uint16_t orientationTag = 0x0112;
constexpr uint16_t shortType = 3;

uint16_t read16(const uint8_t* p, bool littleEndian)
{
    return littleEndian ? uint16_t(p[0] | (p[1] << 8)) : uint16_t((p[0] << 8) | p[1]);
}

uint32_t read32(const uint8_t* p, bool littleEndian)
{
    return littleEndian
               ? uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)
               : (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t readBig32(const uint8_t* p)
{
    return read32(p, false);
}

// Some writers put the JPEG segment's "Exif\0\0" prefix in front of the block in other containers too.
ByteView skipExifPrefix(ByteView block)
{
    if (block.size() >= 6 && std::memcmp(block.data(), "Exif\0\0", 6) == 0) return block.subspan(6);
    return block;
}

} // namespace

int32_t tiffBlockOrientation(ByteView block)
{
    if (block.size() < 8) return 1;
    const uint8_t* data = block.data();
    bool little;
    if (data[0] == 'I' && data[1] == 'I')
        little = true;
    else if (data[0] == 'M' && data[1] == 'M')
        little = false;
    else
        return 1;
    uint16_t magic = read16(data + 2, little);
    // 42 is TIFF; 0x01BC (and 0x00BC) are JPEG XR containers, which share the IFD layout.
    if (magic != 42 && magic != 0x01BC && magic != 0x00BC) return 1;
    uint32_t ifd = read32(data + 4, little);
    if (ifd > block.size() || block.size() - ifd < 2) return 1;
    uint16_t count = read16(data + ifd, little);
    std::size_t entries = ifd + 2;
    for (uint32_t i = 0; i < count; ++i) {
        std::size_t at = entries + std::size_t(i) * 12;
        if (at > block.size() || block.size() - at < 12) return 1;
        if (read16(data + at, little) != orientationTag) continue;
        uint16_t type = read16(data + at + 2, little);
        uint32_t values = read32(data + at + 4, little);
        if (type != shortType || values < 1) return 1;
        // A SHORT sits in the first two bytes of the entry's value field.
        return read16(data + at + 8, little);
    }
    return 1;
}

int32_t jpegOrientation(ByteView bytes)
{
    std::size_t at = 2; // after SOI
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return 1;
        uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // Metadata segments come before the first scan; stop at SOS or EOI.
        if (marker == 0xDA || marker == 0xD9) return 1;
        std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > bytes.size()) return 1;
        if (marker == 0xE1 && length >= 2 + 6 && std::memcmp(bytes.data() + at + 4, "Exif\0\0", 6) == 0)
            return tiffBlockOrientation(bytes.subspan(at + 4 + 6, length - 2 - 6));
        at += 2 + length;
    }
    return 1;
}

int32_t pngOrientation(ByteView bytes)
{
    std::size_t at = 8; // after the signature
    while (at + 12 <= bytes.size()) {
        uint32_t length = readBig32(bytes.data() + at);
        if (length > bytes.size() - at - 12) return 1;
        const uint8_t* type = bytes.data() + at + 4;
        if (std::memcmp(type, "eXIf", 4) == 0)
            return tiffBlockOrientation(skipExifPrefix(bytes.subspan(at + 8, length)));
        // The standard places eXIf before the image data; later chunks are not searched.
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return 1;
        at += 12 + std::size_t(length);
    }
    return 1;
}

int32_t webpOrientation(ByteView bytes)
{
    std::size_t at = 12; // after "RIFF", the size and "WEBP"
    while (at + 8 <= bytes.size()) {
        uint32_t length = read32(bytes.data() + at + 4, true);
        if (length > bytes.size() - at - 8) return 1;
        if (std::memcmp(bytes.data() + at, "EXIF", 4) == 0)
            return tiffBlockOrientation(skipExifPrefix(bytes.subspan(at + 8, length)));
        at += 8 + std::size_t(length) + (length & 1); // chunks are padded to even sizes
    }
    return 1;
}
