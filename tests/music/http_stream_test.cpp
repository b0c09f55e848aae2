// The track stream from a sharing PC against a loopback server: the first range, read-ahead and
// trimming, seeks, failures, servers that ignore ranges, stopping while a request hangs, track addresses.
#include "music/http_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "music/range_answers.h"
#include "music/sound_files.h"
#include "support/loopback_http_server.h"
#include "support/temp_home.h"

namespace {

constexpr int64_t mebibyte = 1048576;

// Reads exactly count bytes (or until the stream ends) and returns them.
std::string readBytes(HttpStream& stream, int64_t count)
{
    std::string bytes(static_cast<std::size_t>(count), '\0');
    bytes.resize(static_cast<std::size_t>(stream.read(bytes.data(), count)));
    return bytes;
}

int64_t windowStart(HttpStream& stream)
{
    int64_t first = 0, length = 0;
    stream.window(first, length);
    return first;
}

int64_t windowLength(HttpStream& stream)
{
    int64_t first = 0, length = 0;
    stream.window(first, length);
    return length;
}

bool anyRequestHolds(const LoopbackHttpServer& server, const std::string& text)
{
    for (const std::string& request : server.requests())
        if (request.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(HttpStream, ShortTrackArrivesWithTheFirstRequestAndEndsThere)
{
    const std::string track = patternBytes(300000);
    LoopbackHttpServer server([&](int socket, const std::string& request) { sendAllBytes(socket, rangeAnswer(request, track)); });
    HttpStream stream;
    ASSERT_TRUE(stream.open(server.url("/nuvra/track?folder=A&file=1.flac")));
    EXPECT_EQ(stream.total, 300000);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_NE(server.requests()[0].find("Range: bytes=0-524287\r\n"), std::string::npos);
    EXPECT_EQ(readBytes(stream, 400000), track);
    char more[16];
    EXPECT_EQ(stream.read(more, sizeof more), 0);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(HttpStream, LongTrackStaysTwelveMebibytesAheadTrimsBehindAndFollowsASeek)
{
    const std::string track = patternBytes(20 * mebibyte);
    LoopbackHttpServer server([&](int socket, const std::string& request) { sendAllBytes(socket, rangeAnswer(request, track)); });
    HttpStream stream;
    ASSERT_TRUE(stream.open(server.url("/nuvra/track?folder=A&file=long.flac")));
    // 12 MiB in ranges of 512 KiB is 24 requests, the first included; then the window is full.
    ASSERT_TRUE(pollUntil([&] { return windowLength(stream) == 12 * mebibyte; }));
    EXPECT_EQ(server.requestCount(), 24);
    EXPECT_EQ(readBytes(stream, streamRangeBytes), track.substr(0, streamRangeBytes));
    ASSERT_TRUE(pollUntil([&] { return server.requestCount() == 25; }));

    // 2 MiB + 1 byte behind the cursor: the next fetch trims to exactly 1 MiB behind.
    const int64_t cursor = 2 * mebibyte + 1;
    EXPECT_EQ(readBytes(stream, cursor - streamRangeBytes), track.substr(streamRangeBytes, cursor - streamRangeBytes));
    ASSERT_TRUE(pollUntil([&] { return windowStart(stream) == cursor - mebibyte; }));

    ASSERT_TRUE(stream.seek(15 * mebibyte, ma_seek_origin_start));
    EXPECT_EQ(readBytes(stream, 1000), track.substr(15 * mebibyte, 1000));
    EXPECT_EQ(windowStart(stream), 15 * mebibyte);
    EXPECT_TRUE(anyRequestHolds(server, "Range: bytes=15728640-16252927\r\n"));
    EXPECT_EQ(readBytes(stream, 2 * mebibyte), track.substr(15 * mebibyte + 1000, 2 * mebibyte));
}

TEST(HttpStream, ARangeInFlightDuringASeekIsDropped)
{
    const std::string track = patternBytes(20 * mebibyte);
    std::atomic<bool> released{false};
    LoopbackHttpServer server([&](int socket, const std::string& request) {
        int64_t first = 0, last = 0;
        // The second range waits until the test has moved the cursor elsewhere.
        if (requestedRange(request, first, last) && first == streamRangeBytes)
            for (int poll = 0; poll < 10000 && !released; ++poll) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sendAllBytes(socket, rangeAnswer(request, track));
    });
    HttpStream stream;
    ASSERT_TRUE(stream.open(server.url("/t")));
    ASSERT_TRUE(pollUntil([&] { return server.requestCount() == 2; }));
    ASSERT_TRUE(stream.seek(15 * mebibyte, ma_seek_origin_start));
    std::string read;
    std::thread reader([&] { read = readBytes(stream, 1000); });
    EXPECT_TRUE(pollUntil([&] { return windowStart(stream) == 15 * mebibyte; }));
    released = true;
    reader.join();
    EXPECT_EQ(read, track.substr(15 * mebibyte, 1000));
    EXPECT_EQ(readBytes(stream, streamRangeBytes), track.substr(15 * mebibyte + 1000, streamRangeBytes));
    EXPECT_NE(server.requests()[2].find("Range: bytes=15728640-16252927\r\n"), std::string::npos);
}

TEST(HttpStream, SeeksStayWithinTheTrack)
{
    const std::string track = patternBytes(300000);
    LoopbackHttpServer server([&](int socket, const std::string& request) { sendAllBytes(socket, rangeAnswer(request, track)); });
    HttpStream stream;
    ASSERT_TRUE(stream.open(server.url("/t")));
    ma_decoder decoder{};
    decoder.pUserData = &stream;
    EXPECT_EQ(HttpStream::onDecoderSeek(&decoder, 0, ma_seek_origin_end), MA_SUCCESS);
    char bytes[8];
    size_t count = 99;
    EXPECT_EQ(HttpStream::onDecoderRead(&decoder, bytes, sizeof bytes, &count), MA_AT_END);
    EXPECT_EQ(count, 0u);
    const struct { int64_t offset; ma_seek_origin origin; ma_result result; } cases[] = {
        {300001, ma_seek_origin_start, MA_INVALID_OPERATION},
        {-1, ma_seek_origin_start, MA_INVALID_OPERATION},
        {INT64_MAX, ma_seek_origin_current, MA_INVALID_OPERATION}, // the sum would overflow
        {-300000, ma_seek_origin_current, MA_SUCCESS},
        {100, ma_seek_origin_current, MA_SUCCESS},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpStream::onDecoderSeek(&decoder, c.offset, c.origin), c.result) << c.offset;
    EXPECT_EQ(HttpStream::onDecoderRead(&decoder, bytes, sizeof bytes, &count), MA_SUCCESS);
    EXPECT_EQ(std::string(bytes, count), track.substr(100, 8));
}

TEST(HttpStream, FourFailuresInARowEndTheTrackButThreeDoNot)
{
    withOwnLog([] {
        const std::string track = patternBytes(mebibyte);
        for (int failing : {3, 4}) {
            std::atomic<int> seen{0};
            LoopbackHttpServer server([&](int socket, const std::string& request) {
                const int number = ++seen;
                sendAllBytes(socket, number >= 2 && number <= 1 + failing ? httpAnswer(500, "down") : rangeAnswer(request, track));
            });
            HttpStream stream;
            const std::string url = server.url("/nuvra/track?file=" + std::to_string(failing));
            ASSERT_TRUE(stream.open(url));
            const std::string read = readBytes(stream, mebibyte);
            const bool lost = logText().find("Audio: lost " + url + " (500)") != std::string::npos;
            if (failing == 3) {
                EXPECT_EQ(read, track);
                EXPECT_FALSE(lost);
            } else {
                EXPECT_EQ(read, track.substr(0, streamRangeBytes));
                EXPECT_TRUE(lost);
            }
        }
    });
}

TEST(HttpStream, AnAnswerIgnoringTheRangeNeverCorruptsTheTrack)
{
    TemporaryHome home;
    const std::string track = patternBytes(mebibyte + 100);
    const struct { const char* name; std::string later; bool whole; } cases[] = {
        {"whole track with 200", httpAnswer(200, track), true},
        {"a part with 200", httpAnswer(200, track.substr(0, 600000)), false},
    };
    for (const auto& c : cases) {
        std::atomic<int> seen{0};
        LoopbackHttpServer server([&](int socket, const std::string& request) {
            sendAllBytes(socket, ++seen == 1 ? rangeAnswer(request, track) : c.later);
        });
        HttpStream stream;
        ASSERT_TRUE(stream.open(server.url("/t")));
        const std::string read = readBytes(stream, mebibyte + 100);
        EXPECT_EQ(read, c.whole ? track : track.substr(0, streamRangeBytes)) << c.name;
    }
    // From byte 0 a 200 is the whole track, and a reply naming no size opens nothing.
    LoopbackHttpServer whole(httpAnswer(200, track));
    HttpStream first;
    ASSERT_TRUE(first.open(whole.url("/t")));
    EXPECT_EQ(readBytes(first, mebibyte + 100), track);
    LoopbackHttpServer sizeless("HTTP/1.1 206 Partial Content\r\nConnection: close\r\n\r\nabc");
    HttpStream none;
    EXPECT_FALSE(none.open(sizeless.url("/t")));
}

TEST(HttpStream, StoppingWhileARequestHangsReturnsAtOnce)
{
    const std::string track = patternBytes(2 * mebibyte);
    std::atomic<int> seen{0};
    LoopbackHttpServer server([&](int socket, const std::string& request) {
        if (++seen == 1) sendAllBytes(socket, rangeAnswer(request, track));
        else waitForPeerClose(socket, 30000);
    });
    auto stream = std::make_unique<HttpStream>();
    ASSERT_TRUE(stream->open(server.url("/t")));
    ASSERT_TRUE(pollUntil([&] { return server.requestCount() == 2; }));
    const auto before = std::chrono::steady_clock::now();
    stream.reset();
    // Half the time the server holds on: a stop that waited for it would take all of it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(15));
}

TEST(HttpStream, TrackAddressComesFromTheAlbumsTrackList)
{
    EXPECT_EQ(trackUrl("http://192.168.1.5:8770/nuvra/tracks?folder=Jazz%2FBlue%20Album", "CD1/01 Intro.flac"),
              "http://192.168.1.5:8770/nuvra/track?folder=Jazz%2FBlue%20Album&file=CD1%2F01%20Intro.flac");
    EXPECT_EQ(trackUrl("http://h/other?x=1", "a b.mp3"), "http://h/other?x=1&file=a%20b.mp3");
}
