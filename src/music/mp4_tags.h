// The MP4 tag reader: the top-level atoms up to the movie atom, then the item list under its
// "meta" atom (album texts, the "gnre" number and "covr" pictures).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

struct AlbumTags;

// A movie atom larger than this is not read at all.
inline constexpr uint64_t maxMoovBytes = 96ull * 1024 * 1024;

// Any thread. True when the file begins with an "ftyp" atom (an MP4 file, tagged or not); the
// tags of its first movie atom are read into the record.
bool readMp4Tags(FILE* file, AlbumTags& tags, bool wantPicture);

// Any thread. The items of an item list: moov is the whole movie atom body, the list runs from
// first to end within it.
void readMp4Items(std::string_view moov, uint64_t first, uint64_t end, AlbumTags& tags, bool wantPicture);

// Any thread. The item list's place in a movie atom body, searched through "udta"/"meta" or "meta";
// false when there is none.
bool findItemList(std::string_view moov, uint64_t& first, uint64_t& end);
