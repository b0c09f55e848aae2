// The POSIX socket calls a small IPv4 server needs: listeners, a datagram socket, accepting,
// receiving within a deadline, sending whole buffers, waking and closing, the host's name and
// IPv4 addresses. Every socket is close-on-exec and every send uses MSG_NOSIGNAL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int invalidSocketHandle = -1;

// Any thread. A TCP listener on every IPv4 interface at the port. SO_REUSEADDR lets a restart bind
// while the last run's connections sit in TIME_WAIT. invalidSocketHandle with error = errno on failure.
int openTcpListener(uint16_t port, int backlog, int& error);

// Any thread. A UDP socket bound on every IPv4 interface at the port, without address reuse, so a
// second program on the port fails here. invalidSocketHandle with error = errno on failure.
int openUdpSocket(uint16_t port, int& error);

// Any thread. The next connection, close-on-exec and without send coalescing (TCP_NODELAY), with
// the peer's IPv4 address in host byte order.
// invalidSocketHandle with error = errno on failure.
int acceptConnection(int listener, uint32_t& peerAddress, int& error);

// Any thread. True for the accept errors that mean "out of descriptors or memory": retrying at
// once would only spin.
bool isResourceShortage(int error);

// Any thread. One datagram into the buffer. The result is the datagram's real length (MSG_TRUNC),
// which is larger than room when it did not fit; 0 or less when nothing was received.
long receiveDatagram(int socket, char* buffer, std::size_t room, uint32_t& peerAddress, uint16_t& peerPort);

// Any thread. One datagram to the IPv4 address and port (host byte order); failures are ignored.
void sendDatagram(int socket, std::string_view bytes, uint32_t peerAddress, uint16_t peerPort);

// Any thread. Waits until data arrives or the deadline (milliseconds on the steady clock, see
// steadyMilliseconds) passes, then receives up to room bytes. 0 or less when the peer closed, the
// deadline passed or the socket failed.
long receiveBefore(int socket, char* buffer, std::size_t room, int64_t deadline);

// Any thread. Sends the whole buffer in pieces of at most maxPiece bytes; stops at the first send
// that fails or sends nothing. True when every byte went.
bool sendWhole(int socket, const char* bytes, std::size_t length, std::size_t maxPiece);

// Any thread. Sends on the socket give up after this many milliseconds without progress.
void setSendTimeout(int socket, int milliseconds);

// Any thread. Milliseconds on the steady clock.
int64_t steadyMilliseconds();

// Any thread. Ends every receive, send, accept or datagram receive blocked on the socket; the
// handle stays valid until it is closed.
void shutdownSocket(int socket);

// Any thread. The host's name; false when it cannot be read.
bool readHostName(std::string& name);

// Any thread. The IPv4 addresses of the interfaces that are up, dotted, in the order the system
// lists them (loopback and link-local included; choosing among them is the caller's business).
std::vector<std::string> interfaceIPv4Addresses();
