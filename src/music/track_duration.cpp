// Durations: each container's header read with a handful of small reads, audio data never touched.
#include "music/track_duration.h"

#include "foundation/byte_cursor.h"
#include "foundation/files.h"
#include "music/flac_tags.h"
#include "music/music_files.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr std::size_t flacHeadBytes = 42;
constexpr std::size_t wavHeaderBytes = 44;
constexpr uint64_t atomHeader = 8;
constexpr uint64_t movieHeaderBytes = 40;

uint64_t bigEndianAt(std::string_view bytes, uint64_t offset, unsigned width)
{
    ByteCursor cursor(bytes);
    uint64_t value = 0;
    if (!cursor.seek(offset) || !cursor.readBigEndian(width, value)) return 0;
    return value;
}

int32_t clampedSeconds(uint64_t amount, uint64_t perSecond)
{
    if (perSecond == 0) return 0;
    return static_cast<int32_t>(std::min<uint64_t>(amount / perSecond, std::numeric_limits<int32_t>::max()));
}

int32_t flacSeconds(FILE* file)
{
    std::string head;
    if (!readBytesAt(file, flacStreamOffset(file), flacHeadBytes, head) || head.compare(0, 4, "fLaC") != 0) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(head[i])); };
    const uint64_t rate = byte(18) * 4096 + byte(19) * 16 + byte(20) / 16;
    const uint64_t samples = ((byte(21) & 0x0F) << 32) | (byte(22) << 24) | (byte(23) << 16) | (byte(24) << 8) | byte(25);
    return clampedSeconds(samples, rate);
}

int32_t movieHeaderSeconds(std::string_view moov)
{
    uint64_t at = 0;
    while (moov.size() - at >= atomHeader) {
        const uint64_t size = bigEndianAt(moov, at, 4);
        if (size < atomHeader || size > moov.size() - at) return 0;
        if (moov.substr(static_cast<std::size_t>(at + 4), 4) == "mvhd") {
            if (moov.size() - at < movieHeaderBytes) return 0;
            if (static_cast<unsigned char>(moov[static_cast<std::size_t>(at + 8)]) == 1)
                return clampedSeconds(bigEndianAt(moov, at + 32, 8), bigEndianAt(moov, at + 28, 4));
            return clampedSeconds(bigEndianAt(moov, at + 24, 4), bigEndianAt(moov, at + 20, 4));
        }
        at += size;
    }
    return 0;
}

int32_t mp4Seconds(FILE* file)
{
    uint64_t fileSize = 0;
    if (!openFileSize(file, fileSize) || fileSize < atomHeader) return 0;
    uint64_t at = 0;
    for (;;) {
        std::string header;
        if (!readBytesAt(file, at, atomHeader, header)) return 0;
        const uint64_t size = bigEndianAt(header, 0, 4);
        if (size < atomHeader) return 0;
        if (header.compare(4, 4, "moov") == 0) {
            std::string moov;
            const std::size_t want = static_cast<std::size_t>(std::min(size - atomHeader, maxMovieHeaderSearchBytes));
            if (!readBytesAt(file, at + atomHeader, want, moov)) return 0;
            return movieHeaderSeconds(moov);
        }
        if (size > fileSize - at || fileSize - at - size < atomHeader) return 0;
        at += size;
    }
}

int32_t wavSeconds(FILE* file)
{
    std::string header;
    uint64_t fileSize = 0;
    if (!readBytesAt(file, 0, wavHeaderBytes, header) || !openFileSize(file, fileSize)) return 0;
    if (header.compare(0, 4, "RIFF") != 0 || header.compare(8, 4, "WAVE") != 0) return 0;
    return clampedSeconds(fileSize - wavHeaderBytes, readLe32(header, 28));
}

} // namespace

int32_t audioDurationSeconds(FILE* file, std::string_view extension)
{
    if (file == nullptr) return 0;
    if (extension == ".flac") return flacSeconds(file);
    if (extension == ".m4a" || extension == ".mp4" || extension == ".aac") return mp4Seconds(file);
    if (extension == ".wav") return wavSeconds(file);
    return 0;
}

int32_t audioDurationSeconds(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    if (extension != ".flac" && extension != ".m4a" && extension != ".mp4" && extension != ".aac" &&
        extension != ".wav")
        return 0;
    FILE* file = openFileUtf8(path, "rb");
    if (!file) return 0;
    const int32_t seconds = audioDurationSeconds(file, extension);
    std::fclose(file);
    return seconds;
}
