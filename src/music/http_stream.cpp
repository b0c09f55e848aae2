// The track stream from a sharing PC: the first range on open, the downloader that keeps the window
// ahead of the cursor and trims it behind, the blocking reads and seeks the decoder calls.
#include "music/http_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "foundation/log.h"
#include "foundation/url.h"

namespace {

constexpr std::string_view tracksRoute = "/nuvra/tracks?";
constexpr std::string_view trackRoute = "/nuvra/track?";

} // namespace

HttpStream::~HttpStream()
{
    stopStreaming();
    if (downloader.joinable()) downloader.join();
}

void HttpStream::stopStreaming()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    changed.notify_all();
    requestCancel.cancel();
}

void HttpStream::window(int64_t& first, int64_t& length)
{
    std::lock_guard<std::mutex> lock(mutex);
    first = base;
    length = static_cast<int64_t>(buffer.size());
}

bool HttpStream::fetchRange(int64_t start, int64_t length, std::string& bytes, uint32_t& status, int64_t* size)
{
    if (!plainHttpGet(url, bytes, status, start, length, size, &requestCancel)) return false;
    if (status == 200) {
        // The server ignored the range and sent the whole track. From byte 0 that is the track; for a
        // later range only the matching slice of a whole-track body is the right bytes.
        if (start == 0) return !bytes.empty();
        if (static_cast<int64_t>(bytes.size()) != total || start >= total) return false;
        bytes.erase(0, static_cast<std::size_t>(start));
    }
    if (static_cast<int64_t>(bytes.size()) > length) bytes.resize(static_cast<std::size_t>(length));
    return !bytes.empty();
}

bool HttpStream::open(const std::string& trackAddress)
{
    url = trackAddress;
    std::string first;
    uint32_t status = 0;
    // A reply that names no size leaves the total at 0, which refuses the stream.
    int64_t size = 0;
    if (!fetchRange(0, streamRangeBytes, first, status, &size) || size <= 0) return false;
    total = size;
    buffer = std::move(first);
    // Room for the most the window ever holds (what a trim leaves behind the cursor at most, the
    // read-ahead and one range), so the downloader never grows it under the lock a read waits on.
    buffer.reserve(static_cast<std::size_t>(streamTrimTrigger + streamReadAheadBytes + streamRangeBytes));
    base = 0;
    cursor = 0;
    downloader = std::thread([this] { downloadLoop(); });
    return true;
}

void HttpStream::downloadLoop()
{
    int failures = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] {
            const int64_t end = base + static_cast<int64_t>(buffer.size());
            return stop || (end < total && end - cursor < streamReadAheadBytes);
        });
        if (stop) return;
        if (cursor - base > streamTrimTrigger && base + static_cast<int64_t>(buffer.size()) >= cursor) {
            const int64_t drop = cursor - base - streamKeptBehind;
            buffer.erase(0, static_cast<std::size_t>(drop));
            base += drop;
        }
        const int64_t start = base + static_cast<int64_t>(buffer.size());
        const int64_t length = std::min(total - start, streamRangeBytes);
        lock.unlock();
        std::string bytes;
        uint32_t status = 0;
        const bool ok = fetchRange(start, length, bytes, status, nullptr);
        lock.lock();
        if (stop) return;
        if (ok) {
            // A seek may have restarted the window meanwhile: then these bytes belong elsewhere.
            if (start == base + static_cast<int64_t>(buffer.size())) buffer += bytes;
            changed.notify_all();
            failures = 0;
            continue;
        }
        if (++failures >= streamMaxFailures) {
            failed = true;
            changed.notify_all();
            logLine("Audio: lost %s (%d)", url.c_str(), static_cast<int>(status));
            return;
        }
    }
}

int64_t HttpStream::read(void* out, int64_t len)
{
    auto* target = static_cast<char*>(out);
    int64_t copied = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (copied < len) {
        const int64_t end = base + static_cast<int64_t>(buffer.size());
        if (cursor >= total) break;
        if (cursor >= base && cursor < end) {
            const int64_t count = std::min(end - cursor, len - copied);
            std::memcpy(target + copied, buffer.data() + (cursor - base), static_cast<std::size_t>(count));
            copied += count;
            cursor += count;
            changed.notify_all();
            continue;
        }
        if (failed || stop) break;
        if (cursor < base || cursor > end) {
            base = cursor;
            buffer.clear();
            changed.notify_all();
        }
        changed.wait_for(lock, std::chrono::milliseconds(streamReadWaitMs));
    }
    return copied;
}

bool HttpStream::seek(int64_t offset, ma_seek_origin origin)
{
    std::lock_guard<std::mutex> lock(mutex);
    int64_t from = 0;
    if (origin == ma_seek_origin_current) from = cursor;
    else if (origin == ma_seek_origin_end) from = total;
    int64_t place = 0;
    if (__builtin_add_overflow(offset, from, &place) || place < 0 || place > total) return false;
    cursor = place;
    changed.notify_all();
    return true;
}

ma_result HttpStream::onDecoderRead(ma_decoder* decoder, void* out, size_t len, size_t* bytesRead)
{
    auto* stream = static_cast<HttpStream*>(decoder->pUserData);
    const int64_t wanted = static_cast<int64_t>(std::min<size_t>(len, static_cast<size_t>(INT64_MAX)));
    const int64_t count = stream->read(out, wanted);
    if (bytesRead) *bytesRead = static_cast<size_t>(count);
    return (count > 0 || len == 0) ? MA_SUCCESS : MA_AT_END;
}

ma_result HttpStream::onDecoderSeek(ma_decoder* decoder, ma_int64 offset, ma_seek_origin origin)
{
    auto* stream = static_cast<HttpStream*>(decoder->pUserData);
    return stream->seek(offset, origin) ? MA_SUCCESS : MA_INVALID_OPERATION;
}

std::string trackUrl(const std::string& albumUrl, const std::string& trackPath)
{
    std::string result = albumUrl;
    const std::size_t at = result.find(tracksRoute);
    if (at != std::string::npos) result.replace(at, tracksRoute.size(), trackRoute);
    return result + "&file=" + urlEncode(trackPath, false);
}
