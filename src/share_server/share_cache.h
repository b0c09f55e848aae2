// The share cache: JPEGs of shared photos scaled to the two short sides the headset asks for, made
// once per photo, size and stamp and kept under cacheDir() + "/share". Files are never pruned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The short side the preparer makes ahead of time: the headset's thumbnail size.
inline constexpr int preparedFill = 244;
// The short side of the headset's detail images.
inline constexpr int detailFill = 976;
// Every cached JPEG is encoded at this quality.
inline constexpr int shareJpegQuality = 88;
// A cache file larger than this is not read (it is made again instead).
inline constexpr uint64_t maxCachedJpegBytes = 64ull * 1024 * 1024;

// Any thread. The size of the JPEG for a short side px and a displayed aspect (width / height):
// the short side px, the long side the aspect's share rounded, at most 4 x px. False for an aspect
// that is not a finite number above 0.
bool shareJpegSize(int px, float aspect, int& width, int& height);

// Any thread. The cache folder, cacheDir() + "/share".
std::string shareCacheFolder();

// Any thread. The cache file of the photo at the short side: 16 hex digits of fnv1a64 over
// "<path>|<size>|<lastWrite>|<px>" and ".jpg"; empty when the photo cannot be examined.
std::string shareCachePath(const std::string& photoPath, int px);

// Any thread. Whether JPEGs of that short side are kept: only the headset's two sizes are, so no
// peer can fill the disk by asking for every other size.
bool keepsShareJpeg(int px);

// Any thread but the main one (it decodes). The photo as a JPEG of short side px. A kept size comes
// from the cache when a whole file is there, else it is made, stored (through a unique temporary
// file moved into place) and returned; any other size is made and returned without being stored.
// False when the photo cannot be read, decoded or encoded.
bool cachedJpeg(const std::string& photoPath, int px, std::string& bytes);

// Any thread but the main one. As cachedJpeg, for a reply: a kept size is also held in memory
// (HeldJpegs), so a repeated request costs one look-up of the photo and no file read. Null when
// the photo cannot be read, decoded or encoded.
std::shared_ptr<const std::string> servedJpeg(const std::string& photoPath, int px);
