// The plain HTTP client's two texts: the request it writes for an "http://" address and what it
// reads from the header block of an answer. Pure text work, no sockets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An "http://" address taken apart the way the request needs it.
struct HttpAddress
{
    std::string authority; // host and port exactly as written; sent as the Host header
    std::string host;      // the authority before its first ':'
    std::string port;      // the authority after its first ':', "80" when there is none
    std::string path;      // from the first '/' up to the query, "/" when there is none
    std::string query;     // from the first '?' of the path to the end, the '?' included; may be empty
};

// Any thread. Splits an address that begins with "http://"; false for any other text.
bool splitHttpUrl(std::string_view url, HttpAddress& address);

// Any thread. The whole request text, byte for byte. rangeStart below 0 asks for no range; with a
// range the caller has checked that rangeLength is at least 1 and that the last byte fits.
std::string httpRequestText(const HttpAddress& address, int64_t rangeStart, int64_t rangeLength);

// What the client takes from a header block (everything before the blank line that ends it).
struct HttpHeaderFacts
{
    uint32_t status = 0;     // from "HTTP/<major>.<minor> <status>"; 0 when the line has another form
    bool hasLength = false;  // a Content-Length header came
    int64_t length = 0;      // its value (saturated at the largest int64 for absurd digit runs)
    bool hasTotal = false;   // a full size is known: Content-Range's total, else Content-Length
    int64_t total = 0;
    bool malformed = false;  // a negative or non-numeric Content-Length, or Content-Range total when asked
};

// Any thread. Header names match in any case, but only with the colon directly after the name.
// The total is looked for only when wantTotal is set.
HttpHeaderFacts readHttpHeader(std::string_view block, bool wantTotal);
