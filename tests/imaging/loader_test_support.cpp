// Helpers for the loader's tests: a private cache folder per test program, pictures made in code,
// bounded polling, a gate that holds the loader's workers, and a loopback HTTP server.
#include "loader_test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <png.h>
#include <poll.h>
#include <sys/socket.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The program's own temporary folder; the loader's cache (XDG_DATA_HOME) lives inside it. Set
// before main, so before any thread exists.
struct TestHome
{
    std::string folder;
    TestHome()
    {
        char pattern[] = "/tmp/nuvra-imaging-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        folder = pattern;
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    }
    ~TestHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

TestHome& testHome()
{
    static TestHome home;
    return home;
}

const bool homeMadeBeforeMain = (testHome(), true);

} // namespace

namespace loadertest {

std::string makeTestFolder(const std::string& name)
{
    std::string folder = testHome().folder + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

std::string makeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    std::string bytes;
    if (tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0) ==
        0) {
        bytes.assign(reinterpret_cast<const char*>(jpeg), size);
    }
    tjFree(jpeg);
    tjDestroy(handle);
    return bytes;
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool pollUntil(const std::function<bool()>& ready, int maxPolls)
{
    for (int poll = 0; poll < maxPolls; ++poll) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ready();
}

std::vector<ThumbnailResult> takeThumbnailsUntil(PhotoLoader& loader, std::size_t count, int perTake)
{
    std::vector<ThumbnailResult> all;
    pollUntil([&] {
        for (ThumbnailResult& result : loader.takeThumbnails(perTake))
            all.push_back(std::move(result));
        return all.size() >= count;
    });
    return all;
}

WorkerGate::WorkerGate(PhotoLoader& loader) : workerCount(static_cast<int>(loader.workers.size()))
{
    for (int i = 0; i < workerCount; ++i) {
        loader.postJob(
            [state = state] {
                std::unique_lock<std::mutex> lock(state->mutex);
                state->held.fetch_add(1);
                state->condition.wait(lock, [&] { return state->permits > 0; });
                --state->permits;
            },
            false);
    }
}

WorkerGate::~WorkerGate()
{
    releaseAll();
}

bool WorkerGate::allHeld() const
{
    return state->held.load() == workerCount;
}

void WorkerGate::release(int count)
{
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->permits += count;
    }
    state->condition.notify_all();
}

void WorkerGate::releaseAll()
{
    release(workerCount);
}

bool waitForIdleWorkers(PhotoLoader& loader)
{
    struct Meeting
    {
        std::mutex mutex;
        std::condition_variable condition;
        int arrived = 0;
        int left = 0;
    };
    auto meeting = std::make_shared<Meeting>();
    int count = static_cast<int>(loader.workers.size());
    for (int i = 0; i < count; ++i) {
        loader.postJob(
            [meeting, count] {
                std::unique_lock<std::mutex> lock(meeting->mutex);
                ++meeting->arrived;
                meeting->condition.notify_all();
                meeting->condition.wait(lock, [&] { return meeting->arrived == count; });
                ++meeting->left;
            },
            false);
    }
    return pollUntil([&] {
        std::lock_guard<std::mutex> lock(meeting->mutex);
        return meeting->left == count;
    });
}

HandlerServer::HandlerServer(Handler handlerIn) : handler(std::move(handlerIn))
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(wakePipe, O_CLOEXEC) != 0) {
        std::abort();
    }
    port = ntohs(address.sin_port);
    thread = std::thread([this] { serve(); });
}

HandlerServer::~HandlerServer()
{
    char stop = 's';
    (void)!write(wakePipe[1], &stop, 1);
    thread.join();
    close(listener);
    close(wakePipe[0]);
    close(wakePipe[1]);
}

std::string HandlerServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port);
}

void HandlerServer::serve()
{
    for (;;) {
        pollfd waits[2] = {{listener, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents != 0) return;
        int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        answer(connection);
        close(connection);
    }
}

void HandlerServer::answer(int connection)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    requests.fetch_add(1);
    std::size_t pathStart = request.find(' ');
    std::size_t pathEnd = request.find(' ', pathStart + 1);
    std::string path = pathStart == std::string::npos || pathEnd == std::string::npos
                           ? std::string()
                           : request.substr(pathStart + 1, pathEnd - pathStart - 1);
    int status = 404;
    std::string body;
    handler(path, status, body);
    std::string reply = "HTTP/1.1 " + std::to_string(status) +
                        " Answer\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body;
    std::size_t sent = 0;
    while (sent < reply.size()) {
        ssize_t put = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) return;
        sent += static_cast<std::size_t>(put);
    }
}

int closedLoopbackPort()
{
    int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

bool loadCompletely(PhotoLoader& loader, const std::string& source, std::vector<ThumbnailResult>& results)
{
    loader.startLoad(source);
    bool complete = pollUntil([&] {
        for (ThumbnailResult& result : loader.takeThumbnails(16))
            results.push_back(std::move(result));
        return loader.listed.load() && loader.done.load() >= loader.total.load();
    });
    for (ThumbnailResult& result : loader.takeThumbnails(0))
        results.push_back(std::move(result));
    return complete;
}

} // namespace loadertest
