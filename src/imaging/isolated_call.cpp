// The helper process: started with posix_spawn from /proc/self/exe over a socket pair (so a helper
// that dies never raises SIGPIPE in the caller), answered with one status byte and the result.
#include "imaging/isolated_call.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool sendAll(int socket, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

bool receiveAll(int socket, uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t got = recv(socket, data, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= std::size_t(got);
    }
    return true;
}

bool readAllFd(int fd, uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t got = read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= std::size_t(got);
    }
    return true;
}

bool writeAllFd(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// The process's own arguments: true when the first one after the program name is marker.
bool startedWith(const char* marker)
{
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[512];
    ssize_t got = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (got <= 0) return false;
    buffer[got] = '\0';
    std::size_t first = std::strlen(buffer) + 1;
    return first < std::size_t(got) && std::strcmp(buffer + first, marker) == 0;
}

} // namespace

bool runInHelperProcess(const char* marker, ByteView request, uint8_t* result, std::size_t resultBytes)
{
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The helper's end becomes its standard input and output (dup2 clears close-on-exec there).
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 1);
    std::string name = "nuvra-helper";
    std::string argument = marker;
    char* arguments[] = {name.data(), argument.data(), nullptr};
    pid_t child = -1;
    int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(sockets[1]);
    bool ok = false;
    if (spawned == 0) {
        uint64_t length = request.size();
        uint8_t status = 0;
        ok = sendAll(sockets[0], reinterpret_cast<const uint8_t*>(&length), sizeof length) &&
             sendAll(sockets[0], request.data(), request.size()) && receiveAll(sockets[0], &status, 1) &&
             status == 1 && receiveAll(sockets[0], result, resultBytes);
    }
    close(sockets[0]);
    if (spawned == 0) {
        int exitStatus = 0;
        pid_t waited;
        do {
            waited = waitpid(child, &exitStatus, 0);
        } while (waited < 0 && errno == EINTR);
        ok = ok && waited == child && WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0;
    }
    return ok;
}

void serveAsHelperProcess(const char* marker, HelperWork work)
{
    if (!startedWith(marker)) return;
    // A fault ends the helper quietly by the default actions (no crash reporter runs here), and a
    // stuck library is ended by SIGALRM.
    for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM})
        signal(signalNumber, SIG_DFL);
    alarm(helperProcessSeconds);
    bool ok = false;
    std::vector<uint8_t> answer;
    uint64_t length = 0;
    try {
        if (readAllFd(0, reinterpret_cast<uint8_t*>(&length), sizeof length) &&
            length <= uint64_t(maxPictureFileBytes)) {
            std::vector<uint8_t> request(static_cast<std::size_t>(length));
            ok = readAllFd(0, request.data(), request.size()) &&
                 work(ByteView(request.data(), request.size()), answer);
        }
    } catch (...) {
        ok = false;
    }
    uint8_t status = ok ? 1 : 0;
    bool written = writeAllFd(1, &status, 1) && (!ok || writeAllFd(1, answer.data(), answer.size()));
    _exit(ok && written ? 0 : 1);
}
