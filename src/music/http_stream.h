// HttpStream: one track on a sharing PC read over plain HTTP in byte ranges, kept as a sliding window
// filled ahead of the decoder by a downloader thread; and trackUrl, the address of one such track.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <miniaudio.h>

#include "foundation/plain_http.h"

inline constexpr int64_t streamRangeBytes = 524288;       // the most any one request asks for
inline constexpr int64_t streamReadAheadBytes = 12582912; // fetch only while less lies ahead of the cursor
inline constexpr int64_t streamTrimTrigger = 2097152;     // trim once more than this lies behind the cursor
inline constexpr int64_t streamKeptBehind = 1048576;      // what a trim leaves behind the cursor
inline constexpr int streamReadWaitMs = 250;              // longest single wait of a read for new bytes
inline constexpr int streamMaxFailures = 4;               // failed requests in a row before giving up

// Lives on the heap; never moved or copied. The downloader is owned and joined by the destructor.
class HttpStream
{
  public:
    HttpStream() = default;
    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    // Main thread, once, right after construction. Fetches the first range and starts the downloader;
    // false (no thread runs) when that range or the track's size did not arrive.
    bool open(const std::string& trackAddress);
    // Any thread. Copies up to len bytes at the cursor and advances it; blocks until it has them, the
    // track ends, the stream failed or is stopped. The count copied (0 at the end or after a failure).
    int64_t read(void* out, int64_t len);
    // Any thread. Moves the cursor to offset from the start, the cursor or the end (a SEEK_* origin);
    // false, nothing changed, when the new place lies outside 0 to total.
    bool seek(int64_t offset, ma_seek_origin origin);
    // Any thread. Ends downloading and every read at once (a request in flight is cut off): the player
    // calls it before it takes the decoder down, so no read can hold the audio thread.
    void stopStreaming();
    // Any thread. Where the window starts and how many bytes it holds.
    void window(int64_t& first, int64_t& length);

    // The decoder's callbacks; the stream is the decoder's user data.
    static ma_result onDecoderRead(ma_decoder* decoder, void* out, size_t len, size_t* bytesRead);
    static ma_result onDecoderSeek(ma_decoder* decoder, ma_int64 offset, ma_seek_origin origin);

    std::string url;   // the track's address
    int64_t total = 0; // the track's size, from the first answer; written before the downloader starts

  private:
    void downloadLoop();
    // One range request without the lock; bytes receives exactly the range's bytes or fewer.
    bool fetchRange(int64_t start, int64_t length, std::string& bytes, uint32_t& status, int64_t* size);

    int64_t base = 0;   // track offset of the window's first byte
    int64_t cursor = 0; // track offset the decoder reads next
    std::string buffer; // the window: the track's bytes from base on
    bool stop = false;  // set once, by stopStreaming or the destructor
    bool failed = false; // set once, when the downloader gives up
    std::mutex mutex;    // guards the five members above once open has returned
    std::condition_variable changed; // after every change of the window, cursor, stop or failed
    HttpCancel requestCancel;        // cuts off the request in flight when stopping
    std::thread downloader;
};

// Any thread. The address of one track of an album on a PC: the album's track-list address with its
// first "/nuvra/tracks?" turned into "/nuvra/track?", then "&file=" and the track path with every
// byte but letters, digits, "-", ".", "_" and "~" percent-encoded ("/" too).
std::string trackUrl(const std::string& albumUrl, const std::string& trackPath);
