// The movie marker's reader and writer. Markers are tiny, so they are read whole under a fixed
// limit and written through a temporary file, so a crash never leaves half a marker.
#include "movies/movie_marker.h"

#include <cstdio>
#include <string_view>

#include "foundation/files.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "platform/file_moves.h"

namespace {

// A marker is read only when it is at most this large.
constexpr size_t maxMarkerBytes = 65536;

std::string markerPath(const std::string& folder)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "_nuvra.ini";
}

bool readMarkerFile(const std::string& path, std::string& text)
{
    FILE* file = openFileUtf8(path, "rb");
    if (!file) return false;
    // One byte beyond the limit tells an over-large file from one of exactly the limit.
    text.assign(maxMarkerBytes + 1, '\0');
    size_t got = std::fread(text.data(), 1, text.size(), file);
    bool ok = !std::ferror(file) && got <= maxMarkerBytes;
    std::fclose(file);
    text.resize(ok ? got : 0);
    return ok;
}

} // namespace

std::string readMovieSource(const std::string& collectionFolder)
{
    if (collectionFolder.empty()) return {};
    std::string text;
    if (!readMarkerFile(markerPath(collectionFolder), text)) return {};
    std::string_view rest(text);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    bool isMovies = false;
    std::string source;
    forEachLine(rest, [&](std::string_view fileLine) {
        const std::string line = trim(fileLine);
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return;
        std::string key = toLowerAscii(trim(std::string_view(line).substr(0, equals)));
        std::string value = trim(std::string_view(line).substr(equals + 1));
        // Once a "kind" line has said "movies", a later one does not undo it.
        if (key == "kind" && toLowerAscii(value) == "movies")
            isMovies = true;
        else if (key == "source")
            source = std::move(value);
    });
    return isMovies ? source : std::string();
}

bool writeMovieIni(const std::string& collectionFolder, const std::string& source)
{
    makeDirectories(collectionFolder);
    return writeFileAtomically(markerPath(collectionFolder), "kind=movies\r\nsource=" + source + "\r\n");
}
