// Reading and writing the film index text, and the keys by which its rows mark films as known.
// The file work (throttle, lock, the move onto the name) is the scanner's, in film_scanner_index.cpp.
#include "movies/film_index.h"

#include "foundation/csv.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "movies/film_files.h"
#include "music/album_index.h"

#include <algorithm>

std::string columnValue(const std::vector<std::string>& header, const std::vector<std::string>& fields,
                        std::string_view name)
{
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) return i < fields.size() ? fields[i] : std::string();
    }
    return {};
}

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t absent = static_cast<std::size_t>(-1);

// Where each wanted name first appears in the header line (trimmed, lower-cased), absent where it
// does not; the header's other names are not kept.
std::vector<std::size_t> headerPositions(std::string_view line, const std::vector<std::string>& wanted)
{
    std::vector<std::size_t> positions(wanted.size(), absent);
    std::string field;
    std::size_t index = 0;
    for (std::size_t at = 0; at <= line.size(); ++index) {
        at = readCsvField(line, at, field);
        const std::string name = toLowerAscii(trim(field));
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (positions[i] == absent && wanted[i] == name) positions[i] = index;
    }
    return positions;
}

// The fields of a line at the given positions (empty where the line is shorter or the position
// absent); reading stops after the last position wanted.
std::vector<std::string> fieldsAt(std::string_view line, const std::vector<std::size_t>& positions)
{
    std::vector<std::string> values(positions.size());
    std::size_t last = 0;
    for (std::size_t position : positions)
        if (position != absent) last = std::max(last, position + 1);
    std::string field;
    std::size_t index = 0;
    for (std::size_t at = 0; at <= line.size() && index < last; ++index) {
        at = readCsvField(line, at, field);
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (positions[i] == index) values[i] = field;
    }
    return values;
}

} // namespace

std::vector<FilmIndexRow> readFilmIndexRows(std::string_view text, const std::vector<std::string>& columns)
{
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    // The row's columns, then "file", whose value decides whether the line is a row at all. Only
    // these fields of a line are kept, so a line costs its own bytes however wide the header is.
    std::vector<std::string> wanted = columns;
    wanted.emplace_back("file");
    std::vector<FilmIndexRow> rows;
    std::vector<std::size_t> positions;
    bool haveHeader = false;
    forEachLine(text, [&](std::string_view line) {
        // Every CR at the end goes, not only the one a CR LF file leaves.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty()) return;
        if (!haveHeader) {
            positions = headerPositions(line, wanted);
            haveHeader = true;
            return;
        }
        FilmIndexRow row = fieldsAt(line, positions);
        if (row.back().empty()) return;
        row.pop_back();
        rows.push_back(std::move(row));
    });
    return rows;
}

std::string filmIndexText(const std::vector<std::string>& columns, const std::vector<FilmIndexRow>& rows)
{
    // Both indexes are written in one layout, so the album index's writer serves films too.
    return albumIndexText(columns, rows);
}

std::vector<std::string> knownVideoKeys(std::string_view video)
{
    if (video.empty()) return {};
    std::string low = toLowerAscii(video);
    if (!isVideoFile(low)) return {low};
    std::size_t slash = low.rfind('/');
    if (slash == std::string::npos) return {low};
    // The file itself is a loose video file's key; the folder holding it is a film folder's key.
    return {low, low.substr(0, slash)};
}
