// Benchmarks of the album scanner. Tag reading: readTags against TagLib on the same MP3, FLAC and M4A
// files with covers, single-threaded. Scanning: a first scan of 2,000 generated albums of 10 tracks
// with four workers, then a rescan with nothing new; albums per second and peak memory. Album
// titles: cleaning a plain title and 1,024-byte titles made of nothing but group openings.
#include "music/album_scanner.h"
#include "music/album_tags.h"
#include "music/album_titles.h"
#include "music/music_marker.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>

extern char** environ;

namespace {

// [fixtures]

std::string benchFolder()
{
    static const std::string folder = [] {
        std::string path = (std::filesystem::temp_directory_path() / "nuvra-music-bench").string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

bool run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A tagged track with a 600 x 600 cover, encoded once per format by ffmpeg.
std::string trackWithCover(const std::string& extension)
{
    const std::string folder = benchFolder();
    const std::string cover = folder + "/cover.jpg";
    if (!std::filesystem::exists(cover))
        run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=s=600x600", "-frames:v", "1", cover});
    const std::string path = folder + "/track" + extension;
    if (std::filesystem::exists(path)) return path;
    const std::string codec = extension == ".mp3" ? "libmp3lame" : extension == ".flac" ? "flac" : "aac";
    run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-i", cover, "-map", "0:a",
         "-map", "1:v", "-c:a", codec, "-c:v", "copy", "-disposition:v", "attached_pic", "-id3v2_version", "3",
         "-metadata", "album=Benchmark Album", "-metadata", "artist=Benchmark Band", "-metadata", "date=1999",
         "-metadata", "genre=Jazz", path});
    return path;
}

const char* extensionOf(int64_t format)
{
    return format == 0 ? ".mp3" : format == 1 ? ".flac" : ".m4a";
}

// [tag reading]

void readTagsOurs(benchmark::State& state)
{
    const std::string path = trackWithCover(extensionOf(state.range(0)));
    for (auto _ : state) {
        AlbumTags tags;
        readTags(path, tags, true);
        benchmark::DoNotOptimize(tags.picture.size());
        if (tags.picture.empty() || tags.album.empty()) state.SkipWithError("no tags read");
    }
}

// TagLib reads the same texts and the front cover picture.
std::size_t tagLibPicture(const std::string& path, int64_t format, std::string& album)
{
    if (format == 0) {
        TagLib::MPEG::File file(path.c_str());
        album = file.tag()->album().to8Bit(true);
        for (auto* frame : file.ID3v2Tag()->frameListMap()["APIC"])
            return static_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)->picture().size();
    } else if (format == 1) {
        TagLib::FLAC::File file(path.c_str());
        album = file.tag()->album().to8Bit(true);
        for (auto* picture : file.pictureList()) return picture->data().size();
    } else {
        TagLib::MP4::File file(path.c_str());
        album = file.tag()->album().to8Bit(true);
        const TagLib::MP4::ItemMap& items = file.tag()->itemMap();
        auto covers = items.find("covr");
        if (covers != items.end() && !covers->second.toCoverArtList().isEmpty())
            return covers->second.toCoverArtList().front().data().size();
    }
    return 0;
}

void readTagsTagLib(benchmark::State& state)
{
    const std::string path = trackWithCover(extensionOf(state.range(0)));
    for (auto _ : state) {
        std::string album;
        std::size_t pictureBytes = tagLibPicture(path, state.range(0), album);
        benchmark::DoNotOptimize(pictureBytes);
        if (pictureBytes == 0 || album.empty()) state.SkipWithError("no tags read");
    }
}

// [scanning]

constexpr int scanAlbums = 2000;
constexpr int tracksPerAlbum = 10;

