// Reading the canvas size of a HEIF or AVIF file's grid and overlay items: the top-level boxes, then
// in "meta" the item information ("iinf"), item locations ("iloc") and item data ("idat") boxes.
#include "imaging/heif_grid_size.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t fourcc(const char (&name)[5])
{
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
           (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

// Only this much of a descriptor is read: an overlay's version and flags, its four 16-bit fill
// values and two 32-bit sides. A grid's sides come earlier.
constexpr std::size_t longestDescriptorPrefix = 2 + 8 + 8;

// A read position over bytes in memory that never steps past their end; each read says whether
// the bytes were there.
class BoxCursor
{
  public:
    explicit BoxCursor(ByteView bytes) : bytes(bytes) {}

    uint64_t remaining() const { return bytes.size() - at; }

    // A big-endian number of width bytes (0 to 8; 0 reads as 0).
    bool read(unsigned width, uint64_t& value)
    {
        if (width > 8 || width > remaining()) return false;
        value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | bytes[at + i];
        at += width;
        return true;
    }
    bool take(uint64_t count, ByteView& out)
    {
        if (count > remaining()) return false;
        out = bytes.subspan(at, std::size_t(count));
        at += std::size_t(count);
        return true;
    }

  private:
    ByteView bytes;
    std::size_t at = 0;
};

struct Box
{
    uint32_t type = 0;
    ByteView body; // after the size and type (and the 64-bit size when there is one)
};

// The next box at cursor. False when its header or its body runs past the bytes.
bool nextBox(BoxCursor& cursor, Box& box)
{
    uint64_t size = 0, type = 0;
    if (!cursor.read(4, size) || !cursor.read(4, type)) return false;
    uint64_t header = 8;
    if (size == 1) {
        if (!cursor.read(8, size)) return false;
        header = 16;
    } else if (size == 0) {
        size = header + cursor.remaining(); // the box runs to the end of its parent
    }
    if (size < header) return false;
    box.type = uint32_t(type);
    return cursor.take(size - header, box.body);
}

// A full box's version; its 24 flag bits are skipped.
bool readVersion(BoxCursor& cursor, uint64_t& version)
{
    uint64_t flags = 0;
    return cursor.read(1, version) && cursor.read(3, flags);
}

struct MetaBoxes
{
    ByteView itemInfo;     // "iinf" body
    ByteView itemLocation; // "iloc" body
    ByteView itemData;     // "idat" body, empty when there is none
    bool hasItemInfo = false;
    bool hasItemLocation = false;
};

bool findMetaBoxes(ByteView file, MetaBoxes& found)
{
    BoxCursor top(file);
    Box box;
    ByteView meta;
    bool hasMeta = false;
    while (!hasMeta && top.remaining() > 0) {
        if (!nextBox(top, box)) return false;
        if (box.type == fourcc("meta")) {
            meta = box.body;
            hasMeta = true;
        }
    }
    if (!hasMeta) return false;
    BoxCursor children(meta);
    uint64_t version = 0;
    if (!readVersion(children, version)) return false;
    while (children.remaining() > 0) {
        if (!nextBox(children, box)) return false;
        if (box.type == fourcc("iinf") && !found.hasItemInfo) {
            found.itemInfo = box.body;
            found.hasItemInfo = true;
        } else if (box.type == fourcc("iloc") && !found.hasItemLocation) {
            found.itemLocation = box.body;
            found.hasItemLocation = true;
        } else if (box.type == fourcc("idat") && found.itemData.empty()) {
            found.itemData = box.body;
        }
    }
    return found.hasItemInfo && found.hasItemLocation;
}

// Every "grid" and "iovl" item named in the item information box, sorted by id, kind in `overlay`.
bool listDerivedItems(ByteView itemInfo, std::vector<HeifDerivedImage>& items, std::vector<bool>& overlay)
{
    BoxCursor cursor(itemInfo);
    uint64_t version = 0, entryCount = 0;
    if (!readVersion(cursor, version) || !cursor.read(version == 0 ? 2 : 4, entryCount)) return false;
    std::vector<std::pair<uint32_t, bool>> found;
    Box entry;
    while (cursor.remaining() > 0) {
        if (!nextBox(cursor, entry)) return false;
        if (entry.type != fourcc("infe")) continue;
        BoxCursor fields(entry.body);
        uint64_t entryVersion = 0, itemId = 0, protection = 0, itemType = 0;
        if (!readVersion(fields, entryVersion)) return false;
        // Versions 0 and 1 carry no item type, so they name no image item.
        if (entryVersion < 2) continue;
        if (!fields.read(entryVersion == 2 ? 2 : 4, itemId) || !fields.read(2, protection) ||
            !fields.read(4, itemType))
            return false;
        if (itemType == fourcc("grid") || itemType == fourcc("iovl"))
            found.emplace_back(uint32_t(itemId), itemType == fourcc("iovl"));
    }
    std::sort(found.begin(), found.end());
    for (const auto& [itemId, isOverlay] : found) {
        HeifDerivedImage item;
        item.itemId = itemId;
        items.push_back(item);
        overlay.push_back(isOverlay);
    }
    return true;
}

// The canvas size from the first bytes of a descriptor: a grid's version, flags, rows and columns
// come before its sides, an overlay's version, flags and fill values before its own; flag bit 0
// makes the sides 32-bit instead of 16-bit.
void readCanvas(const uint8_t* descriptor, std::size_t length, bool isOverlay, HeifDerivedImage& item)
{
    if (length < 2) return;
    const std::size_t sideBytes = (descriptor[1] & 1) != 0 ? 4 : 2;
    const std::size_t sidesAt = isOverlay ? 2 + 8 : 4;
    if (length < sidesAt + 2 * sideBytes) return;
    uint32_t width = 0, height = 0;
    for (std::size_t i = 0; i < sideBytes; ++i) {
        width = (width << 8) | descriptor[sidesAt + i];
        height = (height << 8) | descriptor[sidesAt + sideBytes + i];
    }
    item.width = width;
    item.height = height;
    item.readable = true;
}

// Reads the start of one item's data from its extents, each of which must lie whole inside the
// file (construction method 0) or the "idat" box (method 1); anything else leaves it unreadable.
bool readItemStart(BoxCursor& cursor, uint64_t version, const unsigned sizes[4], ByteView file,
                   ByteView itemData, bool wanted, bool isOverlay, HeifDerivedImage* item)
{
    const unsigned offsetSize = sizes[0], lengthSize = sizes[1], baseOffsetSize = sizes[2],
                   indexSize = sizes[3];
    uint64_t method = 0, reference = 0, baseOffset = 0, extentCount = 0;
    if (version >= 1) {
        if (!cursor.read(2, method)) return false;
        method &= 0xF;
    }
    if (!cursor.read(2, reference) || !cursor.read(baseOffsetSize, baseOffset) ||
        !cursor.read(2, extentCount))
        return false;
    uint8_t descriptor[longestDescriptorPrefix];
    std::size_t have = 0;
    bool whole = reference == 0 && method <= 1;
    for (uint64_t e = 0; e < extentCount; ++e) {
        uint64_t index = 0, offset = 0, length = 0;
        if ((version >= 1 && !cursor.read(indexSize, index)) || !cursor.read(offsetSize, offset) ||
            !cursor.read(lengthSize, length))
            return false;
        if (!wanted || !whole) continue;
        ByteView source = method == 0 ? file : itemData;
        if (offset > UINT64_MAX - baseOffset || baseOffset + offset > source.size()) {
            whole = false;
            continue;
        }
        const uint64_t start = baseOffset + offset, available = source.size() - start;
        if (length == 0) length = available; // the extent runs to the end of its source
        if (length > available) {
            whole = false;
            continue;
        }
        const std::size_t copied = std::size_t(std::min<uint64_t>(length, longestDescriptorPrefix - have));
        if (copied > 0) std::memcpy(descriptor + have, source.data() + start, copied);
        have += copied;
    }
    if (wanted && whole) readCanvas(descriptor, have, isOverlay, *item);
    return true;
}

bool readDerivedLocations(ByteView itemLocation, ByteView file, ByteView itemData,
                          std::vector<HeifDerivedImage>& items, const std::vector<bool>& overlay)
{
    BoxCursor cursor(itemLocation);
    uint64_t version = 0, packed = 0, itemCount = 0;
    if (!readVersion(cursor, version) || version > 2 || !cursor.read(2, packed)) return false;
    // Offset, length, base offset and (versions 1 and 2) extent index sizes in bytes, 4 bits each.
    const unsigned sizes[4] = {unsigned(packed >> 12) & 0xF, unsigned(packed >> 8) & 0xF,
                               unsigned(packed >> 4) & 0xF, version >= 1 ? unsigned(packed) & 0xF : 0};
    if (!cursor.read(version < 2 ? 2 : 4, itemCount)) return false;
    for (uint64_t i = 0; i < itemCount; ++i) {
        uint64_t itemId = 0;
        if (!cursor.read(version < 2 ? 2 : 4, itemId)) return false;
        auto match =
            std::lower_bound(items.begin(), items.end(), itemId,
                             [](const HeifDerivedImage& item, uint64_t id) { return item.itemId < id; });
        const bool wanted = match != items.end() && match->itemId == itemId && !match->readable;
        const bool isOverlay = wanted && overlay[std::size_t(match - items.begin())];
        if (!readItemStart(cursor, version, sizes, file, itemData, wanted, isOverlay,
                           wanted ? &*match : nullptr))
            return false;
    }
    return true;
}

} // namespace

bool readHeifDerivedImages(ByteView bytes, std::vector<HeifDerivedImage>& images)
{
    images.clear();
    MetaBoxes boxes;
    std::vector<bool> overlay;
    return findMetaBoxes(bytes, boxes) && listDerivedItems(boxes.itemInfo, images, overlay) &&
           (images.empty() ||
            readDerivedLocations(boxes.itemLocation, bytes, boxes.itemData, images, overlay));
}
