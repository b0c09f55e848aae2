// Tests of the plain HTTP client: the request text, reading answers within their limits, refusing
// unsafe addresses, and downloads that never leave a partial or ".part" file behind.
#include "foundation/http_message.h"
#include "support/loopback_http_server.h"
#include "foundation/plain_http.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr int holdOpenMs = 10000; // longer than any answer the client should wait for

std::string requestFor(const std::string& target, const std::string& host, const std::string& range = "")
{
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: Nuvra\r\nConnection: close\r\n" + range +
           "\r\n";
}

// An answer that stays connected after sending until the client closes; clientClosedFirst tells
// whether the client finished on its own rather than waiting for the server.
LoopbackHttpServer::Answer holdingOpen(std::string reply, std::atomic<bool>& clientClosedFirst)
{
    return [reply = std::move(reply), &clientClosedFirst](int socket, const std::string&) {
        sendAllBytes(socket, reply);
        clientClosedFirst = waitForPeerClose(socket, holdOpenMs);
    };
}

} // namespace

TEST(HttpRequestText, SplitsTheAddressAndWritesTheExactRequest)
{
    struct Case
    {
        std::string url;
        int64_t rangeStart;
        int64_t rangeLength;
        std::string host;
        std::string port;
        std::string expected;
    };
    const Case cases[] = {
        {"http://192.168.1.20:8770/nuvra/c/My Photos/list", -1, 0, "192.168.1.20", "8770",
         requestFor("/nuvra/c/My%20Photos/list", "192.168.1.20:8770")},
        {"http://pc.local", -1, 0, "pc.local", "80", requestFor("/", "pc.local")},
        {"http://pc.local?x=1", -1, 0, "pc.local?x=1", "80", requestFor("/", "pc.local?x=1")},
        {"http://h:1/a b/\xC3\xA9?folder=a%20b&x=+", -1, 0, "h", "1", requestFor("/a%20b/%C3%A9?folder=a%20b&x=+", "h:1")},
        {"http://h:1/t", 1048576, 524288, "h", "1", requestFor("/t", "h:1", "Range: bytes=1048576-1572863\r\n")},
        {"http://h:1/t", 0, 1, "h", "1", requestFor("/t", "h:1", "Range: bytes=0-0\r\n")},
    };
    for (const Case& c : cases) {
        HttpAddress address;
        ASSERT_TRUE(splitHttpUrl(c.url, address)) << c.url;
        EXPECT_EQ(address.host, c.host) << c.url;
        EXPECT_EQ(address.port, c.port) << c.url;
        EXPECT_EQ(httpRequestText(address, c.rangeStart, c.rangeLength), c.expected) << c.url;
    }
    HttpAddress ignored;
    EXPECT_FALSE(splitHttpUrl("https://h/", ignored));
}

