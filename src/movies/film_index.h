// The film index "_nuvra.csv" as text: its fixed columns, reading an old index into rows (fields
// kept untrimmed), writing rows back, and the keys that mark a row's film as known.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The film index's columns, in the order every write puts them.
inline constexpr std::array<std::string_view, 7> filmIndexColumns = {"file",     "title", "year", "decade",
                                                                     "director", "kind",  "video"};

// The film index is read only up to this many bytes.
inline constexpr uint64_t maxFilmIndexBytes = 268435456;
// The film index's name in its collection folder.
inline constexpr std::string_view filmIndexName = "_nuvra.csv";

// One row: a value per column, in the order of the columns it was laid out for.
using FilmIndexRow = std::vector<std::string>;

// Any thread. The field at the position of name in header (exact bytes); empty when the header
// lacks the name or the line has fewer fields.
std::string columnValue(const std::vector<std::string>& header, const std::vector<std::string>& fields,
                        std::string_view name);

// Any thread. The rows of an index text (a leading byte-order mark skipped; lines split at LF with
// trailing CR dropped; empty lines skipped; the first line the header, its names trimmed and
// ASCII-lower-cased; other fields split by splitCsvFields, so they keep their blanks), each laid
// out in columns by name. Lines with an empty "file" are dropped.
std::vector<FilmIndexRow> readFilmIndexRows(std::string_view text, const std::vector<std::string>& columns);

// Any thread. The whole index file: the byte-order mark, the header, one line per row, every field
// through csvQuote, every line ended by CR LF.
std::string filmIndexText(const std::vector<std::string>& columns, const std::vector<FilmIndexRow>& rows);

// Any thread. The lower-cased keys by which a row's "video" value marks its film as known. A video
// file gives its own path (a loose file's key) and its folder (a film folder's key); anything else
// (a folder) gives itself.
std::vector<std::string> knownVideoKeys(std::string_view video);
