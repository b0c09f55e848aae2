// A small EXIF reader for JPEG files: the date a picture was taken and the camera model, from the
// first EXIF segment within the bytes handed in. It reads no other tag and no other format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the reader found; each text is empty when the block did not give it.
struct ExifInfo
{
    std::string taken;  // the EXIF date text, normally "YYYY:MM:DD HH:MM:SS"
    std::string camera; // the camera model
};

// The TIFF data of one EXIF segment as the reader sees it: every read must lie wholly inside it.
struct ExifBlock
{
    const unsigned char* data = nullptr;
    uint64_t size = 0;
    bool littleEndian = false;
};

// Any thread. The bytes are outside input: every read is bounded by length, nothing asserts.
ExifInfo readExifDateCamera(const unsigned char* bytes, size_t length);

// Any thread. Walks one IFD at offset and fills info from its Model, DateTime and DateTimeOriginal
// entries; returns the EXIF sub-IFD offset found in it when firstIfd is set, else 0.
uint32_t readExifIfd(const ExifBlock& block, uint64_t offset, bool firstIfd, ExifInfo& info);
// Any thread. The text value of the 12-byte entry at entryOffset; empty when it cannot be read whole.
std::string exifAscii(const ExifBlock& block, uint64_t entryOffset);
// Any thread. The 32-bit number at offset in the block's byte order; 0 when outside the block.
uint32_t exifU32(const ExifBlock& block, uint64_t offset);
