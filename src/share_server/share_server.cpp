// The sharing server's life cycle: opening both sockets, starting and joining the threads, the
// shared root and the address text. A stop shuts the sockets down first: on Linux only that wakes
// a blocked accept or datagram receive; they are closed once every thread is joined.
#include "share_server/share_server.h"

#include <chrono>

#include "foundation/log.h"
#include "foundation/plain_http.h"
#include "platform/server_sockets.h"
#include "share_server/lan_address.h"
#include "platform/clock.h"

ShareServer::ShareServer() = default;

ShareServer::~ShareServer()
{
    stop();
}

bool ShareServer::start(const std::string& newRoot)
{
    if (running.load()) {
        setRoot(newRoot);
        return true;
    }
    if (!ensureWinsock()) return false;
    setRoot(newRoot);
    int error = 0;
    const int listener = openTcpListener(port, shareListenBacklog, error);
    const int datagrams = listener == invalidSocketHandle ? invalidSocketHandle : openUdpSocket(port, error);
    if (listener == invalidSocketHandle || datagrams == invalidSocketHandle) {
        logLine("Sharing: couldn't open port %d (%d)", static_cast<int>(port), error);
        closeSocket(listener);
        return false;
    }
    listenSocket = listener;
    discoverySocket = datagrams;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        address = localLanAddress() + ":" + std::to_string(port);
        addressTime = nowSeconds();
    }
    running.store(true);
    acceptThread = std::thread(&ShareServer::acceptLoop, this);
    discoveryThread = std::thread(&ShareServer::discoveryLoop, this);
    preparerThread = std::thread(&ShareServer::preparerLoop, this);
    logLine("Sharing collections from %s on %s", currentRoot().c_str(), addressText().c_str());
    return true;
}

void ShareServer::stop()
{
    if (!running.exchange(false)) return;
    shutdownSocket(listenSocket);
    shutdownSocket(discoverySocket);
    if (acceptThread.joinable()) acceptThread.join();
    if (discoveryThread.joinable()) discoveryThread.join();
    closeSocket(listenSocket);
    closeSocket(discoverySocket);
    listenSocket = invalidSocketHandle;
    discoverySocket = invalidSocketHandle;
    {
        // Taking the mutex orders the notification after the preparer's test of running.
        std::lock_guard<std::mutex> lock(stateMutex);
    }
    rootChanged.notify_all();
    if (preparerThread.joinable()) preparerThread.join();
    {
        // A connection still served ends at once; an idle thread sees running false and ends.
        std::lock_guard<std::mutex> lock(connectionsMutex);
        for (ShareConnection& connection : connections) {
            if (connection.socket != invalidSocketHandle) shutdownSocket(connection.socket);
            // A connection handed over and not yet served belongs to no thread yet.
            closeSocket(connection.nextSocket);
            connection.nextSocket = invalidSocketHandle;
            connection.wake.notify_one();
        }
    }
    for (ShareConnection& connection : connections)
        if (connection.thread.joinable()) connection.thread.join();
    logLine("Sharing stopped after %d requests", static_cast<int>(requestCount.load()));
}

void ShareServer::setRoot(const std::string& newRoot)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (root == newRoot) return;
        root = newRoot;
    }
    rootChanged.notify_all();
}

std::string ShareServer::currentRoot() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return root;
}

std::string ShareServer::addressText()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    const double now = nowSeconds();
    if (now - addressTime > addressRefreshSeconds) {
        addressTime = now;
        const std::string found = localLanAddress();
        if (!found.empty()) address = found + ":" + std::to_string(port);
    }
    return address;
}
