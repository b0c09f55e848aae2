// What the sharing server reads from a request head: the method, the target split into a decoded
// path and a raw query, and the byte range. Pure text work: no sockets, no files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The head is read until it holds a blank line or reaches this many bytes, in receives of at most
// headReceiveBytes; the whole head must arrive within headDeadlineMs of the connection's start.
inline constexpr std::size_t maxRequestHeadBytes = 16384;
inline constexpr std::size_t headReceiveBytes = 4096;
inline constexpr int headDeadlineMs = 20000;
// A target longer than this is refused rather than cut to another name.
inline constexpr std::size_t maxTargetBytes = 4095;

// One request as the routes see it.
struct ShareRequest
{
    bool isGet = false;         // two words were read and the first is exactly "GET"
    bool targetTooLong = false; // the target is longer than maxTargetBytes
    std::string path;           // the target before its first "?", percent-decoded, "+" kept
    std::string query;          // the target after its first "?", undecoded; empty when none
    int64_t rangeStart = -1;    // from "Range: bytes=<start>-<end>"; -1 without the header
    int64_t rangeEnd = -1;      // -1 without the header or when no digit follows the "-"
};

// Any thread. True once the head holds "\r\n\r\n" or has reached maxRequestHeadBytes.
bool requestHeadComplete(std::string_view head);

// Any thread. The request read from a head (which may run past its blank line).
ShareRequest parseRequestHead(std::string_view head);

// Any thread. A decimal number at the position: leading blanks and tabs, an optional sign, then
// digits up to the first non-digit; no digits give 0. Values beyond the 64-bit range saturate.
int64_t readDecimal(std::string_view text, std::size_t position);

// Any thread. The value of the query's first "key=value" pair with exactly that key (compared
// undecoded), percent-decoded with "+" read as a blank; empty when there is none.
std::string queryParam(std::string_view query, std::string_view key);
