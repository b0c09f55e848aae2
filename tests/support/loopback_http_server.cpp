// A small HTTP test server on 127.0.0.1 at a free port, run by one thread the server object owns:
// it reads each request up to its blank line, records it and answers through a given function.
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

namespace {

constexpr int listenBacklog = 64;
constexpr int acceptPollMs = 20;       // how often the thread looks at the stop flag
constexpr int requestTimeoutMs = 5000; // a client that sends no complete request is given up
constexpr int sendTimeoutSeconds = 10; // a client that stops reading is given up

std::string readRequest(int socket)
{
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(requestTimeoutMs);
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{socket, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
        if (count <= 0) break;
        request.append(buffer, static_cast<std::size_t>(count));
    }
    return request;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Answer answerFunction) : answer(std::move(answerFunction))
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, listenBacklog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return; // port() stays 0 and every request to it fails
    boundPort = ntohs(address.sin_port);
    thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::LoopbackHttpServer(std::string reply)
    : LoopbackHttpServer([reply = std::move(reply)](int socket, const std::string&) { sendAllBytes(socket, reply); })
{
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping = true;
    if (thread.joinable()) thread.join();
    if (listener >= 0) close(listener);
}

std::string LoopbackHttpServer::url(std::string_view rest) const
{
    return "http://127.0.0.1:" + std::to_string(boundPort) + std::string(rest);
}

std::vector<std::string> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> guard(lock);
    return received;
}

std::vector<std::string> LoopbackHttpServer::requestLines() const
{
    std::vector<std::string> lines;
    for (const std::string& request : requests()) lines.push_back(request.substr(0, request.find("\r\n")));
    return lines;
}

int LoopbackHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(received.size());
}

void LoopbackHttpServer::serve()
{
    while (!stopping) {
        pollfd entry{listener, POLLIN, 0};
        if (poll(&entry, 1, acceptPollMs) <= 0) continue;
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        timeval timeout{sendTimeoutSeconds, 0};
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        const std::string request = readRequest(client);
        {
            std::lock_guard<std::mutex> guard(lock);
            received.push_back(request);
        }
        answer(client, request);
        close(client);
    }
}

LoopbackHttpServer::Answer answerRoutes(std::map<std::string, std::string> routes)
{
    return [routes = std::move(routes)](int socket, const std::string& request) {
        const auto route = routes.find(requestPath(request));
        sendAllBytes(socket, route == routes.end() ? httpAnswer(404, "not here") : httpAnswer(200, route->second));
    };
}

LoopbackHttpServer::Answer answerInTurn(std::vector<std::string> replies)
{
    // Only the server's one thread calls the answer, so the count needs no lock.
    auto next = std::make_shared<std::size_t>(0);
    return [replies = std::move(replies), next](int socket, const std::string&) {
        if (*next < replies.size()) sendAllBytes(socket, replies[(*next)++]);
    };
}

LoopbackHttpServer::Answer answerByPath(PathHandler handler)
{
    return [handler = std::move(handler)](int socket, const std::string& request) {
        int status = 404;
        std::string body;
        handler(requestPath(request), status, body);
        sendAllBytes(socket, httpAnswer(status, body));
    };
}

std::string httpAnswer(int status, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string requestPath(const std::string& request)
{
    const std::size_t start = request.find(' ');
    if (start == std::string::npos) return std::string();
    const std::size_t end = request.find(' ', start + 1);
    if (end == std::string::npos) return std::string();
    return request.substr(start + 1, end - start - 1);
}

void sendAllBytes(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

bool waitForPeerClose(int socket, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{socket, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
        if (count == 0) return true;
        if (count < 0) return errno == ECONNRESET;
    }
}

int closedLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}
