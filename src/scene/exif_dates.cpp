// Reading the taken date and camera model from a JPEG's EXIF segment. All offsets are added in
// 64 bits and checked against the block before any byte is read, so no value in the file can
// make a read leave the buffer.
#include "scene/exif_dates.h"

#include <cstring>

namespace {

// An IFD claiming more entries than this is taken as damaged and ignored whole.
constexpr uint32_t maxIfdEntries = 512;
constexpr uint64_t ifdEntryBytes = 12;
// A text value is taken only with a count in this range (the count includes its closing zero).
constexpr uint32_t minTextCount = 2;
constexpr uint32_t maxTextCount = 256;

constexpr uint16_t tagModel = 0x0110;
constexpr uint16_t tagDateTime = 0x0132;
constexpr uint16_t tagDateTimeOriginal = 0x9003;
constexpr uint16_t tagExifIfdPointer = 0x8769;

constexpr unsigned char markerStartOfScan = 0xDA;
constexpr unsigned char markerEndOfImage = 0xD9;
constexpr unsigned char markerApp1 = 0xE1;
// "Exif" and two zero bytes open the EXIF segment's data; the smallest useful segment length.
constexpr unsigned char exifSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint32_t minExifSegmentLength = 16;

bool inside(const ExifBlock& block, uint64_t offset, uint64_t count)
{
    return offset <= block.size && count <= block.size - offset;
}

uint16_t exifU16(const ExifBlock& block, uint64_t offset)
{
    if (!inside(block, offset, 2)) return 0;
    const unsigned char* p = block.data + offset;
    return block.littleEndian ? static_cast<uint16_t>(p[0] | p[1] << 8)
                              : static_cast<uint16_t>(p[0] << 8 | p[1]);
}

} // namespace

uint32_t exifU32(const ExifBlock& block, uint64_t offset)
{
    if (!inside(block, offset, 4)) return 0;
    const unsigned char* p = block.data + offset;
    uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    return block.littleEndian ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b0 << 24 | b1 << 16 | b2 << 8 | b3);
}

std::string exifAscii(const ExifBlock& block, uint64_t entryOffset)
{
    if (!inside(block, entryOffset, ifdEntryBytes)) return {};
    const uint32_t count = exifU32(block, entryOffset + 4);
    if (count < minTextCount || count > maxTextCount) return {};
    // Up to four bytes sit in the entry's value field itself; longer texts live at its offset.
    const uint64_t at = count <= 4 ? entryOffset + 8 : exifU32(block, entryOffset + 8);
    if (!inside(block, at, count)) return {};
    std::string text(reinterpret_cast<const char*>(block.data + at), count - 1);
    // Control bytes become blanks: the text ends up in a line-based index where a line break or
    // a stray zero byte would shift or split its row.
    for (char& c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

uint32_t readExifIfd(const ExifBlock& block, uint64_t offset, bool firstIfd, ExifInfo& info)
{
    if (!inside(block, offset, 2)) return 0;
    const uint32_t entries = exifU16(block, offset);
    if (entries > maxIfdEntries) return 0;
    uint32_t subIfd = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t entry = offset + 2 + ifdEntryBytes * i;
        if (!inside(block, entry, ifdEntryBytes)) break;
        switch (exifU16(block, entry)) {
        case tagModel:
            if (info.camera.empty()) info.camera = exifAscii(block, entry);
            break;
        case tagDateTime:
            if (info.taken.empty()) info.taken = exifAscii(block, entry);
            break;
        case tagDateTimeOriginal:
            // The moment the shutter opened wins over the file's own change date.
            info.taken = exifAscii(block, entry);
            break;
        case tagExifIfdPointer:
            if (firstIfd) subIfd = exifU32(block, entry + 8);
            break;
        default:
            break;
        }
    }
    return subIfd;
}

ExifInfo readExifDateCamera(const unsigned char* bytes, size_t length)
{
    ExifInfo info;
    if (!bytes || length < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return info;
    const uint64_t size = length;
    uint64_t position = 2;
    while (size - position >= 4) {
        if (bytes[position] != 0xFF) break;
        const unsigned char marker = bytes[position + 1];
        if (marker == markerStartOfScan || marker == markerEndOfImage) break;
        const uint32_t segmentLength = static_cast<uint32_t>(bytes[position + 2] << 8 | bytes[position + 3]);
        if (segmentLength < 2) break;
        const uint64_t segmentEnd = position + 2 + segmentLength;
        if (segmentEnd > size) break;
        const unsigned char* data = bytes + position + 4;
        if (marker == markerApp1 && segmentLength >= minExifSegmentLength &&
            std::memcmp(data, exifSignature, sizeof exifSignature) == 0) {
            ExifBlock block{data + sizeof exifSignature, segmentLength - 8u, data[6] == 'I'};
            const uint32_t subIfd = readExifIfd(block, exifU32(block, 4), true, info);
            if (subIfd != 0 && subIfd < block.size) readExifIfd(block, subIfd, false, info);
            return info;
        }
        position = segmentEnd;
    }
    return info;
}
