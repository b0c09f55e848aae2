// JPEG bytes with an EXIF segment, built in code: a TIFF block of text tags in either byte order,
// optionally an EXIF sub-IFD and filler entries, wrapped in a JPEG with an optional segment before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One text entry. count 0 means the text's length plus its closing zero; another count is written
// as given, with the text (padded with zero bytes to that count) stored as the value.
struct ExifText
{
    uint16_t tag;
    std::string text;
    uint32_t count = 0;
};

struct ExifLayout
{
    bool littleEndian = true;
    std::vector<ExifText> first; // entries of the first IFD
    std::vector<ExifText> sub;   // entries of the EXIF sub-IFD; none means no pointer is written
    uint32_t fillerEntries = 0;  // entries of an unrelated tag added to the first IFD
    size_t segmentBefore = 0;    // payload bytes of an APP0 segment (split as needed) before the EXIF one
};

inline constexpr uint16_t exifModel = 0x0110;
inline constexpr uint16_t exifDateTime = 0x0132;
inline constexpr uint16_t exifDateTimeOriginal = 0x9003;

class TiffWriter
{
  public:
    explicit TiffWriter(bool little) : little(little) {}
    void u16(uint16_t v) { put(v, 2, bytes.size()); }
    void u32(uint32_t v) { put(v, 4, bytes.size()); }
    void set32(size_t at, uint32_t v) { put(v, 4, at); }
    std::string bytes;

  private:
    void put(uint32_t v, int width, size_t at)
    {
        if (bytes.size() < at + width) bytes.resize(at + width);
        for (int i = 0; i < width; ++i) {
            const int shift = little ? 8 * i : 8 * (width - 1 - i);
            bytes[at + i] = static_cast<char>((v >> shift) & 0xFF);
        }
    }
    bool little;
};

// The TIFF data of an EXIF segment (what follows "Exif\0\0").
inline std::string exifTiff(const ExifLayout& layout)
{
    TiffWriter w(layout.littleEndian);
    w.bytes = layout.littleEndian ? std::string("II") : std::string("MM");
    w.u16(42);
    w.u32(8);
    struct Pending
    {
        size_t valueAt;
        std::string data;
    };
    std::vector<Pending> pending;
    auto writeEntries = [&](const std::vector<ExifText>& texts) {
        for (const ExifText& t : texts) {
            const uint32_t count = t.count ? t.count : static_cast<uint32_t>(t.text.size() + 1);
            std::string data = t.text;
            data.resize(count, '\0');
            w.u16(t.tag);
            w.u16(2);
            w.u32(count);
            const size_t valueAt = w.bytes.size();
            w.u32(0);
            if (count <= 4)
                for (size_t i = 0; i < data.size(); ++i)
                    w.bytes[valueAt + i] = data[i];
            else
                pending.push_back({valueAt, data});
        }
    };
    const bool hasSub = !layout.sub.empty();
    w.u16(static_cast<uint16_t>(layout.first.size() + layout.fillerEntries + (hasSub ? 1 : 0)));
    writeEntries(layout.first);
    for (uint32_t i = 0; i < layout.fillerEntries; ++i) {
        w.u16(0x0001);
        w.u16(3);
        w.u32(1);
        w.u32(0);
    }
    size_t pointerAt = 0;
    if (hasSub) {
        w.u16(0x8769);
        w.u16(4);
        w.u32(1);
        pointerAt = w.bytes.size();
        w.u32(0);
    }
    w.u32(0); // no next IFD
    if (hasSub) {
        w.set32(pointerAt, static_cast<uint32_t>(w.bytes.size()));
        w.u16(static_cast<uint16_t>(layout.sub.size()));
        writeEntries(layout.sub);
        w.u32(0);
    }
    for (const Pending& p : pending) {
        w.set32(p.valueAt, static_cast<uint32_t>(w.bytes.size()));
        w.bytes += p.data;
    }
    return w.bytes;
}

inline void appendSegment(std::string& jpeg, unsigned char marker, const std::string& payload)
{
    const size_t length = payload.size() + 2;
    jpeg += '\xFF';
    jpeg += static_cast<char>(marker);
    jpeg += static_cast<char>(length >> 8);
    jpeg += static_cast<char>(length & 0xFF);
    jpeg += payload;
}

// A JPEG start, the optional filler segments, the EXIF segment, a start of scan and a few bytes.
inline std::string exifJpeg(const ExifLayout& layout)
{
    std::string jpeg = "\xFF\xD8";
    for (size_t left = layout.segmentBefore; left > 0;) {
        const size_t part = left < 65000 ? left : 65000;
        appendSegment(jpeg, 0xE0, std::string(part, 'j'));
        left -= part;
    }
    appendSegment(jpeg, 0xE1, std::string("Exif\0\0", 6) + exifTiff(layout));
    appendSegment(jpeg, 0xDA, std::string(10, '\0'));
    jpeg += std::string(32, '\x55') + "\xFF\xD9";
    return jpeg;
}
