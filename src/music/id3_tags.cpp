// ID3v2: the header, the tag body read in one piece, then a bounded walk over its frames.
// Damaged input ends the walk early; what was read so far stays.
#include "music/id3_tags.h"

#include "foundation/byte_cursor.h"
#include "music/album_tags.h"
#include "music/music_files.h"
#include "music/tag_text.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned unsynchronisedTag = 0x80;
constexpr unsigned extendedHeader = 0x40;
constexpr unsigned frameCompressed = 0x08;
constexpr unsigned frameEncrypted = 0x04;
constexpr unsigned frameUnsynchronised = 0x02;
constexpr unsigned frameDataLength = 0x01;
constexpr unsigned char frontCover = 3;

enum class Field { none, album, artist, albumArtist, date, genre, picture };

Field fieldOfFrame(std::string_view id)
{
    struct Entry { std::string_view id; Field field; };
    static constexpr Entry table[] = {
        {"TALB", Field::album}, {"TAL", Field::album},        {"TPE1", Field::artist}, {"TP1", Field::artist},
        {"TPE2", Field::albumArtist}, {"TP2", Field::albumArtist}, {"TDRC", Field::date}, {"TYER", Field::date},
        {"TDOR", Field::date}, {"TORY", Field::date},         {"TYE", Field::date},     {"TCON", Field::genre},
        {"TCO", Field::genre}, {"APIC", Field::picture},      {"PIC", Field::picture},
    };
    for (const Entry& entry : table)
        if (entry.id == id) return entry.field;
    return Field::none;
}

// An attached picture: encoding, then MIME type (APIC) or a 3-byte format (PIC), the picture type,
// a description and the picture bytes to the end of the frame.
void readPictureFrame(std::string_view data, bool threeByteFormat, AlbumTags& tags)
{
    const unsigned char encoding = static_cast<unsigned char>(data[0]);
    std::size_t typeAt = 4;
    if (!threeByteFormat) {
        std::size_t mimeEnd = data.find('\0', 1);
        if (mimeEnd == std::string_view::npos) return;
        typeAt = mimeEnd + 1;
    }
    if (typeAt >= data.size()) return;
    const bool front = static_cast<unsigned char>(data[typeAt]) == frontCover;
    std::size_t at = typeAt + 1;
    if (encoding == 1 || encoding == 2) {
        while (at + 2 <= data.size() && !(data[at] == '\0' && data[at + 1] == '\0')) at += 2;
        at += 2;
    } else {
        std::size_t end = data.find('\0', at);
        if (end == std::string_view::npos) return;
        at = end + 1;
    }
    if (at < data.size()) tags.offerPicture(data.substr(at), front);
}

void readFrame(std::string_view id, std::string_view data, AlbumTags& tags)
{
    switch (fieldOfFrame(id)) {
    case Field::album: setIfEmpty(tags.album, decodeId3Text(data)); break;
    case Field::artist: setIfEmpty(tags.artist, decodeId3Text(data)); break;
    case Field::albumArtist: setIfEmpty(tags.albumArtist, decodeId3Text(data)); break;
    case Field::date: setIfEmpty(tags.date, decodeId3Text(data)); break;
    case Field::genre:
        if (tags.genre.empty()) setIfEmpty(tags.genre, id3GenreName(cleanTagText(decodeId3Text(data))));
        break;
    case Field::picture: readPictureFrame(data, id.size() == 3, tags); break;
    case Field::none: break;
    }
}

} // namespace

uint32_t syncsafe(std::string_view fourBytes)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 7) | (static_cast<unsigned char>(fourBytes[i]) & 0x7F);
    return value;
}

void readId3Body(std::string_view body, unsigned version, unsigned flags, AlbumTags& tags, bool wantPicture)
{
    std::string unsynchronised;
    if (version < 4 && (flags & unsynchronisedTag)) {
        unsynchronised = removeUnsynchronisation(body);
        body = unsynchronised;
    }
    ByteCursor cursor(body);
    if ((flags & extendedHeader) && version >= 3 && body.size() >= 4) {
        std::string_view sizeBytes = body.substr(0, 4);
        uint64_t skip = 0;
        if (version == 3) {
            ByteCursor sizeField(sizeBytes);
            sizeField.readBigEndian(4, skip);
            skip += 4;
        } else {
            skip = syncsafe(sizeBytes);
        }
        if (!cursor.seek(skip)) return;
    }
    const uint64_t headerSize = version == 2 ? 6 : 10;
    while (!cursor.atEnd()) {
        std::string_view header;
        if (!cursor.take(headerSize, header) || header[0] == '\0') return;
        const std::string_view id = header.substr(0, version == 2 ? 3 : 4);
        uint64_t size = 0;
        if (version == 4) {
            size = syncsafe(header.substr(4, 4));
        } else {
            ByteCursor sizeField(header.substr(version == 2 ? 3 : 4));
            sizeField.readBigEndian(version == 2 ? 3 : 4, size);
        }
        std::string_view data;
        if (!cursor.take(size, data)) return;
        const Field field = fieldOfFrame(id);
        if (field == Field::none || (field == Field::picture && !wantPicture)) continue;
        std::string decoded;
        if (version == 4) {
            const unsigned frameFlags = static_cast<unsigned char>(header[9]);
            if (frameFlags & (frameCompressed | frameEncrypted)) continue;
            if (frameFlags & frameDataLength) data = data.substr(std::min<std::size_t>(4, data.size()));
            if (frameFlags & frameUnsynchronised) {
                decoded = removeUnsynchronisation(data);
                data = decoded;
            }
        }
        if (!data.empty()) readFrame(id, data, tags);
    }
}

bool readId3Tags(FILE* file, AlbumTags& tags, bool wantPicture)
{
    std::string header;
    if (!readBytesAt(file, 0, 10, header) || header.compare(0, 3, "ID3") != 0) return false;
    const unsigned version = static_cast<unsigned char>(header[3]);
    if (version < 2 || version > 4) return false;
    const uint64_t size = syncsafe(std::string_view(header).substr(6, 4));
    if (size > maxTagBytes) return false;
    // A tag cut short by the end of the file is read as far as it goes; nothing is allocated for
    // bytes the file does not hold.
    uint64_t fileSize = 0;
    if (!openFileSize(file, fileSize) || fileSize < 10) return false;
    if (size > fileSize - 10 && fileSize < 11) return false;
    std::string body;
    if (!readBytesAt(file, 10, static_cast<std::size_t>(std::min(size, fileSize - 10)), body)) return false;
    readId3Body(body, version, static_cast<unsigned char>(header[5]), tags, wantPicture);
    return true;
}
