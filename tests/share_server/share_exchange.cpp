// Socket-pair exchanges with handleRequest and the reply parser the tests share.
#include "share_server/share_exchange.h"

#include <sys/socket.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <thread>

#include "share_server/share_server.h"
#include "support/loopback_http_server.h"

ParsedReply parseReply(const std::string& reply)
{
    ParsedReply parsed;
    for (std::size_t at = reply.find("HTTP/1.1 "); at != std::string::npos; at = reply.find("HTTP/1.1 ", at + 1))
        ++parsed.statusLines;
    const std::size_t blank = reply.find("\r\n\r\n");
    if (blank == std::string::npos || reply.rfind("HTTP/1.1 ", 0) != 0) return parsed;
    const std::size_t lineEnd = reply.find("\r\n");
    parsed.statusLine = reply.substr(0, lineEnd);
    parsed.status = std::stoi(parsed.statusLine.substr(9, 3));
    std::size_t position = lineEnd + 2;
    while (position < blank) {
        const std::size_t end = reply.find("\r\n", position);
        const std::string line = reply.substr(position, end - position);
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) parsed.headers[line.substr(0, colon)] = line.substr(colon + 2);
        position = end + 2;
    }
    parsed.body = reply.substr(blank + 4);
    return parsed;
}

ParsedReply exchangeOverSocketPair(ShareServer& server, const std::string& request)
{
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
    std::thread serving([&server, serverEnd = ends[1]] {
        server.handleRequest(serverEnd);
        close(serverEnd);
    });
    sendAllBytes(ends[0], request);
    shutdown(ends[0], SHUT_WR);
    std::string reply;
    char buffer[65536];
    ssize_t count = 0;
    while ((count = read(ends[0], buffer, sizeof buffer)) > 0) reply.append(buffer, static_cast<std::size_t>(count));
    serving.join();
    close(ends[0]);
    return parseReply(reply);
}

std::string getRequest(const std::string& target, const std::string& extraHeaders)
{
    return "GET " + target + " HTTP/1.1\r\nHost: pc\r\n" + extraHeaders + "\r\n";
}

bool jpegSize(const std::string& bytes, int& width, int& height)
{
    tjhandle decoder = tjInitDecompress();
    int subsampling = 0, colourspace = 0;
    const bool ok = tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                        &width, &height, &subsampling, &colourspace) == 0;
    tjDestroy(decoder);
    return ok;
}
