// Benchmarks of the sharing server: parsing a request head, and whole exchanges over loopback (one
// connection per request, as the headset makes them) for a cached 244-pixel photo and a 1 MiB file.
//
// Run with "--serve <root> <port>" to only run the server until SIGINT or SIGTERM (compare_nginx.sh
// uses that to load it with wrk).
#include "share_server/request_head.h"
#include "share_server/share_cache.h"
#include "share_server/share_server.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

// [request heads]

void BM_ParseRequestHead(benchmark::State& state)
{
    const std::string head = "GET /nuvra/track?folder=%2Fmusic%2FAlbum&file=Disc%201%2F01.flac HTTP/1.1\r\n"
                             "Host: 192.168.1.20:8770\r\nUser-Agent: headset\r\nRange: bytes=1048576-2097151\r\n\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(parseRequestHead(head));
}
BENCHMARK(BM_ParseRequestHead);

// [exchanges over loopback]

std::string photoJpeg(int width, int height)
{
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 2654435761u) >> 24);
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0);
    std::string bytes(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return bytes;
}

// A root with one camera-sized photo and one 1 MiB file, and the server on a free port.
struct LoopbackShare
{
    LoopbackShare()
    {
        folder = std::filesystem::temp_directory_path() / ("nuvra-share-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder + "/Trip");
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        std::ofstream(folder + "/Trip/photo.jpg", std::ios::binary) << photoJpeg(4000, 3000);
        std::ofstream(folder + "/Trip/raw.jpg", std::ios::binary) << std::string(1 << 20, 'r');
        server.port = 0;
        for (uint16_t candidate = 28770; candidate < 28870 && !server.running.load(); ++candidate) {
            server.port = candidate;
            server.start(folder);
        }
    }
    ~LoopbackShare()
    {
        server.stop();
        std::filesystem::remove_all(folder);
    }

    // One request on a new connection; the bytes of the reply.
    std::size_t fetch(const std::string& target) const
    {
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(server.port);
        std::size_t total = 0;
        if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const std::string request = "GET " + target + " HTTP/1.1\r\nHost: pc\r\n\r\n";
            send(client, request.data(), request.size(), MSG_NOSIGNAL);
            static thread_local std::vector<char> buffer(1 << 20);
            ssize_t count = 0;
            while ((count = recv(client, buffer.data(), buffer.size(), 0)) > 0) total += std::size_t(count);
        }
        close(client);
        return total;
    }

    std::string folder;
    ShareServer server;
};

void exchange(benchmark::State& state, const std::string& target)
{
    static LoopbackShare share;
    if (share.fetch(target) == 0) {
        state.SkipWithError("the server did not answer");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) bytes += share.fetch(target);
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_CachedThumbnail(benchmark::State& state)
{
    exchange(state, "/nuvra/c/Trip/file/photo.jpg?fill=244");
}
BENCHMARK(BM_CachedThumbnail)->UseRealTime();

void BM_RawFileOneMiB(benchmark::State& state)
{
    exchange(state, "/nuvra/c/Trip/file/raw.jpg");
}
BENCHMARK(BM_RawFileOneMiB)->UseRealTime();

int serve(const char* root, const char* port)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ShareServer server;
    server.port = uint16_t(std::atoi(port));
    if (!server.start(root)) return 1;
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--serve") == 0) return serve(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
