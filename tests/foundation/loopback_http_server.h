// A small HTTP test server on 127.0.0.1 at a free port, run by one thread the server object owns:
// it reads each request up to its blank line, records it and answers through a given function.
#pragma once

#include <atomic>
#include <functional>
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

    int port() const { return boundPort; }
    // "http://127.0.0.1:<port>" followed by rest.
    std::string url(std::string_view rest) const;
    // Every request read so far, in arrival order.
    std::vector<std::string> requests() const;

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

// Sends every byte, giving up quietly when the peer has gone.
void sendAllBytes(int socket, std::string_view bytes);

// Waits, at most timeoutMs, for the peer to close its side; true when it did.
bool waitForPeerClose(int socket, int timeoutMs);
