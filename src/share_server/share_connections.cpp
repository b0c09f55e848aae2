// The connection life cycle: private peers up to the cap, a fair share per peer once it is full,
// one thread per live connection, reused for the next connection and joined at the stop.
#include "share_server/share_server.h"

#include <utility>

#include "foundation/plain_http.h"
#include "foundation/url.h"
#include "platform/server_sockets.h"
#include "share_server/request_head.h"

bool isPrivatePeer(uint32_t address)
{
    return isPrivateIPv4(static_cast<int>(address >> 24), static_cast<int>((address >> 16) & 0xFF));
}

void ShareServer::acceptLoop()
{
    while (running.load()) {
        uint32_t peer = 0;
        int error = 0;
        const int socket = acceptConnection(listenSocket, peer, error);
        if (socket == invalidSocketHandle) {
            if (!running.load()) return;
            // Without descriptors the listener stays readable: trying again at once would spin.
            if (isResourceShortage(error)) std::this_thread::sleep_for(std::chrono::milliseconds(acceptBackoffMs));
            continue;
        }
        if (!isPrivatePeer(peer) || !startConnection(socket, peer)) closeSocket(socket);
    }
}

namespace {

// Whether the connection was shut down to make room: it is exactly one with a successor waiting.
bool isCut(const ShareConnection& connection)
{
    return connection.nextSocket != invalidSocketHandle;
}

// Connections the peer holds, counting one handed over and not one already cut.
int32_t connectionsOf(const std::array<ShareConnection, maxShareConnections>& connections, uint32_t peer)
{
    int32_t count = 0;
    for (const ShareConnection& connection : connections) {
        if (isCut(connection)) {
            if (connection.nextPeer == peer) ++count;
        } else if (connection.socket != invalidSocketHandle && connection.peer == peer) {
            ++count;
        }
    }
    return count;
}

} // namespace

bool ShareServer::startConnection(int socket, uint32_t peer)
{
    std::unique_lock<std::mutex> lock(connectionsMutex);
    ShareConnection* idle = nullptr;
    ShareConnection* unstarted = nullptr;
    for (ShareConnection& connection : connections) {
        if (connection.socket != invalidSocketHandle) continue;
        if (connection.thread.joinable()) {
            idle = &connection;
            break;
        }
        if (unstarted == nullptr) unstarted = &connection;
    }
    // A thread that finished a connection takes the next one; a new thread only when none waits.
    ShareConnection* chosen = idle != nullptr ? idle : unstarted;
    // Every slot serving a connection: the server is full.
    if (chosen == nullptr) return takeFairShare(socket, peer);
    chosen->socket = socket;
    chosen->peer = peer;
    if (chosen == idle) {
        lock.unlock();
        idle->wake.notify_one();
        return true;
    }
    // The new thread waits for the mutex before it looks at its connection.
    if (!chosen->thread.start(connectionStackBytes, [this, chosen] { connectionLoop(*chosen); })) {
        chosen->socket = invalidSocketHandle;
        return false;
    }
    return true;
}

bool ShareServer::takeFairShare(int socket, uint32_t peer)
{
    if (connectionsOf(connections, peer) >= maxConnectionsPerPeer) return false;
    ShareConnection* victim = nullptr;
    int32_t most = maxConnectionsPerPeer;
    for (ShareConnection& connection : connections) {
        if (connection.socket == invalidSocketHandle || isCut(connection)) continue;
        const int32_t held = connectionsOf(connections, connection.peer);
        if (held > most) {
            most = held;
            victim = &connection;
        }
    }
    if (victim == nullptr) return false;
    // Its thread ends the cut connection at once and then serves this one: the slot stays taken.
    shutdownSocket(victim->socket);
    victim->nextSocket = socket;
    victim->nextPeer = peer;
    return true;
}

int32_t ShareServer::servedConnections()
{
    std::lock_guard<std::mutex> lock(connectionsMutex);
    int32_t served = 0;
    for (const ShareConnection& connection : connections)
        if (connection.socket != invalidSocketHandle) ++served;
    return served;
}

void ShareServer::connectionLoop(ShareConnection& connection)
{
    std::unique_lock<std::mutex> lock(connectionsMutex);
    for (;;) {
        connection.wake.wait(lock,
                             [&] { return connection.socket != invalidSocketHandle || !running.load(); });
        if (connection.socket == invalidSocketHandle) return;
        const int socket = connection.socket;
        lock.unlock();
        handleRequest(socket);
        lock.lock();
        // Closed under the mutex, so the stop never shuts down a handle that was already closed
        // (and perhaps given to someone else).
        closeSocket(socket);
        if (connection.nextSocket != invalidSocketHandle) {
            connection.socket = std::exchange(connection.nextSocket, invalidSocketHandle);
            connection.peer = connection.nextPeer;
            continue;
        }
        connection.socket = invalidSocketHandle;
    }
}

// One deadline for the whole head, so a client dribbling a byte now and then cannot hold a
// connection for ever.
bool readRequestHead(int socket, std::string& head, int deadlineMs)
{
    const int64_t deadline = steadyMilliseconds() + deadlineMs;
    char buffer[headReceiveBytes];
    while (!requestHeadComplete(head)) {
        const long count = receiveBefore(socket, buffer, sizeof buffer, deadline);
        if (count <= 0) return false;
        head.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}
