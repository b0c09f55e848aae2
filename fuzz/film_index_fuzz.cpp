// libFuzzer harness for the film index reader: the bytes as an index text, read into the fixed
// columns and written back. Links nuvra_movies.
#include "movies/film_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::vector<std::string> columns(filmIndexColumns.begin(), filmIndexColumns.end());
    const std::vector<FilmIndexRow> rows = readFilmIndexRows(std::string_view(reinterpret_cast<const char*>(data), size), columns);
    for (const FilmIndexRow& row : rows) knownVideoKeys(row.back());
    filmIndexText(columns, rows);
    return 0;
}
