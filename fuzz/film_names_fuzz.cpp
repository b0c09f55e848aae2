// libFuzzer harness for film names: the bytes as a film's folder or file name, as a category folder
// and as text to make a picture name of. Links nuvra_movies.
#include "movies/film_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string title, year, director;
    parseFilmName(text, title, year, director);
    filmCardColour(filmKindFromFolder(text));
    if (const std::string safe = safeFileName(text); safe.empty() || safe.size() > maxPictureNameBytes) __builtin_trap();
    return 0;
}
