// POSIX sockets for the sharing server: set-up, accept, deadline-bound receives, whole sends,
// shutdown-then-close, and the host's name and interface addresses (getifaddrs, since a look-up of
// the host's own name gives only loopback on many Linux systems).
#include "platform/server_sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

sockaddr_in anyAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    return address;
}

int failWith(int socket, int& error)
{
    error = errno;
    if (socket >= 0) close(socket);
    return invalidSocketHandle;
}

} // namespace

int openTcpListener(uint16_t port, int backlog, int& error)
{
    const int socketHandle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socketHandle < 0) return failWith(socketHandle, error);
    const int reuse = 1;
    setsockopt(socketHandle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    const sockaddr_in address = anyAddress(port);
    if (bind(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failWith(socketHandle, error);
    if (listen(socketHandle, backlog) != 0) return failWith(socketHandle, error);
    return socketHandle;
}

int openUdpSocket(uint16_t port, int& error)
{
    const int socketHandle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (socketHandle < 0) return failWith(socketHandle, error);
    const sockaddr_in address = anyAddress(port);
    if (bind(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failWith(socketHandle, error);
    return socketHandle;
}

int acceptConnection(int listener, uint32_t& peerAddress, int& error)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int socketHandle = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (socketHandle < 0) {
        error = errno;
        return invalidSocketHandle;
    }
    peerAddress = peer.sin_family == AF_INET ? ntohl(peer.sin_addr.s_addr) : 0;
    // Replies are written whole and the connection closes after them: nothing is gained by
    // holding back a short last segment.
    const int noDelay = 1;
    setsockopt(socketHandle, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return socketHandle;
}

bool isResourceShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

long receiveDatagram(int socket, char* buffer, std::size_t room, uint32_t& peerAddress, uint16_t& peerPort)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const ssize_t count = recvfrom(socket, buffer, room, MSG_TRUNC, reinterpret_cast<sockaddr*>(&peer), &length);
    if (count <= 0) return static_cast<long>(count);
    if (peer.sin_family != AF_INET) return 0;
    peerAddress = ntohl(peer.sin_addr.s_addr);
    peerPort = ntohs(peer.sin_port);
    return static_cast<long>(count);
}

void sendDatagram(int socket, std::string_view bytes, uint32_t peerAddress, uint16_t peerPort)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(peerAddress);
    peer.sin_port = htons(peerPort);
    sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
}

long receiveBefore(int socket, char* buffer, std::size_t room, int64_t deadline)
{
    for (;;) {
        const int64_t left = deadline - steadyMilliseconds();
        if (left <= 0) return 0;
        pollfd waiting{socket, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left > 60000 ? 60000 : left));
        if (ready < 0 && errno != EINTR) return -1;
        if (ready <= 0) continue;
        const ssize_t count = recv(socket, buffer, room, 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return static_cast<long>(count);
    }
}

bool sendWhole(int socket, const char* bytes, std::size_t length, std::size_t maxPiece)
{
    while (length > 0) {
        const std::size_t piece = length < maxPiece ? length : maxPiece;
        const ssize_t sent = send(socket, bytes, piece, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

void setSendTimeout(int socket, int milliseconds)
{
    timeval timeout{};
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

int64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void shutdownSocket(int socket)
{
    if (socket >= 0) shutdown(socket, SHUT_RDWR);
}

bool readHostName(std::string& name)
{
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return false;
    name = buffer;
    return true;
}

std::vector<std::string> interfaceIPv4Addresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) addresses.emplace_back(text);
    }
    freeifaddrs(list);
    return addresses;
}
