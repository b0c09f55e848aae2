// Reading and writing the film index text, and the keys by which its rows mark films as known.
// The file work (throttle, lock, the move onto the name) is the scanner's, in film_scanner_index.cpp.
#include "movies/film_index.h"

#include "foundation/csv.h"
#include "foundation/text.h"
#include "movies/film_files.h"
#include "music/album_index.h"

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string columnValue(const std::vector<std::string>& header, const std::vector<std::string>& fields,
                        std::string_view name)
{
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) return i < fields.size() ? fields[i] : std::string();
    }
    return {};
}

std::vector<FilmIndexRow> readFilmIndexRows(std::string_view text, const std::vector<std::string>& columns)
{
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    std::vector<FilmIndexRow> rows;
    std::vector<std::string> header;
    bool haveHeader = false;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        if (line.empty()) continue;
        std::vector<std::string> fields = splitCsvFields(line);
        if (!haveHeader) {
            for (std::string& name : fields)
                name = toLowerAscii(trim(name));
            header = std::move(fields);
            haveHeader = true;
            continue;
        }
        if (columnValue(header, fields, "file").empty()) continue;
        FilmIndexRow row;
        row.reserve(columns.size());
        for (const std::string& column : columns)
            row.push_back(columnValue(header, fields, column));
        rows.push_back(std::move(row));
    }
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
