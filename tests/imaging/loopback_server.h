// A one-thread HTTP server on 127.0.0.1 with a port the system picks, answering a fixed number of
// requests with fixed answers and recording each request line. The test that makes it owns it; the
// destructor joins the thread.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct LoopbackServer
{
    // Each answer is sent whole (status line, headers, body) to one request, in order.
    explicit LoopbackServer(std::vector<std::string> answers);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string baseUrl() const; // "http://127.0.0.1:<port>"
    std::vector<std::string> requestLines();

    int listener = -1;
    int port = 0;
    std::vector<std::string> answers;
    std::mutex mutex;
    std::vector<std::string> lines;
    std::thread thread;
};

// "HTTP/1.1 200 OK" with a Content-Length and the body.
std::string httpAnswer(int status, const std::string& body);
