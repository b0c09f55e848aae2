// The album index "_nuvra.csv" of a music collection: its columns, the careers every write
// recomputes, and the exact text written. Loading and the throttled write are AlbumScanner's.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "music/album_scanner.h"

inline constexpr std::string_view albumIndexName = "_nuvra.csv";
inline constexpr std::string_view noCardListName = "_nuvra-nocard.txt";
inline constexpr std::array<std::string_view, 9> albumIndexColumns = {
    "file", "title", "artist", "year", "decade", "genre", "kind", "career", "audio"};
inline constexpr uint64_t maxAlbumIndexBytes = 256ull * 1024 * 1024;
inline constexpr uint64_t maxNoCardListBytes = 64ull * 1024 * 1024;
// The index is rewritten whole, so while a scan runs it is written at most this often.
inline constexpr double indexWriteSeconds = 30.0;
inline constexpr double largeIndexWriteSeconds = 120.0;
inline constexpr std::size_t largeIndexRows = 1000;

// Held for the whole of each album index write, in every scanner, before the scanner's own mutex.
std::mutex& albumIndexWriteMutex();

// Any thread. Fills the "career" value of every row whose artist is not blank and whose year is four
// digits: "Only one", "Same year", "Earliest", "Early", "Middle" or "Latest" among that artist's years.
void computeCareers(const std::vector<std::string>& columns, std::vector<AlbumIndexRow>& rows);

// Any thread. The whole index text: byte-order mark, the header, one line per row, each field
// through csvQuote, every line ended by CR LF.
std::string albumIndexText(const std::vector<std::string>& columns, const std::vector<AlbumIndexRow>& rows);

// Any thread. The position of the first column of that name, or -1.
int columnIndex(const std::vector<std::string>& columns, std::string_view name);

// Any thread. The position of the last column of that name, or -1: a header that names "file" or
// "audio" twice is read by its last one.
int lastColumnIndex(const std::vector<std::string>& columns, std::string_view name);

// Any thread. A row's value in a column; empty past the row's end (a row read from an index holds
// no empty values after its last filled one).
const std::string& indexValue(const AlbumIndexRow& row, std::size_t column);

// Any thread. Appends an index text's header names (trimmed, lower-cased) to columns when columns is
// empty, and its rows to rows: a leading byte-order mark skipped, lines split at LF with one CR
// dropped, blank lines skipped, fields unquoted and trimmed. A row keeps its line's first
// columns.size() values without the empty ones at its end, so reading costs what the text holds
// however wide the header is; every value past a row's end reads as empty.
void readAlbumIndexText(std::string_view text, std::vector<std::string>& columns,
                        std::vector<AlbumIndexRow>& rows);
