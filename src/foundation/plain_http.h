// The plain HTTP/1.1 client for "http://" addresses on the local network: one request per
// connection, a fixed request text, strict limits on time and size, and downloads to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

using SocketHandle = int;
inline constexpr SocketHandle invalidSocket = -1;

inline constexpr int plainHttpSocketTimeoutMs = 15000;           // each send and each receive
inline constexpr int plainHttpAnswerSeconds = 120;               // a whole answer, from the send on
inline constexpr std::size_t maxHttpHeaderBytes = 65536;         // the blank line must come within
inline constexpr int64_t maxHttpAnswerBytes = 67108864;          // header and body together
inline constexpr std::size_t plainHttpReceiveBytes = 65536;      // per receive into memory
inline constexpr std::size_t downloadReceiveBytes = 262144;      // per receive into a file

// Any thread. Starts the socket layer once per process; later calls give the first call's result.
bool ensureWinsock();

// Lets another thread end a request in flight at once: cancel shuts the request's socket down, which
// wakes a blocked send or receive, and a request that starts afterwards fails before it connects.
// One request at a time may use it. Cannot be copied.
class HttpCancel
{
  public:
    HttpCancel() = default;
    HttpCancel(const HttpCancel&) = delete;
    HttpCancel& operator=(const HttpCancel&) = delete;

    // Any thread. Ends the request in flight, if any, and every later one.
    void cancel();
    // Any thread.
    bool cancelled() const;
    // Any thread; the client's side. attach registers the request's socket (false, socket untouched,
    // once cancelled); detach forgets it before the client closes it.
    bool attach(SocketHandle socket);
    void detach();

  private:
    mutable std::mutex mutex; // guards both below
    SocketHandle active = invalidSocket; // the socket of the request in flight
    bool stopped = false;
};

// Any thread; blocks up to 15 s to connect and send and up to 120 s (plus one receive time-out) to
// receive. Fetches a whole answer into memory. rangeStart below 0 asks for no range; with a range,
// rangeLength must be at least 1. status is 0 when no header block arrived; total, when given,
// receives the resource's full size (Content-Range's total, else Content-Length) and is left alone
// when the answer declares none. True for a 2xx answer whose body has its declared length (or that
// declares none). Too slow or too large answers are dropped and logged. With cancel given, another
// thread can end the request at once through it (the result is then false).
bool plainHttpGet(const std::string& url, std::string& body, uint32_t& status, int64_t rangeStart = -1,
                  int64_t rangeLength = 0, int64_t* total = nullptr, HttpCancel* cancel = nullptr);

// Any thread. Connects and sends the request; the caller reads the answer and closes the socket
// with closeSocket. invalidSocket on any failure.
SocketHandle sendHttpGet(const std::string& url, int64_t rangeStart, int64_t rangeLength);

// Any thread.
void closeSocket(SocketHandle socket);

// Any thread; no overall deadline, a stalled transfer ends through the receive time-out. Downloads
// the body of a 2xx answer into path + ".part" as it arrives and moves that onto path only when the
// whole body came and no file of that name exists; an existing file is never replaced. The ".part"
// file is gone whenever this returns. byteCount, when given, receives the body's size on success.
// A body longer than maxBytes fails the download as soon as it is declared or arrives.
bool httpGetToFile(const std::string& url, const std::string& path, uint64_t* byteCount = nullptr,
                   uint64_t maxBytes = UINT64_MAX);
