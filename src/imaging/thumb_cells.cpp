// Thumbnail cells: names from the seeded hash, the fixed little-endian file layout, write-once
// storage through no-replace moves (a broken cell excepted), and the trim of the cells folder.
#include "imaging/thumb_cells.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/files.h"
#include "foundation/hash.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "imaging/rgb_rows.h"
#include "platform/file_moves.h"

namespace {

constexpr char cellMagic[4] = {'N', 'V', 'C', '1'};
constexpr float maxCellAspect = 100.0f;

uint32_t readLittleEndian32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void writeLittleEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

bool endsWith(const std::string& text, const char* tail)
{
    std::size_t length = std::strlen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// Reads a cell's whole file into bytes (room for cellFileSize + 1, so a longer file shows in the
// count) and checks it; aspect and colourKey are written once the magic has passed.
bool readCellBytes(const std::string& path, uint8_t* bytes, float& aspect, float& colourKey)
{
    FILE* file = openFileUtf8(path, "rb");
    if (file == nullptr) return false;
    std::size_t count = std::fread(bytes, 1, cellFileSize + 1, file);
    std::fclose(file);
    if (count != cellFileSize) return false;
    if (std::memcmp(bytes, cellMagic, sizeof cellMagic) != 0) return false;
    aspect = std::bit_cast<float>(readLittleEndian32(bytes + 4));
    colourKey = std::bit_cast<float>(readLittleEndian32(bytes + 8));
    // Written this way so that NaN fails too.
    return aspect > 0.0f && aspect < maxCellAspect;
}

// Whether the file at path passes every check of readThumbCell.
bool isReadableCell(const std::string& path)
{
    std::vector<uint8_t> bytes(cellFileSize + 1);
    float aspect = 0.0f;
    float colourKey = 0.0f;
    return readCellBytes(path, bytes.data(), aspect, colourKey);
}

} // namespace

std::string cellsFolder()
{
    return cacheDir() + "/thumbs";
}

std::string collectionCacheKey(const std::string& source)
{
    static const std::string sharedMarker = "/nuvra/c/";
    if (source.size() > 8) {
        std::size_t marker = source.find(sharedMarker);
        if (marker != std::string::npos) return source.substr(marker + sharedMarker.size());
    }
    std::size_t separator = source.find_last_of("/\\");
    if (separator == std::string::npos) return source;
    return source.substr(separator + 1);
}

std::string cellFileForKey(const std::string& folder, const std::string& keyText)
{
    return folder + "/" + hashHex16(fnv1a64(keyText)) + ".cell";
}

std::string thumbCellPath(const std::string& cellsFolder, const std::string& collectionKey,
                          const std::string& relativeName, uint64_t keyNumber, int64_t stamp)
{
    if (relativeName.empty()) return {};
    return cellFileForKey(cellsFolder, collectionKey + "|" + relativeName + "|" + std::to_string(keyNumber) +
                                           "|" + std::to_string(stamp));
}

bool readThumbCell(const std::string& path, Image& picture, float& aspect, float& colourKey)
{
    // The thread's own read buffer, kept between cells.
    thread_local std::unique_ptr<uint8_t[]> buffer(new uint8_t[cellFileSize + 1]);
    if (!readCellBytes(path, buffer.get(), aspect, colourKey)) return false;

    // Each byte of the picture is written once: in place when the picture already has its size (a
    // kept picture), else row by row through a small buffer, never zeroed first.
    const std::size_t rowBytes = std::size_t{thumbPictureSize} * 4;
    bool inPlace = picture.pixels.size() == rowBytes * thumbPictureSize;
    if (!inPlace) {
        picture.pixels.clear();
        picture.pixels.reserve(rowBytes * thumbPictureSize);
    }
    picture.width = thumbPictureSize;
    picture.height = thumbPictureSize;
    const uint8_t* from = buffer.get() + cellHeaderSize;
    uint8_t row[std::size_t{thumbPictureSize} * 4];
    for (std::size_t y = 0; y < std::size_t{thumbPictureSize}; ++y) {
        uint8_t* to = inPlace ? picture.pixels.data() + y * rowBytes : row;
        widenRgbRow(from, to, thumbPictureSize);
        from += std::size_t{thumbPictureSize} * 3;
        if (!inPlace) picture.pixels.insert(picture.pixels.end(), row, row + rowBytes);
    }
    return true;
}

bool readThumbCellPicture(const std::string& path, RgbPicture& picture, float& aspect, float& colourKey)
{
    // A fresh buffer per cell, as it leaves with the picture; new[] leaves it unfilled, the read
    // writes it.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[cellFileSize + 1]);
    if (!readCellBytes(path, bytes.get(), aspect, colourKey)) return false;
    picture.width = thumbPictureSize;
    picture.height = thumbPictureSize;
    picture.bytes = std::move(bytes);
    picture.offset = cellHeaderSize;
    return true;
}

bool writeThumbCell(const std::string& path, const Image& picture, float aspect, float colourKey)
{
    if (picture.width != thumbPictureSize || picture.height != thumbPictureSize ||
        picture.pixels.size() != std::size_t{thumbPictureSize} * thumbPictureSize * 4) {
        return false;
    }
    std::vector<uint8_t> bytes(cellFileSize);
    std::memcpy(bytes.data(), cellMagic, sizeof cellMagic);
    writeLittleEndian32(bytes.data() + 4, std::bit_cast<uint32_t>(aspect));
    writeLittleEndian32(bytes.data() + 8, std::bit_cast<uint32_t>(colourKey));
    const uint8_t* from = picture.pixels.data();
    uint8_t* to = bytes.data() + cellHeaderSize;
    for (std::size_t pixel = 0; pixel < std::size_t{thumbPictureSize} * thumbPictureSize; ++pixel) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        from += 4;
        to += 3;
    }

