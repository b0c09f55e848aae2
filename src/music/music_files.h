// The small path, file and ordering routines the music code shares with the film code and the
// sharing server. "/" is the only separator: a backslash is an ordinary name byte here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Any thread. The name alone when the folder is empty; folder + name when the folder already ends
// in "/"; otherwise folder + "/" + name.
std::string joinPath(const std::string& folder, const std::string& name);

// Any thread. The text from the last "." to the end, dot included, 'A' to 'Z' lower-cased; empty
// when the name has no dot.
std::string lowerExtension(std::string_view name);

// Any thread. Trailing "/" are dropped one by one while the text is longer than one character;
// then the text after the last "/", or the whole text when there is none.
std::string leafName(std::string_view path);

// Any thread. Trailing "/" dropped as for leafName; then the text before the last "/" (without it),
// or empty when there is none.
std::string parentPath(std::string_view path);

// How reading a whole file ended: its bytes are in hand; it is larger than the limit (a fact of the
// file, whenever it is read); the user may not read it (a fact too, until someone changes its
// permission); or it cannot be read now (gone, no regular file, an I/O error, a dropped share).
enum class WholeFileRead { read, tooLarge, notAllowed, failed };

// Any thread. Reads a regular file whole into the bytes (resized to its size), telling why it did
// not; the bytes are empty then. It fails when the file cannot be opened, is not a regular file (a
// pipe named like a track must not block the reader) or fewer bytes arrive; the file is closed in
// every case.
WholeFileRead readWholeFileWithin(const std::string& path, std::string& bytes, uint64_t maxBytes);

// Any thread. readWholeFileWithin for a caller to whom only the bytes matter: false unless read.
bool readWholeFile(const std::string& path, std::string& bytes, uint64_t maxBytes);

// Any thread. The regular file at path holds exactly these bytes. Only a file of their size is read,
// so a scanner asking whether a name already holds its picture reads no other picture.
bool fileHoldsBytes(const std::string& path, std::string_view bytes);

// Any thread. Seeks to the offset from the start and reads exactly count bytes into the bytes
// (resized to count). False when the seek fails or fewer bytes arrive.
bool readBytesAt(FILE* file, uint64_t offset, std::size_t count, std::string& bytes);

// Any thread. The size of an open file; false when it cannot be asked. Readers compare the sizes
// that headers claim with it before they allocate anything.
bool openFileSize(FILE* file, uint64_t& size);

// Any thread. The four bytes at the offset as a little-endian number; the caller guarantees they exist.
uint32_t readLe32(std::string_view bytes, std::size_t offset);

// Any thread. Names compared with 'A' to 'Z' lower-cased, byte by byte as unsigned bytes; a prefix
// comes first. Lists of names are sorted ascending by it.
bool lessIgnoringCase(std::string_view a, std::string_view b);

// Any thread. Sorts the names ascending by lessIgnoringCase.
void sortIgnoringCase(std::vector<std::string>& names);

// Any thread. The name's lowerExtension is one of the eleven audio extensions, and it is no Mac
// companion file ("._01.mp3" holds no sound).
bool isAudioFile(std::string_view name);

// Any thread. The name begins with "cd", "disc" or "disk" in any case, then optional white space,
// then a digit ("CD1", "Disc 2", "disk 03"; not "CD-1").
bool isDiscFolder(std::string_view name);
