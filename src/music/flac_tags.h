// The FLAC tag reader: an optional ID3 tag before the stream (stepped over), then the metadata
// blocks with their Vorbis comments and pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

struct AlbumTags;

// At most this many metadata blocks are looked at.
inline constexpr int maxFlacBlocks = 128;

// Any thread. Where the FLAC stream begins: after an ID3 tag (and its footer) at the start of the
// file, else 0. Reads 10 bytes; a failed read gives 0.
uint64_t flacStreamOffset(FILE* file);

// Any thread. Reads the Vorbis comments and, when wanted, the pictures of a FLAC file; true when
// a FLAC stream was found.
bool readFlacTags(FILE* file, AlbumTags& tags, bool wantPicture);

// Any thread. One Vorbis comment block body (vendor, count, KEY=value comments) into the record.
void readVorbisComment(std::string_view body, AlbumTags& tags);

// Any thread. One PICTURE block body: its data is offered when every length fits in the body.
void readFlacPicture(std::string_view body, AlbumTags& tags);
