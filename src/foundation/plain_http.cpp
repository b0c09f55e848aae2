// The plain HTTP/1.1 client for "http://" addresses on the local network: one request per
// connection, a fixed request text, strict limits on time and size, and downloads to a file.
#include "foundation/plain_http.h"

#include "foundation/files.h"
#include "foundation/http_message.h"
#include "foundation/log.h"
#include "foundation/url.h"
#include "platform/file_moves.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

bool isSuccessStatus(uint32_t status)
{
    return status >= 200 && status <= 299;
}

// A range the request can state: at least one byte, and a last byte that fits in 64 bits.
bool isValidRange(int64_t rangeStart, int64_t rangeLength)
{
    return rangeStart < 0 || (rangeLength >= 1 && rangeLength <= std::numeric_limits<int64_t>::max() - rangeStart);
}

// Receives up to room bytes onto the end of data; the count, or 0 or less when the answer ended.
ssize_t receiveInto(SocketHandle socket, char* data, std::size_t room)
{
    for (;;) {
        const ssize_t count = recv(socket, data, room, 0);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

ssize_t receiveAppending(SocketHandle socket, std::string& answer, std::size_t room)
{
    const std::size_t before = answer.size();
    answer.resize(before + room);
    const ssize_t count = receiveInto(socket, answer.data() + before, room);
    answer.resize(before + (count > 0 ? static_cast<std::size_t>(count) : 0));
    return count;
}

SocketHandle connectTo(const HttpAddress& address, HttpCancel* cancel)
{
    if (address.host.empty())
        return invalidSocket;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0 || found == nullptr)
        return invalidSocket;
    // Only the first address is tried: the sharing PC is one machine with one IPv4 address.
    const SocketHandle socketHandle = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    if (socketHandle == invalidSocket) {
        freeaddrinfo(found);
        return invalidSocket;
    }
    timeval timeout{};
    timeout.tv_sec = plainHttpSocketTimeoutMs / 1000;
    timeout.tv_usec = (plainHttpSocketTimeoutMs % 1000) * 1000;
    setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // On Linux the send time-out also bounds the connect.
    setsockopt(socketHandle, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (cancel != nullptr && !cancel->attach(socketHandle)) {
        freeaddrinfo(found);
        close(socketHandle);
        return invalidSocket;
    }
    const int connected = connect(socketHandle, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (connected != 0) {
        if (cancel != nullptr)
            cancel->detach();
        close(socketHandle);
        return invalidSocket;
    }
    return socketHandle;
}

// Connects and sends the request; address receives the address taken apart.
SocketHandle connectAndSend(const std::string& url, int64_t rangeStart, int64_t rangeLength, HttpAddress& address,
                            HttpCancel* cancel = nullptr)
{
    if (!isHttpUrl(url) || !ensureWinsock())
        return invalidSocket;
    // Control bytes could end the Host header early and add lines of their own; a blank in the
    // authority is never a host.
    if (!isSendableUrl(url) || !splitHttpUrl(url, address) || address.authority.find(' ') != std::string::npos)
        return invalidSocket;
    if (!isValidRange(rangeStart, rangeLength))
        return invalidSocket;
    const std::string request = httpRequestText(address, rangeStart, rangeLength);
    const SocketHandle socketHandle = connectTo(address, cancel);
    if (socketHandle == invalidSocket)
        return invalidSocket;
    ssize_t sent = 0;
    do {
        sent = send(socketHandle, request.data(), request.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0 || static_cast<std::size_t>(sent) < request.size()) {
        if (cancel != nullptr)
            cancel->detach();
        close(socketHandle);
        return invalidSocket;
    }
    return socketHandle;
}

// Forgets the request's socket in the cancel hook, then closes it.
void finishRequest(SocketHandle socketHandle, HttpCancel* cancel)
{
    if (cancel != nullptr)
        cancel->detach();
    close(socketHandle);
}

bool dropAnswer(SocketHandle socketHandle, const HttpAddress& address, std::string& body, HttpCancel* cancel)
{
    finishRequest(socketHandle, cancel);
    logLine("Dropped an oversized or slow reply from %s", address.authority.c_str());
    body.clear();
    return false;
}

} // namespace

void HttpCancel::cancel()
{
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
    // Shutting down, unlike closing, wakes a thread blocked on the socket at once.
    if (active != invalidSocket)
        shutdown(active, SHUT_RDWR);
}

bool HttpCancel::cancelled() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return stopped;
}

bool HttpCancel::attach(SocketHandle socket)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (stopped)
        return false;
    active = socket;
    return true;
}

void HttpCancel::detach()
{
    std::lock_guard<std::mutex> lock(mutex);
    active = invalidSocket;
}

bool ensureWinsock()
{
    // POSIX sockets need no start-up; the answer is still fixed once, like the first call's result.
    static const bool available = true;
    return available;
}

void closeSocket(SocketHandle socket)
{
    if (socket != invalidSocket)
        close(socket);
}

SocketHandle sendHttpGet(const std::string& url, int64_t rangeStart, int64_t rangeLength)
{
    HttpAddress address;
    return connectAndSend(url, rangeStart, rangeLength, address);
}

bool plainHttpGet(const std::string& url, std::string& body, uint32_t& status, int64_t rangeStart,
                  int64_t rangeLength, int64_t* total, HttpCancel* cancel)
{
    status = 0;
    body.clear();
    HttpAddress address;
    const SocketHandle socketHandle = connectAndSend(url, rangeStart, rangeLength, address, cancel);
    if (socketHandle == invalidSocket)
        return false;
    const auto sentAt = std::chrono::steady_clock::now();

    std::string answer;
    std::size_t headerEnd = std::string::npos; // where "\r\n\r\n" begins
    HttpHeaderFacts facts;
    while (receiveAppending(socketHandle, answer, plainHttpReceiveBytes) > 0) {
        const bool headerKnown = headerEnd != std::string::npos;
        if (std::chrono::steady_clock::now() - sentAt > std::chrono::seconds(plainHttpAnswerSeconds))
            return dropAnswer(socketHandle, address, body, cancel);
        if ((!headerKnown && answer.size() > maxHttpHeaderBytes) ||
            answer.size() > static_cast<std::size_t>(maxHttpAnswerBytes))
            return dropAnswer(socketHandle, address, body, cancel);
        if (!headerKnown && answer.size() >= 4) {
            headerEnd = answer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                facts = readHttpHeader(std::string_view(answer).substr(0, headerEnd), total != nullptr);
                status = facts.status;
                // A length or total that is no count cannot be checked against the body, so the
                // answer cannot be trusted.
                if (facts.malformed) {
                    finishRequest(socketHandle, cancel);
                    return false;
                }
                if (total != nullptr && facts.hasTotal)
                    *total = facts.total;
                if (facts.hasLength && facts.length > maxHttpAnswerBytes)
                    return dropAnswer(socketHandle, address, body, cancel);
                // The declared size is within the limit now, so room for it is made once.
                if (facts.hasLength)
                    answer.reserve(headerEnd + 4 + static_cast<std::size_t>(facts.length) + plainHttpReceiveBytes);
            }
        }
        if (headerEnd != std::string::npos && facts.hasLength &&
            answer.size() - (headerEnd + 4) >= static_cast<std::size_t>(facts.length))
            break;
    }
    finishRequest(socketHandle, cancel);
    // A cancelled answer may have been cut anywhere, also where no declared length would show it.
    if (headerEnd == std::string::npos || (cancel != nullptr && cancel->cancelled()))
        return false;
    answer.erase(0, headerEnd + 4);
    body = std::move(answer);
    if (facts.hasLength && body.size() > static_cast<std::size_t>(facts.length))
        body.resize(static_cast<std::size_t>(facts.length));
    return isSuccessStatus(status) && (!facts.hasLength || body.size() == static_cast<std::size_t>(facts.length));
}

