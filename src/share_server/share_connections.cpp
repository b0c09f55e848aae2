// The connection life cycle: accepting private peers up to the cap, one thread per connection,
// closing and marking each connection under the mutex, and joining finished threads.
#include "share_server/share_server.h"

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
        if (!isPrivatePeer(peer) || liveConnections.load() > maxShareConnections - 1) {
            closeSocket(socket);
            continue;
        }
        liveConnections.fetch_add(1);
        startConnection(socket);
    }
}

bool ShareServer::startConnection(int socket)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    SizedThread thread;
    if (!thread.start(connectionStackBytes, [this, socket, done] { serveConnection(socket, done); })) {
        // No thread for it: the connection is dropped and its slot given back.
        closeSocket(socket);
        liveConnections.fetch_sub(1);
        return false;
    }
    std::lock_guard<std::mutex> lock(connectionsMutex);
    reapConnections();
    connections.push_back(ShareConnection{std::move(thread), std::move(done), socket});
    return true;
}

void ShareServer::serveConnection(int socket, std::shared_ptr<std::atomic<bool>> done)
{
    handleRequest(socket);
    {
        std::lock_guard<std::mutex> lock(connectionsMutex);
        closeSocket(socket);
        done->store(true);
    }
    liveConnections.fetch_sub(1);
}

void ShareServer::reapConnections()
{
    for (std::size_t i = 0; i < connections.size();) {
        if (connections[i].done->load()) {
            connections[i].thread.join();
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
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
