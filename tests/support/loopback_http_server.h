// A small HTTP test server on 127.0.0.1 at a free port, run by one thread the server object owns:
// it reads each request up to its blank line, records it and answers through a given function.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class LoopbackHttpServer
{
  public:
    // Called on the server's thread for each request; the connection is closed after it returns.
    using Answer = std::function<void(int socket, const std::string& request)>;

    explicit LoopbackHttpServer(Answer answer);
    // Sends the reply whole to every request and closes.
    explicit LoopbackHttpServer(std::string reply);
    // Stops accepting and joins the thread.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // 0 when the server could not be set up.
    int port() const { return boundPort; }
    // "http://127.0.0.1:<port>" followed by rest.
    std::string url(std::string_view rest) const;
    // "http://127.0.0.1:<port>".
    std::string baseUrl() const { return url(""); }
    // Every request read so far, in arrival order, whole or just the first line.
    // Any thread.
    std::vector<std::string> requests() const;
    std::vector<std::string> requestLines() const;
    int requestCount() const;

  private:
    void serve();

    Answer answer;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    std::vector<std::string> received;
    std::thread thread;
};

// Answers: the body registered for the request's path with 200, anything else 404 "not here".
LoopbackHttpServer::Answer answerRoutes(std::map<std::string, std::string> routes);
// Answers: the replies sent whole one per request, in order; requests beyond them are closed unanswered.
LoopbackHttpServer::Answer answerInTurn(std::vector<std::string> replies);
// Answers: handler(path) sets the status (404 unless it says otherwise) and the body.
using PathHandler = std::function<void(const std::string& path, int& status, std::string& body)>;
LoopbackHttpServer::Answer answerByPath(PathHandler handler);

// "HTTP/1.1 <status> ..." with a Content-Length, "Connection: close" and the body.
std::string httpAnswer(int status, const std::string& body);
// The path of "GET <path> HTTP/1.1"; empty when the request line has no path.
std::string requestPath(const std::string& request);

// Sends every byte, giving up quietly when the peer has gone.
void sendAllBytes(int socket, std::string_view bytes);
// Waits, at most timeoutMs, for the peer to close its side; true when it did.
bool waitForPeerClose(int socket, int timeoutMs);
// A port on 127.0.0.1 that nothing listens on (bound once by the system, then closed).
int closedLoopbackPort();
