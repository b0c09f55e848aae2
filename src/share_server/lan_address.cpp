// The LAN address from the interface list (a look-up of the host's own name gives only loopback on
// many Linux systems) and the host's name made safe for one-line replies.
#include "share_server/lan_address.h"

#include <utility>

#include "platform/server_sockets.h"

std::string chooseLanAddress(const std::vector<std::string>& addresses)
{
    std::string chosen;
    for (const std::string& address : addresses) {
        if (address.rfind("127.", 0) == 0 || address.rfind("169.", 0) == 0) continue;
        if (chosen.empty() || address.rfind("192.168.", 0) == 0) chosen = address;
    }
    return chosen;
}

std::string localLanAddress()
{
    return chooseLanAddress(interfaceIPv4Addresses());
}

std::string computerName()
{
    std::string name;
    if (!readHostName(name)) return "PC";
    return nameForReplies(std::move(name));
}

std::string nameForReplies(std::string name)
{
    for (char& c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return name;
}
