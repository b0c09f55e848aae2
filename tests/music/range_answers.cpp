// Byte-range answers of the loopback track route, and the test tracks' byte pattern.
#include "music/range_answers.h"

#include <algorithm>
#include <cstdlib>

#include "support/loopback_http_server.h"

std::string patternBytes(int64_t size)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (int64_t i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i ^ (i >> 9) ^ (i >> 17)) & 0xFF);
    return bytes;
}

bool requestedRange(const std::string& request, int64_t& first, int64_t& last)
{
    const std::size_t at = request.find("Range: bytes=");
    if (at == std::string::npos) return false;
    char* end = nullptr;
    first = std::strtoll(request.c_str() + at + 13, &end, 10);
    last = std::strtoll(end + 1, nullptr, 10);
    return true;
}

std::string rangeAnswer(const std::string& request, const std::string& track)
{
    int64_t first = 0;
    int64_t last = 0;
    const auto size = static_cast<int64_t>(track.size());
    if (!requestedRange(request, first, last)) return httpAnswer(200, track);
    last = std::min(last, size - 1);
    const std::string body = track.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
    return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) +
           "/" + std::to_string(size) + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}
