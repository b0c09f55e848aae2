// The music marker's reader and writer. Markers are tiny, so they are read whole under a fixed
// limit and written through a temporary file, so a crash never leaves half a marker.
#include "music/music_marker.h"

#include <cstdio>
#include <string_view>

#include "foundation/files.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "platform/file_moves.h"

namespace {

// A marker is read only when it is at most this large.
constexpr size_t maxMarkerBytes = 65536;

std::string joinMarkerPath(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

bool readMarkerFile(const std::string& path, size_t maxBytes, std::string& text)
{
    FILE* file = openFileUtf8(path, "rb");
    if (!file) return false;
    // One byte beyond the limit tells an over-large file from one of exactly the limit.
    text.assign(maxBytes + 1, '\0');
    size_t got = std::fread(text.data(), 1, text.size(), file);
    bool ok = !std::ferror(file) && got <= maxBytes;
    std::fclose(file);
    text.resize(ok ? got : 0);
    return ok;
}

bool writeMarkerFile(const std::string& collectionFolder, std::string_view text)
{
    makeDirectories(collectionFolder);
    return writeFileAtomically(joinMarkerPath(collectionFolder, "_nuvra.ini"), text);
}

} // namespace

std::string readMusicSource(const std::string& collectionFolder)
{
    if (collectionFolder.empty()) return {};
    std::string text;
    if (!readMarkerFile(joinMarkerPath(collectionFolder, "_nuvra.ini"), maxMarkerBytes, text)) return {};
    bool isMusic = false;
    std::string source;
    forEachLine(text, [&](std::string_view fileLine) {
        const std::string line = trim(fileLine);
        const size_t equals = line.find('=');
        if (line.empty() || equals == std::string::npos) return;
        std::string key = trim(std::string_view(line).substr(0, equals));
        std::string value = trim(std::string_view(line).substr(equals + 1));
        if (key == "kind")
            isMusic = toLowerAscii(value) == "music";
        else if (key == "source")
            source = std::move(value);
    });
    return isMusic ? source : std::string();
}

bool writeMusicIni(const std::string& collectionFolder, const std::string& source)
{
    return writeMarkerFile(collectionFolder, "kind=music\r\nsource=" + source + "\r\n");
}
