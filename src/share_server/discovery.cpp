// The discovery responder: "NUVRA?" from a private peer is answered with "NUVRA ", the port, a
// blank and the computer's name. Datagrams are received with their real length, so one longer than
// 63 bytes is seen as such (Linux would otherwise cut it silently) and dropped.
#include "share_server/share_server.h"

#include <cstring>

#include "platform/server_sockets.h"
#include "share_server/lan_address.h"

bool asksForDiscovery(const char* datagram, long length, uint32_t peerAddress)
{
    return length >= 6 && length <= maxDiscoveryBytes && std::memcmp(datagram, "NUVRA?", 6) == 0 &&
           isPrivatePeer(peerAddress);
}

void ShareServer::discoveryLoop()
{
    const std::string reply = "NUVRA " + std::to_string(port) + " " + computerName();
    char buffer[maxDiscoveryBytes + 1];
    while (running.load()) {
        uint32_t peer = 0;
        uint16_t peerPort = 0;
        const long length = receiveDatagram(discoverySocket, buffer, maxDiscoveryBytes, peer, peerPort);
        if (length <= 0) continue;
        if (asksForDiscovery(buffer, length, peer)) sendDatagram(discoverySocket, reply, peer, peerPort);
    }
}