TEST(ReadHttpHeader, ReadsStatusLengthAndTotal)
{
    struct Case
    {
        std::string block;
        bool wantTotal;
        uint32_t status;
        std::optional<int64_t> length;
        std::optional<int64_t> total;
        bool malformed;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5", true, 200, 5, 5, false},
        {"HTTP/1.0 404 Not Found\r\ncontent-length:+12 ", false, 404, 12, {}, false},
        {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH:\t7\r\nX: 1", true, 200, 7, 7, false},
        {"HTTP/1.1 200 OK\r\nContent-Length : 7", true, 200, {}, {}, false},
        {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-524287/9000000\r\nContent-Length: 524288", true, 206, 524288,
         9000000, false},
        {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-1/*\r\nContent-Length: 2", false, 206, 2, {}, false},
        {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-1/*\r\nContent-Length: 2", true, 206, 2, {}, true},
        {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-1/-9", true, 206, {}, {}, true},
        {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-1\r\nX-Path: a/5", true, 206, {}, {}, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: -5", false, 200, {}, {}, true},
        {"HTTP/1.1 200 OK\r\nContent-Length: abc", false, 200, {}, {}, true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12abc", false, 200, {}, {}, true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999", false, 200, INT64_MAX, {}, false},
        {"HTTP/2 200\r\nContent-Length: 2", false, 0, 2, {}, false},
        {"http/1.1 200 OK", false, 0, {}, {}, false},
        {"HTTP/1.1 abc", false, 0, {}, {}, false},
    };
    for (const Case& c : cases) {
        const HttpHeaderFacts facts = readHttpHeader(c.block, c.wantTotal);
        EXPECT_EQ(facts.status, c.status) << c.block;
        EXPECT_EQ(facts.malformed, c.malformed) << c.block;
        EXPECT_EQ(facts.hasLength, c.length.has_value()) << c.block;
        if (c.length && facts.hasLength) {
            EXPECT_EQ(facts.length, *c.length) << c.block;
        }
        EXPECT_EQ(facts.hasTotal, c.total.has_value()) << c.block;
        if (c.total && facts.hasTotal) {
            EXPECT_EQ(facts.total, *c.total) << c.block;
        }
    }
}

TEST(EnsureWinsock, IsAvailableAndStaysSoFromEveryThread)
{
    std::atomic<int> available{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&available] { available += ensureWinsock() ? 1 : 0; });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(available, 4);
    EXPECT_TRUE(ensureWinsock());
}

TEST(PlainHttpGet, SendsExactlyTheRequestText)
{
    struct Case
    {
        std::string rest;
        int64_t rangeStart;
        int64_t rangeLength;
        std::string target;
        std::string range;
    };
    const Case cases[] = {
        {"/nuvra/c/My Photos/list", -1, 0, "/nuvra/c/My%20Photos/list", ""},
        {"", -1, 0, "/", ""},
        {"/nuvra/tracks?folder=a%20b", -1, 0, "/nuvra/tracks?folder=a%20b", ""},
        {"/track", 1048576, 524288, "/track", "Range: bytes=1048576-1572863\r\n"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        std::string body;
        uint32_t status = 0;
        EXPECT_TRUE(plainHttpGet(server.url(c.rest), body, status, c.rangeStart, c.rangeLength));
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        EXPECT_EQ(server.requests(), std::vector<std::string>{requestFor(c.target, host, c.range)}) << c.rest;
    }
}

TEST(PlainHttpGet, JudgesAnswersByStatusAndDeclaredLength)
{
    struct Case
    {
        const char* name;
        std::string reply;
        bool wantTotal;
        bool expectedResult;
        uint32_t expectedStatus;
        std::string expectedBody;
        int64_t expectedTotal; // -1: left untouched
    };
    const Case cases[] = {
        {"declared length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, true, 200, "hello", 5},
        {"longer than declared is cut", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nhello", false, true, 200, "hel", -1},
        {"shorter than declared fails", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", false, false, 200, "hello", -1},
        {"no length reads to the close", "HTTP/1.1 200 OK\r\nX-A: 1\r\n\r\nabc", true, true, 200, "abc", -1},
        {"error page is kept", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", false, false, 404, "nope", -1},
        {"status line without minor version", "HTTP/2 200\r\nContent-Length: 2\r\n\r\nok", false, false, 0, "ok", -1},
        {"name in capitals", "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 2\r\n\r\nokEXTRA", false, true, 200, "ok", -1},
        {"blank before the colon is no length", "HTTP/1.1 200 OK\r\nContent-Length : 2\r\n\r\nokEXTRA", false, true, 200,
         "okEXTRA", -1},
        {"range total", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/9000000\r\nContent-Length: 5\r\n\r\nhello",
         true, true, 206, "hello", 9000000},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", true, false, 200, "", -1},
        {"non-numeric length", "HTTP/1.1 200 OK\r\nContent-Length: five\r\n\r\nhello", false, false, 200, "", -1},
        {"unknown range total", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/*\r\nContent-Length: 5\r\n\r\nhello",
         true, false, 206, "", -1},
        {"negative range total", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/-1\r\n\r\nhello", true, false,
         206, "", -1},
        {"empty answer", "", true, false, 0, "", -1},
        {"header never ends", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", true, false, 0, "", -1},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(c.reply);
        std::string body = "stale";
        uint32_t status = 77;
        int64_t total = -1;
        const bool result = plainHttpGet(server.url("/x"), body, status, -1, 0, c.wantTotal ? &total : nullptr);
        EXPECT_EQ(result, c.expectedResult) << c.name;
        EXPECT_EQ(status, c.expectedStatus) << c.name;
        EXPECT_EQ(body, c.expectedBody) << c.name;
        EXPECT_EQ(total, c.expectedTotal) << c.name;
    }
}

TEST(PlainHttpGet, StopsAtTheDeclaredLengthWithoutWaitingForTheClose)
{
    std::atomic<bool> clientClosedFirst{false};
    {
        LoopbackHttpServer server(holdingOpen("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", clientClosedFirst));
        std::string body;
        uint32_t status = 0;
        EXPECT_TRUE(plainHttpGet(server.url("/"), body, status));
        EXPECT_EQ(body, "hello");
    }
    EXPECT_TRUE(clientClosedFirst);
}

TEST(PlainHttpGet, DropsAnAbsurdDeclaredLengthBeforeTheBodyArrives)
{
    std::atomic<bool> clientClosedFirst{false};
    std::string body = "stale";
    uint32_t status = 0;
    {
        LoopbackHttpServer server(holdingOpen("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nxx", clientClosedFirst));
        EXPECT_FALSE(plainHttpGet(server.url("/"), body, status));
    }
    EXPECT_TRUE(clientClosedFirst);
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(body, "");
}

TEST(PlainHttpGet, LogsTheAuthorityOfADroppedAnswer)
{
    // The log opens once per process, so the drop happens in a fresh child with its own log folder;
    // a line is the 12-character time, two blanks and the message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<TempFolder> owned;
    std::string root;
    if (const char* inherited = std::getenv("NUVRA_HTTP_LOG_TEST_ROOT")) {
        root = inherited;
    } else {
        owned.emplace();
        root = owned->path;
    }
    ScopedEnvironment environment;
    environment.set("NUVRA_HTTP_LOG_TEST_ROOT", root);
    environment.set("HOME", root + "/home");
    environment.set("XDG_DATA_HOME", root + "/data");
    EXPECT_EXIT(
        {
            bool logged = false;
            {
                LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
                std::string body;
                uint32_t status = 0;
                const bool result = plainHttpGet(server.url("/big"), body, status);
                const std::string line = "  Dropped an oversized or slow reply from 127.0.0.1:" +
                                         std::to_string(server.port()) + "\n";
                const std::string log = readWholeFile(root + "/data/Nuvra/nuvra.log");
                logged = !result && log.size() == 12 + line.size() && log.substr(12) == line;
            }
            std::exit(logged ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PlainHttpGet, DropsAHeaderBlockLongerThan64KiB)
{
    struct Case
    {
        std::size_t padding;
        bool expectedResult;
    };
    // The blank line of the long header lies in the piece that crosses the limit and still counts late.
    const Case cases[] = {{60000, true}, {70000, false}, {200000, false}};
    for (const Case& c : cases) {
        LoopbackHttpServer server("HTTP/1.1 200 OK\r\nX-Pad: " + std::string(c.padding, 'a') + "\r\n\r\nbody");
        std::string body;
        uint32_t status = 0;
        EXPECT_EQ(plainHttpGet(server.url("/"), body, status), c.expectedResult) << c.padding;
        EXPECT_EQ(body, c.expectedResult ? "body" : "") << c.padding;
    }
}

TEST(PlainHttpGet, DropsAnAnswerLongerThan64MiBWithoutADeclaredLength)
{
    const std::string header = "HTTP/1.1 200 OK\r\n\r\n";
    LoopbackHttpServer server(header + std::string(static_cast<std::size_t>(maxHttpAnswerBytes), 'x'));
    std::string body;
    uint32_t status = 0;
    EXPECT_FALSE(plainHttpGet(server.url("/"), body, status));
    EXPECT_EQ(body, "");
}

TEST(PlainHttpGet, RefusesUnsafeAddressesAndRangesBeforeSendingAnything)
{
    LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    const std::string port = std::to_string(server.port());
    struct Case
    {
        std::string url;
        int64_t rangeStart;
        int64_t rangeLength;
    };
    const Case cases[] = {
        {server.url("/a\r\nX-Extra: 1"), -1, 0},
        {server.url("/a?q=1\r\n\r\nGET /b HTTP/1.1"), -1, 0},
        {server.url("/\x7F"), -1, 0},
        {"http://127.0.0.1 :" + port + "/", -1, 0},
        {"http://127.0.0.1:" + port + " /", -1, 0},
        {"http://127.0.0.1:" + port + "?a b/", -1, 0},
        {server.url("/a"), 5, 0},
        {server.url("/a"), INT64_MAX, 2},
        {"HTTP://127.0.0.1:" + port + "/", -1, 0},
    };
    for (const Case& c : cases) {
        std::string body;
        uint32_t status = 9;
        EXPECT_FALSE(plainHttpGet(c.url, body, status, c.rangeStart, c.rangeLength)) << c.url;
        EXPECT_EQ(status, 0u) << c.url;
        EXPECT_EQ(sendHttpGet(c.url, c.rangeStart, c.rangeLength), invalidSocket) << c.url;
    }
    // The server takes connections in order, so one good request after them shows none came before.
    std::string body;
    uint32_t status = 0;
    EXPECT_TRUE(plainHttpGet(server.url("/good"), body, status));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(PlainHttpGet, FailsWithStatusZeroWhenNothingListens)
{
    int port = 0;
    {
        LoopbackHttpServer closed("");
        port = closed.port();
    }
    std::string body = "stale";
    uint32_t status = 5;
    EXPECT_FALSE(plainHttpGet("http://127.0.0.1:" + std::to_string(port) + "/", body, status));
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(body, "");
}

TEST(PlainHttpGet, ACancelledRequestEndsAtOnceAndLaterOnesNeverConnect)
{
    LoopbackHttpServer server([](int socket, const std::string&) {
        sendAllBytes(socket, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
        waitForPeerClose(socket, holdOpenMs);
    });
    HttpCancel cancel;
    bool ok = true;
    std::string body;
    std::thread request([&] {
        uint32_t status = 0;
        ok = plainHttpGet(server.url("/slow"), body, status, -1, 0, nullptr, &cancel);
    });
    for (int poll = 0; poll < 10000 && server.requestCount() == 0; ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto before = std::chrono::steady_clock::now();
    cancel.cancel();
    request.join();
    // Half the time the server holds on: a request that ignored the cancel would take all of it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(holdOpenMs / 2));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(body.empty());

    uint32_t status = 0;
    EXPECT_FALSE(plainHttpGet(server.url("/again"), body, status, -1, 0, nullptr, &cancel));
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(SendHttpGet, LeavesTheAnswerToTheCaller)
{
    LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    const SocketHandle socket = sendHttpGet(server.url("/s"), 0, 10);
    ASSERT_NE(socket, invalidSocket);
    std::string answer;
    char buffer[256];
    for (ssize_t count; (count = recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(count));
    closeSocket(socket);
    EXPECT_EQ(answer, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(server.requests(), std::vector<std::string>{requestFor("/s", host, "Range: bytes=0-9\r\n")});
}

TEST(HttpGetToFile, WritesTheWholeBodyAndReportsItsSize)
{
    TempFolder temp;
    std::string payload(300000, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 31 % 251);
    struct Case
    {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"declared length", "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" + payload},
        {"no length", "HTTP/1.1 200 OK\r\n\r\n" + payload},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(c.reply);
        const std::filesystem::path target = std::filesystem::path(temp.path) / "sub folder" / c.name;
        std::filesystem::create_directories(target.parent_path());
        uint64_t byteCount = 0;
        EXPECT_TRUE(httpGetToFile(server.url("/file/a b.jpg"), target.string(), &byteCount)) << c.name;
        EXPECT_EQ(byteCount, payload.size()) << c.name;
        EXPECT_EQ(readWholeFile(target.string()), payload) << c.name;
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".part")) << c.name;
    }
}

TEST(HttpGetToFile, FinishesAtTheDeclaredLengthWithoutWaitingForTheClose)
{
    TempFolder temp;
    const std::filesystem::path target = std::filesystem::path(temp.path) / "photo.jpg";
    std::atomic<bool> clientClosedFirst{false};
    {
        LoopbackHttpServer server(holdingOpen("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\njpeg", clientClosedFirst));
        EXPECT_TRUE(httpGetToFile(server.url("/p"), target.string()));
    }
    EXPECT_TRUE(clientClosedFirst);
    EXPECT_EQ(readWholeFile(target.string()), "jpeg");
}

TEST(HttpGetToFile, FailsWithoutLeavingAnyFileBehind)
{
    TempFolder temp;
    struct Case
    {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"error status", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope"},
        {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello"},
        {"long body", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nhello"},
        {"header too long", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(300000, 'a') + "\r\n\r\nbody"},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nx"},
        {"no header", "HTTP/1.1 200 OK\r\n"},
        {"status line without minor version", "HTTP/2 200\r\n\r\nbody"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(c.reply);
        const std::filesystem::path target = std::filesystem::path(temp.path) / c.name;
        uint64_t byteCount = 123;
        EXPECT_FALSE(httpGetToFile(server.url("/"), target.string(), &byteCount)) << c.name;
        EXPECT_EQ(byteCount, 123u) << c.name;
        EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".part")) << c.name;
    }
}

TEST(HttpGetToFile, NeverReplacesAnExistingFile)
{
    TempFolder temp;
    const std::filesystem::path target = std::filesystem::path(temp.path) / "track.flac";
    std::ofstream(target, std::ios::binary) << "old";
    LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nnew");
    EXPECT_FALSE(httpGetToFile(server.url("/t"), target.string()));
    EXPECT_EQ(readWholeFile(target.string()), "old");
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpGetToFile, RefusesABodyLongerThanTheCap)
{
    TempFolder temp;
    struct Case
    {
        const char* name;
        std::string reply;
        bool kept;
    };
    const Case cases[] = {
        {"declared at the cap", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true},
        {"undeclared at the cap", "HTTP/1.1 200 OK\r\n\r\nhello", true},
        {"declared beyond the cap", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nhello!", false},
        {"undeclared beyond the cap", "HTTP/1.1 200 OK\r\n\r\n" + std::string(600000, 'x'), false},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(c.reply);
        const std::filesystem::path target = std::filesystem::path(temp.path) / c.name;
        EXPECT_EQ(httpGetToFile(server.url("/"), target.string(), nullptr, 5), c.kept) << c.name;
        EXPECT_EQ(std::filesystem::exists(target), c.kept) << c.name;
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".part")) << c.name;
    }
}
