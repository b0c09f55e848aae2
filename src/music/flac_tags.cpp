// FLAC metadata: a bounded walk over at most 128 blocks, each body read only when the file holds
// it; Vorbis comment keys matched ignoring ASCII case, pictures offered front cover first.
#include "music/flac_tags.h"

#include "foundation/byte_cursor.h"
#include "foundation/text.h"
#include "music/album_tags.h"
#include "music/id3_tags.h"
#include "music/music_files.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned vorbisCommentBlock = 4;
constexpr unsigned pictureBlock = 6;
constexpr unsigned lastBlockBit = 0x80;
constexpr std::size_t minPictureBody = 32;
constexpr uint64_t frontCover = 3;

std::string* fieldOfKey(const std::string& key, AlbumTags& tags)
{
    if (key == "album") return &tags.album;
    if (key == "artist") return &tags.artist;
    if (key == "albumartist" || key == "album artist" || key == "album_artist") return &tags.albumArtist;
    if (key == "date" || key == "year" || key == "originaldate") return &tags.date;
    if (key == "genre") return &tags.genre;
    return nullptr;
}

} // namespace

uint64_t flacStreamOffset(FILE* file)
{
    std::string header;
    if (!readBytesAt(file, 0, 10, header) || header.compare(0, 3, "ID3") != 0) return 0;
    const bool footer = static_cast<unsigned char>(header[5]) & 0x10;
    return 10 + static_cast<uint64_t>(syncsafe(std::string_view(header).substr(6, 4))) + (footer ? 10 : 0);
}

void readVorbisComment(std::string_view body, AlbumTags& tags)
{
    ByteCursor cursor(body);
    uint64_t vendorLength = 0;
    uint64_t count = 0;
    if (!cursor.readLittleEndian(4, vendorLength) || !cursor.skip(vendorLength) ||
        !cursor.readLittleEndian(4, count))
        return;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t length = 0;
        std::string_view comment;
        if (!cursor.readLittleEndian(4, length) || !cursor.take(length, comment)) return;
        std::size_t equals = comment.find('=');
        if (equals == std::string_view::npos) continue;
        if (std::string* field = fieldOfKey(toLowerAscii(comment.substr(0, equals)), tags))
            setIfEmpty(*field, comment.substr(equals + 1));
    }
}

void readFlacPicture(std::string_view body, AlbumTags& tags)
{
    if (body.size() < minPictureBody) return;
    ByteCursor cursor(body);
    uint64_t type = 0, mimeLength = 0, descriptionLength = 0, dataLength = 0;
    std::string_view data;
    if (cursor.readBigEndian(4, type) && cursor.readBigEndian(4, mimeLength) && cursor.skip(mimeLength) &&
        cursor.readBigEndian(4, descriptionLength) && cursor.skip(descriptionLength) &&
        cursor.skip(16) && cursor.readBigEndian(4, dataLength) && cursor.take(dataLength, data))
        tags.offerPicture(data, type == frontCover);
}

bool readFlacTags(FILE* file, AlbumTags& tags, bool wantPicture)
{
    const uint64_t start = flacStreamOffset(file);
    std::string magic;
    if (!readBytesAt(file, start, 4, magic) || magic != "fLaC") return false;
    uint64_t fileSize = 0;
    if (!openFileSize(file, fileSize)) return true;
    uint64_t blockAt = start + 4;
    for (int block = 0; block < maxFlacBlocks; ++block) {
        std::string header;
        if (!readBytesAt(file, blockAt, 4, header)) break;
        const unsigned type = static_cast<unsigned char>(header[0]) & 0x7F;
        uint64_t length = 0;
        ByteCursor(std::string_view(header).substr(1)).readBigEndian(3, length);
        const uint64_t bodyAt = blockAt + 4;
        const bool wanted = type == vorbisCommentBlock || (type == pictureBlock && wantPicture);
        // A body the file does not hold is never allocated: the stream is cut short there.
        if (wanted && length > fileSize - std::min(fileSize, bodyAt)) break;
        std::string body;
        if (wanted && readBytesAt(file, bodyAt, static_cast<std::size_t>(length), body)) {
            if (type == vorbisCommentBlock) readVorbisComment(body, tags);
            else readFlacPicture(body, tags);
        }
        if (static_cast<unsigned char>(header[0]) & lastBlockBit) break;
        blockAt = bodyAt + length;
    }
    return true;
}
