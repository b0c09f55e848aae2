// The system's one call for fetching an address into memory: "https://" through libcurl with
// verification always on, "http://" handed to the plain HTTP client.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t httpsBodyCap = 8388608;        // reading stops once the body holds more
inline constexpr long httpsConnectTimeoutMs = 16000;        // name resolution 8 s plus connect 8 s
inline constexpr long httpsReceiveTimeoutSeconds = 15;      // no byte for this long ends the request
inline constexpr long httpsMaxRedirects = 5;                // followed to "https://" addresses only
inline constexpr std::size_t httpsMaxHostChars = 255;       // UTF-16 units, as the address parts are
inline constexpr std::size_t httpsMaxPathChars = 2047;      // counted on every platform
inline constexpr std::size_t httpsMaxQueryChars = 2047;

// The user agent the HTTPS requests carry.
inline constexpr const char* httpsUserAgent = "Nuvra/1.0 ( https://nuvra.example/ )";

// Any thread, several at once; blocks for the whole request. True when an answer with a status from
// 200 to 299 arrived; status is 0 when no answer arrived, and body holds whatever arrived (also an
// error page). No retries and no logging: callers decide what to tell.
bool httpGet(const std::string& url, std::string& body, uint32_t& status);

// Which certificate authorities the HTTPS path trusts. Empty means the system's store, which is all
// the program itself ever uses; tests name the authority that signed their local server.
struct HttpsTrust
{
    std::string caFile; // a PEM file of authorities in place of the system's store
};

// Any thread. The HTTPS half of httpGet: "https://" addresses only, with the given trust.
bool httpsGet(const std::string& url, std::string& body, uint32_t& status, const HttpsTrust& trust);

// Any thread; blocks for the request, but gives it up soon after stop turns true: curl's progress
// callback looks at the flag about once a second while nothing arrives, more often while data
// flows. The same request, limits and answer as httpGet, with "http://" also through libcurl.
bool httpGetStoppable(const std::string& url, std::string& body, uint32_t& status, const std::atomic<bool>& stop);
