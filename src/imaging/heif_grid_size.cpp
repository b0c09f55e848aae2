// Reading the canvas size of a HEIF or AVIF file's grid and overlay items: the top-level boxes, then
// in "meta" the item information ("iinf"), item locations ("iloc") and item data ("idat") boxes.
#include "imaging/heif_grid_size.h"

#include "foundation/byte_cursor.h"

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

struct Box
{
    uint32_t type = 0;
    std::string_view body; // after the size and type (and the 64-bit size when there is one)
};

// The next box at cursor. False when its header or its body runs past the bytes.
bool nextBox(ByteCursor& cursor, Box& box)
{
    uint64_t size = 0, type = 0;
    if (!cursor.readBigEndian(4, size) || !cursor.readBigEndian(4, type)) return false;
    uint64_t header = 8;
    if (size == 1) {
        if (!cursor.readBigEndian(8, size)) return false;
        header = 16;
    } else if (size == 0) {
        size = header + cursor.remaining(); // the box runs to the end of its parent
    }
    if (size < header) return false;
    box.type = uint32_t(type);
    return cursor.take(size - header, box.body);
}

// A full box's version; its 24 flag bits are skipped.
bool readVersion(ByteCursor& cursor, uint64_t& version)
{
    uint64_t flags = 0;
    return cursor.readBigEndian(1, version) && cursor.readBigEndian(3, flags);
}

struct MetaBoxes
{
    std::string_view itemInfo;     // "iinf" body
    std::string_view itemLocation; // "iloc" body
    std::string_view itemData;     // "idat" body, empty when there is none
    bool hasItemInfo = false;
    bool hasItemLocation = false;
};

bool findMetaBoxes(std::string_view file, MetaBoxes& found)
{
    ByteCursor top(file);
    Box box;
    std::string_view meta;
    bool hasMeta = false;
    while (!hasMeta && top.remaining() > 0) {
        if (!nextBox(top, box)) return false;
        if (box.type == fourcc("meta")) {
            meta = box.body;
            hasMeta = true;
        }
    }
    if (!hasMeta) return false;
    ByteCursor children(meta);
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
bool listDerivedItems(std::string_view itemInfo, std::vector<HeifDerivedImage>& items,
                      std::vector<bool>& overlay)
{
    ByteCursor cursor(itemInfo);
    uint64_t version = 0, entryCount = 0;
    if (!readVersion(cursor, version) || !cursor.readBigEndian(version == 0 ? 2 : 4, entryCount))
        return false;
    std::vector<std::pair<uint32_t, bool>> found;
    Box entry;
    while (cursor.remaining() > 0) {
        if (!nextBox(cursor, entry)) return false;
        if (entry.type != fourcc("infe")) continue;
        ByteCursor fields(entry.body);
        uint64_t entryVersion = 0, itemId = 0, protection = 0, itemType = 0;
        if (!readVersion(fields, entryVersion)) return false;
        // Versions 0 and 1 carry no item type, so they name no image item.
        if (entryVersion < 2) continue;
        if (!fields.readBigEndian(entryVersion == 2 ? 2 : 4, itemId) ||
            !fields.readBigEndian(2, protection) || !fields.readBigEndian(4, itemType))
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
// item is null for an item not wanted. An entry whose extents are not followed (an item not wanted,
// data in another file or built another way, more extents than the counts allow) is stepped over in
// one move, since its fields may take no bytes at all; extentsLeft counts down the extents followed
// in the whole file.
bool readItemStart(ByteCursor& cursor, uint64_t version, const unsigned sizes[4], std::string_view file,
                   std::string_view itemData, HeifDerivedImage* item, bool isOverlay, uint64_t& extentsLeft)
{
    const unsigned offsetSize = sizes[0], lengthSize = sizes[1], baseOffsetSize = sizes[2],
                   indexSize = sizes[3];
    uint64_t method = 0, reference = 0, baseOffset = 0, extentCount = 0;
    if (version >= 1) {
        if (!cursor.readBigEndian(2, method)) return false;
        method &= 0xF;
    }
    if (!cursor.readBigEndian(2, reference) || !cursor.readBigEndian(baseOffsetSize, baseOffset) ||
        !cursor.readBigEndian(2, extentCount))
        return false;
    const bool follow = item != nullptr && reference == 0 && method <= 1 &&
                        extentCount <= maxHeifExtentsPerItem && extentCount <= extentsLeft;
    if (!follow) return cursor.skip(extentCount * (indexSize + offsetSize + lengthSize));
    extentsLeft -= extentCount;
    const std::string_view source = method == 0 ? file : itemData;
    uint8_t descriptor[longestDescriptorPrefix];
    std::size_t have = 0;
    bool whole = true;
    for (uint64_t e = 0; e < extentCount; ++e) {
        uint64_t index = 0, offset = 0, length = 0;
        if (!cursor.readBigEndian(indexSize, index) || !cursor.readBigEndian(offsetSize, offset) ||
            !cursor.readBigEndian(lengthSize, length))
            return false;
        if (!whole) continue;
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
    if (whole) readCanvas(descriptor, have, isOverlay, *item);
    return true;
}

bool readDerivedLocations(std::string_view itemLocation, std::string_view file, std::string_view itemData,
                          std::vector<HeifDerivedImage>& items, const std::vector<bool>& overlay)
{
    ByteCursor cursor(itemLocation);
    uint64_t version = 0, packed = 0, itemCount = 0;
    if (!readVersion(cursor, version) || version > 2 || !cursor.readBigEndian(2, packed)) return false;
    // Offset, length, base offset and (versions 1 and 2) extent index sizes in bytes, 4 bits each.
    const unsigned sizes[4] = {unsigned(packed >> 12) & 0xF, unsigned(packed >> 8) & 0xF,
                               unsigned(packed >> 4) & 0xF, version >= 1 ? unsigned(packed) & 0xF : 0};
    if (!cursor.readBigEndian(version < 2 ? 2 : 4, itemCount)) return false;
    uint64_t extentsLeft = maxHeifExtentsFollowed;
    // Every entry takes at least 6 bytes, so the entries end with the box however many it declares.
    for (uint64_t i = 0; i < itemCount; ++i) {
        uint64_t itemId = 0;
        if (!cursor.readBigEndian(version < 2 ? 2 : 4, itemId)) return false;
        auto match =
            std::lower_bound(items.begin(), items.end(), itemId,
                             [](const HeifDerivedImage& item, uint64_t id) { return item.itemId < id; });
        const bool wanted = match != items.end() && match->itemId == itemId && !match->readable;
        const bool isOverlay = wanted && overlay[std::size_t(match - items.begin())];
        if (!readItemStart(cursor, version, sizes, file, itemData, wanted ? &*match : nullptr, isOverlay,
                           extentsLeft))
            return false;
    }
    return true;
}

} // namespace

bool readHeifDerivedImages(ByteView bytes, std::vector<HeifDerivedImage>& images)
{
    images.clear();
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    MetaBoxes boxes;
    std::vector<bool> overlay;
    return findMetaBoxes(file, boxes) && listDerivedItems(boxes.itemInfo, images, overlay) &&
           (images.empty() ||
            readDerivedLocations(boxes.itemLocation, file, boxes.itemData, images, overlay));
}