namespace {

bool writeAll(FILE* file, const char* data, std::size_t size)
{
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

// Receives the answer into the open-on-demand temporary file; bytesWritten counts the body bytes.
// True when the header was seen, the file opened, nothing failed, any declared length was met and
// the body stayed within maxBytes (a longer one is refused as soon as it is declared or arrives).
bool receiveToFile(SocketHandle socketHandle, const std::string& partPath, FILE*& file, uint64_t& bytesWritten,
                   uint64_t maxBytes)
{
    std::vector<char> buffer(downloadReceiveBytes);
    std::string header;
    bool headerSeen = false;
    HttpHeaderFacts facts;
    bool complete = false;
    while (!complete) {
        const ssize_t count = receiveInto(socketHandle, buffer.data(), buffer.size());
        if (count <= 0)
            break;
        const auto size = static_cast<std::size_t>(count);
        if (headerSeen) {
            if (!writeAll(file, buffer.data(), size))
                return false;
            bytesWritten += size;
        } else {
            header.append(buffer.data(), size);
            if (header.size() <= 3)
                continue;
            const std::size_t headerEnd = header.find("\r\n\r\n");
            if (headerEnd == std::string::npos) {
                if (header.size() > maxHttpHeaderBytes)
                    return false;
                continue;
            }
            headerSeen = true;
            facts = readHttpHeader(std::string_view(header).substr(0, headerEnd), false);
            if (facts.malformed || !isSuccessStatus(facts.status))
                return false;
            if (facts.hasLength && static_cast<uint64_t>(facts.length) > maxBytes)
                return false;
            file = openFileUtf8(partPath, "wb");
            if (file == nullptr)
                return false;
            const std::size_t bodyStart = headerEnd + 4;
            if (!writeAll(file, header.data() + bodyStart, header.size() - bodyStart))
                return false;
            bytesWritten += header.size() - bodyStart;
        }
        if (bytesWritten > maxBytes)
            return false;
        // Done as soon as the declared length is in, without waiting for the server to close.
        complete = facts.hasLength && bytesWritten >= static_cast<uint64_t>(facts.length);
    }
    return headerSeen && (!facts.hasLength || bytesWritten == static_cast<uint64_t>(facts.length));
}

} // namespace

bool httpGetToFile(const std::string& url, const std::string& path, uint64_t* byteCount, uint64_t maxBytes)
{
    const SocketHandle socketHandle = sendHttpGet(url, -1, 0);
    if (socketHandle == invalidSocket)
        return false;
    const std::string partPath = path + ".part";
    FILE* file = nullptr;
    uint64_t bytesWritten = 0;
    bool ok = receiveToFile(socketHandle, partPath, file, bytesWritten, maxBytes);
    close(socketHandle);
    const bool opened = file != nullptr;
    if (opened && std::fclose(file) != 0)
        ok = false;
    ok = ok && opened && moveNoReplace(partPath, path);
    if (!ok) {
        std::remove(partPath.c_str());
        return false;
    }
    if (byteCount != nullptr)
        *byteCount = bytesWritten;
    return true;
}
