// Track lengths from FLAC stream information, MP4 movie headers and WAV headers built in code.
#include "music/track_duration.h"

#include <gtest/gtest.h>

#include <string>

#include "music/tag_bytes.h"
#include "support/temp_folder.h"

namespace {

std::string movieHeader(int version, uint32_t timeScale, uint64_t duration)
{
    if (version == 1)
        return atom("mvhd", std::string("\x01\0\0\0", 4) + std::string(16, '\0') + bigEndian(timeScale, 4) +
                                bigEndian(duration, 8) + std::string(60, '\0'));
    return atom("mvhd", std::string(12, '\0') + bigEndian(timeScale, 4) + bigEndian(duration, 4) + std::string(60, '\0'));
}

std::string wavOf(uint32_t byteRate, std::size_t dataBytes)
{
    return "RIFF" + littleEndian(36 + dataBytes, 4) + "WAVEfmt " + littleEndian(16, 4) + littleEndian(1, 2) +
           littleEndian(2, 2) + littleEndian(44100, 4) + littleEndian(byteRate, 4) + littleEndian(4, 2) +
           littleEndian(16, 2) + "data" + littleEndian(dataBytes, 4) + std::string(dataBytes, '\0');
}

} // namespace

TEST(TrackDuration, ReadsEachContainersHeader)
{
    const std::string ftyp = atom("ftyp", "M4A ");
    const std::string id3 = std::string("ID3\x03\0\0", 6) + syncsafeBytes(1000) + std::string(1000, '\0');
    const struct { const char* name; std::string bytes; int32_t seconds; } cases[] = {
        {"a.flac", "fLaC" + flacBlock(0, flacStreamInfo(44100, 10000000), true), 226},
        {"id3.flac", id3 + "fLaC" + flacBlock(0, flacStreamInfo(44100, 10000000), true), 226},
        {"rate0.flac", "fLaC" + flacBlock(0, flacStreamInfo(0, 10000000), true), 0},
        {"huge.flac", "fLaC" + flacBlock(0, flacStreamInfo(1, 0xFFFFFFFFFull), true), 2147483647},
        {"short.flac", "fLaC" + std::string(10, '\0'), 0},
        {"a.m4a", ftyp + atom("moov", movieHeader(0, 600, 123456)), 205},
        {"v1.mp4", ftyp + atom("free", "xx") + atom("moov", atom("trak", "") + movieHeader(1, 1000, 5000000000ull)), 5000000},
        {"clamped.m4a", ftyp + atom("moov", movieHeader(1, 1, ~0ull)), 2147483647},
        {"scale0.m4a", ftyp + atom("moov", movieHeader(0, 0, 100)), 0},
        {"wide.m4a", ftyp + wideAtom("mdat", "x") + atom("moov", movieHeader(0, 600, 123456)), 0},
        {"nomovie.m4a", ftyp + atom("mdat", "xxxxxxxxxxxx"), 0},
        {"raw.aac", std::string("\xFF\xF1\x50\x80\x02\x1F\xFC", 7), 0},
        {"a.wav", wavOf(176400, 1764000), 10},
        {"rate0.wav", wavOf(0, 100), 0},
        {"a.mp3", id3, 0},
        {"a.ogg", "OggS", 0},
        {"a.opus", "OggS", 0},
    };
    TempFolder folder;
    for (const auto& c : cases) EXPECT_EQ(audioDurationSeconds(folder.write(c.name, c.bytes)), c.seconds) << c.name;
    EXPECT_EQ(audioDurationSeconds(folder / "missing.flac"), 0);
}

TEST(TrackDuration, OpenFileIsReadAsTheFormatItsExtensionNames)
{
    TempFolder folder;
    FILE* file = std::fopen(folder.write("stream.bin", "fLaC" + flacBlock(0, flacStreamInfo(44100, 10000000), true)).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(audioDurationSeconds(file, ".flac"), 226);
    EXPECT_EQ(audioDurationSeconds(file, ".wav"), 0);
    EXPECT_EQ(audioDurationSeconds(file, ".mp3"), 0);
    EXPECT_EQ(audioDurationSeconds(file, ".flac"), 226); // the earlier reads left no state behind
    std::fclose(file);
    EXPECT_EQ(audioDurationSeconds(nullptr, ".flac"), 0);
}
