// Byte builders for tag fixtures made in code: ID3v2 tags and frames, FLAC blocks, MP4 atoms.
// Each returns the bytes as a string; the tests write them to files or hand them to readers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

inline std::string bigEndian(uint64_t value, int width)
{
    std::string bytes;
    for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

inline std::string littleEndian(uint64_t value, int width)
{
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

inline std::string syncsafeBytes(uint32_t value)
{
    std::string bytes;
    for (int shift = 21; shift >= 0; shift -= 7) bytes.push_back(static_cast<char>((value >> shift) & 0x7F));
    return bytes;
}

inline std::string joined(std::initializer_list<std::string> parts)
{
    std::string all;
    for (const std::string& part : parts) all += part;
    return all;
}

// --- ID3v2 ---

// A frame of the given major version; flags is the second flag byte (version 4 only).
inline std::string id3Frame(int version, std::string_view id, std::string_view data, unsigned flags = 0)
{
    if (version == 2) return std::string(id) + bigEndian(data.size(), 3) + std::string(data);
    std::string size = version == 4 ? syncsafeBytes(static_cast<uint32_t>(data.size())) : bigEndian(data.size(), 4);
    return std::string(id) + size + '\0' + static_cast<char>(flags) + std::string(data);
}

// A text frame's data: encoding byte, then the text bytes as given.
inline std::string id3Text(std::string_view text, char encoding = 0)
{
    return encoding + std::string(text);
}

inline std::string id3Tag(int version, unsigned flags, std::string_view body)
{
    return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
           syncsafeBytes(static_cast<uint32_t>(body.size())) + std::string(body);
}

// An APIC frame's data: Latin-1 description, JPEG-looking picture bytes.
inline std::string apicData(char pictureType, std::string_view picture, std::string_view description = "d")
{
    return std::string("\0image/jpeg\0", 12) + pictureType + std::string(description) + '\0' + std::string(picture);
}

// --- FLAC ---

inline std::string flacBlock(unsigned type, std::string_view body, bool last = false)
{
    return static_cast<char>(type | (last ? 0x80 : 0)) + bigEndian(body.size(), 3) + std::string(body);
}

inline std::string vorbisComment(std::initializer_list<std::string> comments)
{
    std::string body = littleEndian(6, 4) + "vendor" + littleEndian(comments.size(), 4);
    for (const std::string& comment : comments) body += littleEndian(comment.size(), 4) + comment;
    return body;
}

inline std::string flacPicture(uint32_t type, std::string_view data)
{
    return bigEndian(type, 4) + bigEndian(10, 4) + "image/jpeg" + bigEndian(4, 4) + "desc" +
           std::string(16, '\0') + bigEndian(data.size(), 4) + std::string(data);
}

// A stream information body: sample rate (20 bits) and total samples (36 bits) in their places.
inline std::string flacStreamInfo(uint32_t rate, uint64_t samples)
{
    std::string body(34, '\0');
    body[10] = static_cast<char>(rate >> 12);
    body[11] = static_cast<char>(rate >> 4);
    body[12] = static_cast<char>((rate & 0x0F) << 4);
    body[13] = static_cast<char>((samples >> 32) & 0x0F);
    for (int i = 0; i < 4; ++i) body[static_cast<std::size_t>(14 + i)] = static_cast<char>(samples >> (24 - 8 * i));
    return body;
}

// --- MP4 ---

inline std::string atom(std::string_view type, std::string_view body)
{
    return bigEndian(body.size() + 8, 4) + std::string(type) + std::string(body);
}

inline std::string wideAtom(std::string_view type, std::string_view body)
{
    return bigEndian(1, 4) + std::string(type) + bigEndian(body.size() + 16, 8) + std::string(body);
}

inline std::string dataAtom(uint32_t dataType, std::string_view value)
{
    return atom("data", bigEndian(dataType, 4) + std::string(4, '\0') + std::string(value));
}

inline std::string mp4Item(std::string_view name, uint32_t dataType, std::string_view value)
{
    return atom(name, dataAtom(dataType, value));
}

// An MP4 file: ftyp, then a movie atom whose udta/meta/ilst holds the items.
inline std::string mp4WithItems(std::string_view items)
{
    std::string meta = atom("meta", std::string(4, '\0') + atom("hdlr", std::string(25, '\0')) + atom("ilst", items));
    return atom("ftyp", "M4A \0\0\0\0") + atom("moov", atom("udta", meta));
}
