// The server on loopback at a free port: discovery, the connection cap, stopping while clients hold
// connections, a port already taken, restarts, and the address shown to the user.
#include "share_server/share_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "foundation/log.h"
#include "share_server/lan_address.h"
#include "share_server/share_cache.h"
#include "share_server/share_exchange.h"
#include "support/jpeg_bytes.h"
#include "support/loopback_http_server.h"
#include "support/polling.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

namespace {

// Every exchange here ends with the server closing or answering; this only bounds a hang. A fill made
// for the request (a 2048-pixel JPEG, say) can keep a loaded machine silent for seconds under the
// sanitizers, so it is far above that.
constexpr int replyWaitMs = 60000;

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// A connection to the server from the loopback source address (any of 127.0.0.0/8).
int connectLoopback(int port, const char* source = "127.0.0.1")
{
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    const sockaddr_in address = loopbackAddress(port);
    if (bind(client, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(client);
        return -1;
    }
    return client;
}

// Whether the server has closed the connection without sending anything; never waits.
bool closedUnanswered(int client)
{
    pollfd waiting{client, POLLIN, 0};
    if (poll(&waiting, 1, 0) != 1) return false;
    char byte = 0;
    return recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Everything the peer sends until it closes, or until nothing came for replyWaitMs.
std::string readUntilClosed(int client, bool& closed)
{
    std::string reply;
    char buffer[4096];
    closed = false;
    for (;;) {
        pollfd waiting{client, POLLIN, 0};
        if (poll(&waiting, 1, replyWaitMs) <= 0) return reply;
        const ssize_t count = recv(client, buffer, sizeof buffer, 0);
        if (count <= 0) {
            closed = true;
            return reply;
        }
        reply.append(buffer, static_cast<std::size_t>(count));
    }
}

ParsedReply fetch(int port, const std::string& request)
{
    const int client = connectLoopback(port);
    if (client < 0) return {};
    sendAllBytes(client, request);
    bool closed = false;
    const std::string reply = readUntilClosed(client, closed);
    close(client);
    return parseReply(reply);
}

int openDescriptors()
{
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    while (folder != nullptr && readdir(folder) != nullptr) ++count;
    if (folder != nullptr) closedir(folder);
    return count;
}

class ShareServerOnLoopback : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        port = closedLoopbackPort();
        ASSERT_NE(port, 0);
        server.port = static_cast<uint16_t>(port);
    }

    TemporaryHome home;
    TempFolder root;
    int port = 0;
    ShareServer server;
};

TEST_F(ShareServerOnLoopback, DiscoveryAnswersOnlyTheAskingDatagram)
{
    ASSERT_TRUE(server.start(root.path));
    const int peer = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(port);
    auto sendText = [&](const std::string& text) {
        sendto(peer, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    };
    // Datagrams are handled in order: once the last one is answered, the earlier ones were seen.
    sendText("NUVRA?" + std::string(58, 'x')); // 64 bytes
    sendText("nuvra?");
    sendText("NUVRA!");
    sendText("NUVRA?" + std::string(57, 'y')); // 63 bytes: answered
    char buffer[512];
    pollfd waiting{peer, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, replyWaitMs), 1);
    const ssize_t length = recv(peer, buffer, sizeof buffer, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0)),
              "NUVRA " + std::to_string(port) + " " + computerName());
    EXPECT_LT(recv(peer, buffer, sizeof buffer, MSG_DONTWAIT), 0); // nothing else came back
    close(peer);
    server.stop();
}

TEST(ShareDiscovery, AsksOnlyFromPrivatePeersWithinTheLengthLimit)
{
    const std::string asking = "NUVRA?" + std::string(60, 'z');
    const uint32_t lan = 0xC0A80107;    // 192.168.1.7
    const uint32_t google = 0x08080808; // 8.8.8.8
    EXPECT_TRUE(asksForDiscovery(asking.data(), 6, lan));
    EXPECT_TRUE(asksForDiscovery(asking.data(), 63, lan));
    EXPECT_FALSE(asksForDiscovery(asking.data(), 64, lan));
    EXPECT_FALSE(asksForDiscovery(asking.data(), 5, lan));
    EXPECT_FALSE(asksForDiscovery(asking.data(), 6, google));
}

