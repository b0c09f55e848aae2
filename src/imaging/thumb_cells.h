// Thumbnail cells: the 178,620-byte files in the cache that hold a picture already reduced to
// 244 x 244 RGB with its aspect and colour key; their names, reading, writing and the cache trim.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/image.h"

// Side of the picture a cell holds (the thumbnail tile's picture, inside its 6-pixel frame).
inline constexpr int32_t thumbPictureSize = 244;
// "NVC1", aspect, colour key, then 244 rows of 244 R, G, B pixels; nothing after them.
inline constexpr std::size_t cellHeaderSize = 12;
inline constexpr std::size_t cellFileSize = 178620;
static_assert(cellFileSize == cellHeaderSize + std::size_t{thumbPictureSize} * thumbPictureSize * 3,
              "a cell is its header and 244 x 244 RGB pixels");
// The trim keeps the cells folder at or below this many bytes, removing the oldest cells first.
inline constexpr uint64_t thumbCacheLimit = 3221225472ull; // 3 GiB

// Any thread. cacheDir() + "/thumbs": one folder of cells for every collection.
std::string cellsFolder();

// Any thread. The part of a source that names its collection in cell keys: the text after the
// first "/nuvra/c/" of a source longer than 8 bytes, else the text after the last '/' or '\'
// (empty when the source ends with one), else the whole source. A local folder and the same
// collection shared by another computer get the same key.
std::string collectionCacheKey(const std::string& source);

// Any thread. folder + "/" + fnv1a64(keyText) as 16 lower-case hex digits + ".cell".
std::string cellFileForKey(const std::string& folder, const std::string& keyText);

// Any thread. The cell of a picture: key text collectionKey|relativeName|keyNumber|stamp (both
// decimal; the key number is the file's size, the stamp its last-write time), so a picture edited
// in place gets a new cell even when its size stays the same. Empty when relativeName is empty:
// such a picture has no cell.
std::string thumbCellPath(const std::string& cellsFolder, const std::string& collectionKey,
                          const std::string& relativeName, uint64_t keyNumber, int64_t stamp);

// Any thread. Reads a cell; false for a missing, short or long file, another magic or an aspect
// outside 0 < aspect < 100. aspect and colourKey are written once the magic has passed; picture
// (244 x 244, alpha 255) only on success.
bool readThumbCell(const std::string& path, Image& picture, float& aspect, float& colourKey);

// Any thread. Reads and checks a cell as readThumbCell does, but hands its picture over as the file
// holds it (RGB, in the buffer it was read into) instead of widening it; picture is written only on
// success.
bool readThumbCellPicture(const std::string& path, RgbPicture& picture, float& aspect, float& colourKey);

// Any thread. Writes a 244 x 244 picture's cell through a uniquely named temporary file that is
// then moved onto the cell's name: a cell is written once, and two workers making the same cell
// never share a temporary file. A file there that readThumbCell refuses (cut short, say) is
// replaced; a good one never is. False when nothing new was stored (a good cell there, wrong
// picture size, write failure); no temporary file is left behind.
bool writeThumbCell(const std::string& path, const Image& picture, float aspect, float colourKey);

// Any thread. Removes the oldest ".cell" files of folder (by last-write time, then name) until the
// sizes of those left add up to at most limit; returns how many it removed. Files it cannot measure
// or remove are passed over.
int trimCellFolder(const std::string& folder, uint64_t limit);

// Workers. The cache-trim job: removes the temporary files of cellsFolder() that a process no longer
// running left, trims the folder to thumbCacheLimit and logs what it removed.
void trimThumbnailCache();
