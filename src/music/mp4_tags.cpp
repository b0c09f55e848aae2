// MP4: a walk over the top-level atoms (64-bit and open-ended sizes understood), the movie atom read
// in one piece when the file holds it, and bounded walks over its children and items.
#include "music/mp4_tags.h"

#include "foundation/byte_cursor.h"
#include "music/album_tags.h"
#include "music/music_files.h"
#include "music/tag_text.h"

#include <string>

namespace {

constexpr uint64_t atomHeader = 8;
constexpr uint64_t wideAtomHeader = 16;
constexpr uint64_t metaVersionBytes = 4;
constexpr uint64_t minItemWithData = 24;
constexpr uint64_t dataHeader = 16;

struct Atom
{
    std::string_view type;
    uint64_t start = 0; // offset of the atom's header
    uint64_t end = 0;   // offset just after the atom
};

// The child atoms (32-bit sizes) of the region [from, to) of the bytes, in order; the walk stops at
// the first child that is smaller than its header or does not fit.
template <typename Visit>
void forEachChild(std::string_view bytes, uint64_t from, uint64_t to, Visit visit)
{
    uint64_t at = from;
    while (at < to && to - at >= atomHeader) {
        ByteCursor cursor(bytes);
        uint64_t size = 0;
        std::string_view type;
        if (!cursor.seek(at) || !cursor.readBigEndian(4, size) || !cursor.take(4, type)) return;
        if (size < atomHeader || size > to - at) return;
        if (!visit(Atom{type, at, at + size})) return;
        at += size;
    }
}

// The first child of the given type in [from, to).
bool findChild(std::string_view bytes, uint64_t from, uint64_t to, std::string_view type, Atom& found)
{
    bool seen = false;
    forEachChild(bytes, from, to, [&](const Atom& atom) {
        if (atom.type != type) return true;
        found = atom;
        seen = true;
        return false;
    });
    return seen;
}

void readItem(std::string_view moov, const Atom& item, AlbumTags& tags, bool wantPicture)
{
    if (item.end - item.start < minItemWithData) return;
    uint64_t at = item.start + atomHeader;
    while (item.end - at >= dataHeader) {
        ByteCursor cursor(moov);
        uint64_t size = 0, dataType = 0;
        std::string_view type;
        if (!cursor.seek(at) || !cursor.readBigEndian(4, size) || !cursor.take(4, type)) return;
        if (size < dataHeader || size > item.end - at) return;
        if (type == "data" && cursor.skip(1) && cursor.readBigEndian(3, dataType)) {
            std::string_view value = moov.substr(static_cast<std::size_t>(at + dataHeader),
                                                 static_cast<std::size_t>(size - dataHeader));
            const std::string_view name = item.type;
            if (name == "\xA9" "alb") setIfEmpty(tags.album, value);
            else if (name == "\xA9" "ART") setIfEmpty(tags.artist, value);
            else if (name == "aART") setIfEmpty(tags.albumArtist, value);
            else if (name == "\xA9" "day") setIfEmpty(tags.date, value);
            else if (name == "\xA9" "gen") setIfEmpty(tags.genre, value);
            else if (name == "gnre" && value.size() >= 2) {
                unsigned number = (static_cast<unsigned char>(value[0]) << 8) | static_cast<unsigned char>(value[1]);
                if (number != 0) setIfEmpty(tags.genre, id3GenreName(std::to_string(number - 1)));
            } else if (name == "covr" && wantPicture && (dataType == 0 || dataType == 13 || dataType == 14)) {
                tags.offerPicture(value, true);
            }
        }
        at += size;
    }
}

} // namespace

void readMp4Items(std::string_view moov, uint64_t first, uint64_t end, AlbumTags& tags, bool wantPicture)
{
    forEachChild(moov, first, end, [&](const Atom& item) {
        readItem(moov, item, tags, wantPicture);
        return true;
    });
}

bool findItemList(std::string_view moov, uint64_t& first, uint64_t& end)
{
    Atom udta, meta, ilst;
    bool found = findChild(moov, 0, moov.size(), "udta", udta) &&
                 findChild(moov, udta.start + atomHeader, udta.end, "meta", meta);
    if (!found) found = findChild(moov, 0, moov.size(), "meta", meta);
    if (!found) return false;
    if (meta.end - meta.start < atomHeader + metaVersionBytes) return false;
    if (!findChild(moov, meta.start + atomHeader + metaVersionBytes, meta.end, "ilst", ilst)) return false;
    first = ilst.start + atomHeader;
    end = ilst.end;
    return true;
}

bool readMp4Tags(FILE* file, AlbumTags& tags, bool wantPicture)
{
    std::string header;
    if (!readBytesAt(file, 0, 8, header) || header.compare(4, 4, "ftyp") != 0) return false;
    uint64_t fileSize = 0;
    if (!openFileSize(file, fileSize)) return true;
    uint64_t at = 0;
    while (at < fileSize && fileSize - at >= atomHeader) {
        if (!readBytesAt(file, at, 8, header)) break;
        ByteCursor cursor(header);
        uint64_t size = 0;
        cursor.readBigEndian(4, size);
        uint64_t headerSize = atomHeader;
        if (size == 1) {
            std::string wide;
            if (!readBytesAt(file, at + 8, 8, wide)) break;
            ByteCursor(wide).readBigEndian(8, size);
            headerSize = wideAtomHeader;
        } else if (size == 0) {
            size = fileSize - at;
        }
        if (size < headerSize) break;
        if (header.compare(4, 4, "moov") == 0) {
            const uint64_t bodySize = size - headerSize;
            // Only a movie atom the file really holds is read; its claimed size alone allocates nothing.
            std::string moov;
            if (bodySize <= maxMoovBytes && bodySize <= fileSize - at - headerSize &&
                readBytesAt(file, at + headerSize, static_cast<std::size_t>(bodySize), moov)) {
                uint64_t first = 0, end = 0;
                if (findItemList(moov, first, end)) readMp4Items(moov, first, end, tags, wantPicture);
            }
            break;
        }
        // A size near 2^64 would wrap the sum: such an atom runs past the end, and so does the walk.
        if (size > fileSize - at) break;
        at += size;
    }
    return true;
}