TEST_F(ShareServerOnLoopback, StopReturnsAtOnceWhileAClientHoldsAConnection)
{
    ASSERT_TRUE(server.start(root.path));
    const int idle = connectLoopback(port);
    ASSERT_GE(idle, 0);
    ASSERT_TRUE(pollUntilDone([&] { return server.servedConnections() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    server.stop();
    // Half the head's deadline: a stop that waited for the idle client would take all of it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(headDeadlineMs / 2));
    EXPECT_FALSE(server.running.load());
    EXPECT_EQ(server.servedConnections(), 0);
    bool closed = false;
    EXPECT_EQ(readUntilClosed(idle, closed), "");
    EXPECT_TRUE(closed);
    close(idle);
    server.stop(); // a second stop does nothing
}

TEST_F(ShareServerOnLoopback, TheTwentyFifthHeldConnectionIsClosedUnanswered)
{
    ASSERT_TRUE(server.start(root.path));
    std::vector<int> held;
    for (int i = 0; i < maxShareConnections; ++i)
        held.push_back(connectLoopback(port));
    ASSERT_TRUE(pollUntilDone([&] { return server.servedConnections() == maxShareConnections; }));
    const int extra = connectLoopback(port);
    ASSERT_GE(extra, 0);
    bool closed = false;
    EXPECT_EQ(readUntilClosed(extra, closed), "");
    EXPECT_TRUE(closed);
    close(extra);

    // Once one held connection is answered, a new connection is served again.
    sendAllBytes(held[0], getRequest("/nuvra/hello"));
    EXPECT_EQ(parseReply(readUntilClosed(held[0], closed)).status, 200);
    ASSERT_TRUE(pollUntilDone([&] { return server.servedConnections() == maxShareConnections - 1; }));
    EXPECT_EQ(fetch(port, getRequest("/nuvra/hello")).status, 200);
    server.stop();
    for (int client : held) close(client);
}

TEST_F(ShareServerOnLoopback, AThreadThatFinishedAConnectionTakesTheNext)
{
    ASSERT_TRUE(server.start(root.path));
    // A connection is closed and its thread marked idle in one step, so each of these finds it.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(fetch(port, getRequest("/nuvra/hello")).status, 200);
    int started = 0;
    {
        std::lock_guard<std::mutex> lock(server.connectionsMutex);
        for (const ShareConnection& connection : server.connections)
            started += connection.thread.joinable() ? 1 : 0;
    }
    EXPECT_EQ(started, 1);
    server.stop();
    EXPECT_EQ(server.servedConnections(), 0);
}

TEST_F(ShareServerOnLoopback, APeerHoldingIdleSocketsLeavesTheOthersServed)
{
    // A headset's own connections at once (loader workers, keep job, track stream) fit one share,
    // and two peers' shares fit the cap.
    static_assert(maxConnectionsPerPeer >= 10 && 2 * maxConnectionsPerPeer <= maxShareConnections);
    ASSERT_TRUE(server.start(root.path));
    constexpr int idleCount = 40;
    std::vector<int> idle;
    for (int i = 0; i < idleCount; ++i)
        idle.push_back(connectLoopback(port, "127.0.0.1"));
    const auto closedCount = [&] {
        int count = 0;
        for (int client : idle)
            count += closedUnanswered(client) ? 1 : 0;
        return count;
    };
    // Alone, the peer may hold every connection; the sockets beyond the cap are closed at once.
    ASSERT_TRUE(pollUntilDone([&] { return closedCount() == idleCount - maxShareConnections; }));

    // Another peer meanwhile gets a whole share, each connection in the place of an idle socket of
    // the first peer beyond its share.
    std::vector<int> other;
    for (int i = 0; i < maxConnectionsPerPeer; ++i)
        other.push_back(connectLoopback(port, "127.0.0.2"));
    ASSERT_TRUE(pollUntilDone([&] { return closedCount() == idleCount - maxConnectionsPerPeer; }));

    // Peers within their share are never cut: a third peer now finds the server full and is refused.
    const int third = connectLoopback(port, "127.0.0.3");
    bool closed = false;
    EXPECT_EQ(readUntilClosed(third, closed), "");
    EXPECT_TRUE(closed);
    close(third);
    EXPECT_EQ(closedCount(), idleCount - maxConnectionsPerPeer);

    // Every request of the second peer is answered.
    for (int client : other) {
        ASSERT_GE(client, 0);
        sendAllBytes(client, getRequest("/nuvra/hello"));
    }
    for (int client : other) {
        const ParsedReply reply = parseReply(readUntilClosed(client, closed));
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "Nuvra\t" + computerName());
        close(client);
    }
    server.stop();
    for (int client : idle)
        close(client);
}

TEST_F(ShareServerOnLoopback, OnlyTheHeadsetsTwoSizesAreKeptInTheCache)
{
    const std::string photo = root.write("Trip/a.jpg", makeJpeg(400, 300, 30, 120, 200));
    ASSERT_TRUE(server.start(root.path));
    ASSERT_TRUE(pollUntilDone([&] { return server.prepared.load() == 1 && server.toPrepare.load() == 0; }));
    struct FillCase
    {
        std::string fill;
        int shortSide;
    };
    const std::vector<FillCase> cases = {{"1800", 1800}, {"1801", 1801}, {"5000", 2048},
                                         {"500", 500},   {"1", 32},      {"976", 976},
                                         {"244", 244},   {"976", 976},   {"33", 33}};
    for (const FillCase& fillCase : cases) {
        SCOPED_TRACE(fillCase.fill);
        const ParsedReply reply = fetch(port, getRequest("/nuvra/c/Trip/file/a.jpg?fill=" + fillCase.fill));
        ASSERT_EQ(reply.status, 200);
        int width = 0, height = 0;
        ASSERT_TRUE(jpegSize(reply.body, width, height));
        EXPECT_EQ(height, fillCase.shortSide);
    }
    server.stop();
    std::vector<std::string> stored;
    for (const auto& entry : std::filesystem::directory_iterator(shareCacheFolder()))
        stored.push_back(entry.path().string());
    std::sort(stored.begin(), stored.end());
    std::vector<std::string> kept = {shareCachePath(photo, preparedFill), shareCachePath(photo, detailFill)};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(stored, kept);
}

TEST_F(ShareServerOnLoopback, APortInUseFailsTheStartWithoutLeakingSockets)
{
    logLine("Test: the log is open before descriptors are counted");
    for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
        SCOPED_TRACE(type == SOCK_STREAM ? "TCP taken" : "UDP taken");
        const int blocker = socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ASSERT_EQ(bind(blocker, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (type == SOCK_STREAM) {
            ASSERT_EQ(listen(blocker, 1), 0);
        }
        const int descriptors = openDescriptors();
        EXPECT_FALSE(server.start(root.path));
        EXPECT_FALSE(server.running.load());
        EXPECT_EQ(openDescriptors(), descriptors);
        close(blocker);
    }
    EXPECT_TRUE(server.start(root.path));
    server.stop();
}

TEST_F(ShareServerOnLoopback, RestartsRightAfterServingAndKeepsCounting)
{
    ASSERT_TRUE(server.start(root.path));
    EXPECT_EQ(fetch(port, getRequest("/nuvra/hello")).status, 200);
    // A start while running only changes the root.
    TempFolder other;
    EXPECT_TRUE(server.start(other.path));
    EXPECT_EQ(server.currentRoot(), other.path);
    server.stop();
    ASSERT_TRUE(server.start(root.path));
    EXPECT_EQ(fetch(port, getRequest("/nuvra/hello")).status, 200);
    server.stop();
    EXPECT_EQ(server.requestCount.load(), 2);
}

TEST(ShareAddress, PrefersTheLast192168AddressAndSkipsLoopbackAndLinkLocal)
{
    struct AddressCase
    {
        std::vector<std::string> addresses;
        std::string chosen;
    };
    const std::vector<AddressCase> cases = {
        {{"127.0.0.1", "169.254.3.4"}, ""},
        {{"10.0.0.5", "192.168.1.20"}, "192.168.1.20"},
        {{"192.168.1.20", "10.0.0.5"}, "192.168.1.20"},
        {{"192.168.1.2", "192.168.1.3"}, "192.168.1.3"},
        {{"169.1.2.3", "10.0.0.5", "172.16.0.1"}, "10.0.0.5"},
        {{}, ""},
    };
    for (const AddressCase& addressCase : cases) {
        EXPECT_EQ(chooseLanAddress(addressCase.addresses), addressCase.chosen);
    }
}

TEST(ShareAddress, ControlBytesInTheNameAreReplaced)
{
    EXPECT_EQ(nameForReplies("desk\ttop\n\x7F" + std::string(1, '\0')), "desk?top???");
    EXPECT_EQ(nameForReplies("B\xC3\xBCro"), "B\xC3\xBCro");
}

TEST(ShareConnections, OneDeadlineCoversTheWholeHead)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    std::atomic<bool> finished{false};
    // A client that sends one byte of its head every 20 ms, never a blank line.
    std::thread dribbler([&] {
        const std::string head = "GET /nuvra/hello HTTP/1.1\r\nX-Slow: " + std::string(200, 's');
        for (std::size_t i = 0; i < head.size() && !finished.load(); ++i) {
            send(ends[0], head.data() + i, 1, MSG_NOSIGNAL);
            poll(nullptr, 0, 20);
        }
    });
    std::string head;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(readRequestHead(ends[1], head, 300));
    const auto took = std::chrono::steady_clock::now() - before;
    finished.store(true);
    dribbler.join();
    EXPECT_GT(head.size(), 1u);
    EXPECT_LT(took, std::chrono::seconds(2));
    close(ends[0]);
    close(ends[1]);
}

TEST_F(ShareServerOnLoopback, TheAddressTextEndsInThePort)
{
    ASSERT_TRUE(server.start(root.path));
    const std::string text = server.addressText();
    EXPECT_EQ(text, localLanAddress() + ":" + std::to_string(port));
    server.stop();
}

} // namespace