// A minimal ID3v2.3 tag with album, artist, year and genre, followed by a few bytes of "audio".
std::string smallTrack(int album, int track)
{
    // Built by appending: GCC 12 warns falsely about chained string sums in release builds.
    auto frame = [](const std::string& id, const std::string& text) {
        const std::size_t dataSize = text.size() + 1;
        std::string bytes = id;
        bytes.append({char(0), char(0), char(dataSize >> 8), char(dataSize & 0xFF), char(0), char(0), char(0)});
        bytes.append(text);
        return bytes;
    };
    std::string body = frame("TALB", "Album " + std::to_string(album)) + frame("TPE1", "Band " + std::to_string(album % 300)) +
                       frame("TYER", std::to_string(1960 + album % 60)) + frame("TCON", std::to_string(album % 80)) +
                       frame("TIT2", "Track " + std::to_string(track));
    std::string size = {char((body.size() >> 21) & 0x7F), char((body.size() >> 14) & 0x7F), char((body.size() >> 7) & 0x7F),
                        char(body.size() & 0x7F)};
    return std::string("ID3\x03\0\0", 6) + size + body + std::string(256, '\x55');
}

// The library and its collection, made once: 2,000 albums of 10 tagged tracks, a third with a cover.
std::string scanCollection()
{
    static const std::string collection = [] {
        const std::string source = benchFolder() + "/library", folder = benchFolder() + "/collection";
        std::string cover;
        trackWithCover(".mp3"); // makes the cover too
        {
            std::ifstream in(benchFolder() + "/cover.jpg", std::ios::binary);
            cover.assign(std::istreambuf_iterator<char>(in), {});
        }
        for (int album = 0; album < scanAlbums; ++album) {
            const std::string albumFolder = source + "/Band " + std::to_string(album % 300) + "/Album " + std::to_string(album);
            std::filesystem::create_directories(albumFolder);
            for (int track = 1; track <= tracksPerAlbum; ++track)
                std::ofstream(albumFolder + "/" + std::to_string(track) + ".mp3", std::ios::binary) << smallTrack(album, track);
            if (album % 3 == 0) std::ofstream(albumFolder + "/cover.jpg", std::ios::binary) << cover;
        }
        writeMusicIni(folder, source);
        return folder;
    }();
    return collection;
}

void scanOnce(benchmark::State& state, bool rescan)
{
    const std::string collection = scanCollection();
    for (auto _ : state) {
        state.PauseTiming();
        if (!rescan) {
            for (const auto& entry : std::filesystem::directory_iterator(collection))
                if (entry.path().filename() != "_nuvra.ini") std::filesystem::remove(entry.path());
        }
        AlbumScanner scanner;
        state.ResumeTiming();
        scanner.start(collection);
        while (scanner.running.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const ScanStatus status = scanner.status();
        if (status.added + status.alreadyThere != scanAlbums) state.SkipWithError("not every album was scanned");
    }
    state.counters["albums/s"] = benchmark::Counter(double(scanAlbums) * double(state.iterations()), benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak MiB"] = double(usage.ru_maxrss) / 1024.0;
}

void firstScan(benchmark::State& state)
{
    scanOnce(state, false);
}

void rescanNothingNew(benchmark::State& state)
{
    scanOnce(state, true);
}

} // namespace

// One title per argument: a plain one, 1,024 "(" and "(1999-" repeated to 1,024 bytes.
void cleanTitles(benchmark::State& state)
{
    std::string hostile;
    while (hostile.size() < 1024)
        hostile += "(1999-";
    const std::string titles[] = {"Harbour Lights (Legacy Edition) [FLAC]", std::string(1024, '('), hostile};
    const std::string& title = titles[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(cleanAlbumTitle(title));
}

BENCHMARK(cleanTitles)->DenseRange(0, 2)->ArgName("plain_open_years");
BENCHMARK(readTagsOurs)->DenseRange(0, 2)->ArgName("mp3_flac_m4a");
BENCHMARK(readTagsTagLib)->DenseRange(0, 2)->ArgName("mp3_flac_m4a");
BENCHMARK(firstScan)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rescanNothingNew)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
