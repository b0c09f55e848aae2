// The ID3v2 tag reader (versions 2.2, 2.3 and 2.4): unsynchronisation, extended headers, the
// version 2.4 frame flags, the album text frames and attached pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

struct AlbumTags;

// A tag claiming more than this is not read at all.
inline constexpr uint64_t maxTagBytes = 96ull * 1024 * 1024;

// Any thread. Reads the ID3v2 tag at the start of the open file into the record; true when a tag
// header of a known version and size was found, whatever its frames held.
bool readId3Tags(FILE* file, AlbumTags& tags, bool wantPicture);

// Any thread. The frames of a tag body (after the 10-byte header) of the given major version and
// header flags; what readId3Tags does once the body is in memory.
void readId3Body(std::string_view body, unsigned version, unsigned flags, AlbumTags& tags, bool wantPicture);

// Any thread. A 28-bit number stored as four bytes of seven bits each, most significant first.
uint32_t syncsafe(std::string_view fourBytes);