    std::string tempPath;
    FILE* file = createTempFileBeside(path, tempPath);
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    // A whole cell already there stays: cells are written once. One that does not read is what a
    // power cut leaves of a cell (cells are not flushed to disk before their move): it is replaced,
    // or the picture would be decoded again at every load.
    if (ok && !moveNoReplace(tempPath, path)) ok = !isReadableCell(path) && replaceFile(tempPath, path);
    if (!ok) std::remove(tempPath.c_str());
    return ok;
}

int trimCellFolder(const std::string& folder, uint64_t limit)
{
    struct Cell
    {
        std::string name;
        int64_t lastWrite;
        uint64_t size;
    };
    std::vector<Cell> cells;
    uint64_t total = 0;
    for (std::string& name : listFiles(folder)) {
        // Exact bytes: temporary files and names in other letter cases are not cells.
        if (name.size() <= 5 || !endsWith(name, ".cell")) continue;
        uint64_t size = 0;
        int64_t lastWrite = 0;
        if (!fileStat(folder + "/" + name, size, lastWrite)) continue;
        total += size;
        cells.push_back({std::move(name), lastWrite, size});
    }
    if (total <= limit) return 0;

    // The name breaks ties so a trim is the same whatever order the folder listed.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        if (a.lastWrite != b.lastWrite) return a.lastWrite < b.lastWrite;
        return a.name < b.name;
    });
    int removed = 0;
    for (const Cell& cell : cells) {
        if (total <= limit) break;
        if (std::remove((folder + "/" + cell.name).c_str()) != 0) continue;
        total -= cell.size;
        ++removed;
    }
    return removed;
}

void trimThumbnailCache()
{
    // Cells a killed run was writing: never whole, and not counted or removed by the trim.
    const int leftovers = removeDeadTemporaries(cellsFolder());
    if (leftovers > 0)
        logLine("Thumbnail cache: removed %d unfinished thumbnails of an earlier run", leftovers);
    int removed = trimCellFolder(cellsFolder(), thumbCacheLimit);
    if (removed > 0) {
        logLine("Thumbnail cache: removed %d of the oldest thumbnails to stay under %lld MB", removed,
                static_cast<long long>(thumbCacheLimit / (1024 * 1024)));
    }
}
