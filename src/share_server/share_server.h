// ShareServer: the PC's sharing server for the headset edition: an HTTP/1.1 server and a UDP
// discovery responder on one port, and the preparer that makes the headset's thumbnails ahead.
//
// Index of the implementation files:
//   share_server.cpp      start, stop, the root and the address text
//   share_connections.cpp accepting, the connection caps, the connection threads, the head's deadline
//   discovery.cpp         the discovery responder
//   share_routes.cpp      handleRequest and the route table
//   photo_preparer.cpp    the preparer and its batch workers
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sized_thread.h"
#include "share_server/request_head.h"
#include "share_server/share_cache.h"

// The port both the TCP listener and the discovery socket use unless a test chooses another.
inline constexpr uint16_t sharePort = 8770;
inline constexpr int shareListenBacklog = 32;
// Connections served at once; a connection beyond them is closed unanswered.
inline constexpr int32_t maxShareConnections = 24;
// A peer address's fair share of the connections. While the server is full, a connection from a
// peer holding less than this takes the place of one held by the peer holding the most beyond it,
// which is shut down: one peer holding idle sockets cannot keep the others out, and a peer alone
// may still use every connection. A headset opens at most ten at a time (six photo loader
// workers, the keep job, a track stream with its listing, and a stream being let go), so it always
// gets each of them.
inline constexpr int32_t maxConnectionsPerPeer = 12;
// The address shown to the user is looked up again at most this often.
inline constexpr double addressRefreshSeconds = 10.0;
// Out of descriptors, the accept thread waits this long before trying again.
inline constexpr int acceptBackoffMs = 100;
// Discovery datagrams longer than this are not answered.
inline constexpr long maxDiscoveryBytes = 63;
// The preparer looks for new photos again this long after a pass, or at once on a root change.
inline constexpr double preparerPassSeconds = 600.0;
// Photos of one preparer batch are made by this many workers.
inline constexpr int preparerWorkers = 3;
// Stack of each connection thread: ample for the decoders.
inline constexpr std::size_t connectionStackBytes = 1024 * 1024;

// One connection thread. It is started for the first connection that finds no idle thread, serves
// one connection at a time and then waits for the next, until the server stops. Every member but
// the thread is guarded by ShareServer::connectionsMutex.
struct ShareConnection
{
    SizedThread thread;           // runs connectionLoop; joinable once started, until the stop
    std::condition_variable wake; // a connection was handed over, or the server stops
    int socket = -1;              // the connection being served; -1 while the thread waits
    uint32_t peer = 0;            // its peer address (host byte order)
    int nextSocket = -1;          // set when the connection was shut down to make room: the one
                                  // that takes its place once it has ended
    uint32_t nextPeer = 0;        // that connection's peer address
};

class ShareServer
{
  public:
    // Makes nothing: no sockets, no threads, no files.
    ShareServer();
    // Stops and joins everything.
    ~ShareServer();
    ShareServer(const ShareServer&) = delete;
    ShareServer& operator=(const ShareServer&) = delete;

    // Main thread only. Starts sharing the root; while running it only changes the root. False
    // (logged) when the port cannot be opened; nothing is left open then.
    bool start(const std::string& newRoot);
    // Main thread only, never from a server thread. Stops and joins every server thread; nothing
    // when not running.
    void stop();
    // Any thread. Replaces the shared root and wakes the preparer; the same root changes nothing.
    void setRoot(const std::string& newRoot);
    // Any thread. A copy of the root.
    std::string currentRoot() const;
    // Main thread only (called every frame). The LAN address, ":" and the port; looked up again at
    // most every 10 s.
    std::string addressText();
    // Any thread. Reads one request from a connected socket and answers it; the caller closes it.
    void handleRequest(int socket);
    // Any thread. Connections being served now, at most 24: the slots holding a socket.
    int32_t servedConnections();

    // Members in order.
    std::thread preparerThread;               // runs preparerLoop while the server runs
    std::condition_variable rootChanged;      // with stateMutex: the root changed or the server stops
    std::atomic<uint32_t> prepared{0};        // photos of the current batch handled
    std::atomic<uint32_t> toPrepare{0};       // size of the current batch; 0 while none runs
    std::thread acceptThread;                 // runs acceptLoop
    std::thread discoveryThread;              // runs discoveryLoop
    std::mutex connectionsMutex;              // guards connections and each connection's close
    std::array<ShareConnection, maxShareConnections> connections; // the connection threads
    std::atomic<bool> running{false};         // from a successful start until the next stop
    std::atomic<int32_t> requestCount{0};     // GET requests since the object was made
    int listenSocket = -1;                    // the TCP listener; -1 until a start succeeds
    int discoverySocket = -1;                 // the UDP socket; -1 until a start succeeds
    mutable std::mutex stateMutex;            // guards root, address, addressTime
    std::string root;                         // the shared photo root; each subfolder a collection
    std::string address;                      // the address shown to the user
    double addressTime = 0.0;                 // steady-clock seconds of the last address look-up
    uint16_t port = sharePort;                // the setting both sockets bind to

  private:
    void acceptLoop();
    void connectionLoop(ShareConnection& connection);
    // Hands the connection to an idle connection thread, or starts one, or (the server being full)
    // puts it in the place of a connection of a peer beyond its fair share; false when it is
    // refused (the caller closes the socket).
    bool startConnection(int socket, uint32_t peer);
    // The caller holds connectionsMutex. While the server is full: cuts a connection of the peer
    // holding the most beyond its share and hands the socket over to its thread; false when every
    // peer holding connections is within its share, or the asking peer is not.
    bool takeFairShare(int socket, uint32_t peer);
    void discoveryLoop();
    void preparerLoop();
    void prepareWorker(const std::string& batchRoot, std::atomic<uint64_t>& next, const std::vector<std::string>& photos);
    // The caller holds the lock on stateMutex.
    bool waitForWork(std::unique_lock<std::mutex>& lock, double deadline, const std::string& batchRoot);
    std::vector<std::string> missingPhotos(const std::string& batchRoot, bool& stopped);
};

// Any thread. Reads a request head from the socket within one deadline (milliseconds from now) for
// the whole head; false when the peer closed, the deadline passed or a stop shut the socket down first.
bool readRequestHead(int socket, std::string& head, int deadlineMs = headDeadlineMs);

// Any thread. Whether a datagram of that length (its real length, however much was received) from
// that IPv4 address (host byte order) asks for the discovery reply.
bool asksForDiscovery(const char* datagram, long length, uint32_t peerAddress);

// Any thread. True for the private IPv4 ranges the server answers (host byte order).
bool isPrivatePeer(uint32_t address);
