// What the sharing server tells people about this PC: its address on the local network and its name.
#pragma once

#include <string>
#include <vector>

// Any thread. The address to show among dotted IPv4 addresses in the system's order: 127.x and
// every 169.x are skipped; the first remaining one is taken unless a 192.168.x one comes later,
// and of several 192.168.x ones the last wins. Empty when every address was skipped.
std::string chooseLanAddress(const std::vector<std::string>& addresses);

// Any thread. This PC's address on the local network by chooseLanAddress over the interfaces that
// are up; empty when there is none.
std::string localLanAddress();

// Any thread. The host's name through nameForReplies; "PC" when the name cannot be read.
std::string computerName();

// Any thread. The name with every control byte (below 0x20, or 0x7F) turned into "?": it travels in
// a datagram and a one-line reply.
std::string nameForReplies(std::string name);
