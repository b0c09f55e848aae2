// Percent-encoding and -decoding, the test for a plain-HTTP address and the private-IPv4 rule,
// plus the check both HTTP clients make before an address goes anywhere near a socket.
#pragma once

#include <string>
#include <string_view>

// Any thread. Every byte but 'A'-'Z', 'a'-'z', '0'-'9', '-', '.', '_', '~' (and '/' when keepSlash
// is set) becomes '%' and two upper-case hex digits. Path parts use keepSlash true; query values,
// collection and folder names false.
std::string urlEncode(std::string_view text, bool keepSlash = false);

// Any thread. '%' with two bytes after it becomes the byte they read as in base 16 (not checked, as
// strtol reads them); '+' becomes a blank only when plusAsBlank is set; everything else is copied.
// Never fails.
std::string urlDecode(std::string_view text, bool plusAsBlank);

// Any thread. The text begins with exactly "http://" (lower case): an address on a sharing PC.
bool isHttpUrl(std::string_view text);

// Any thread. True for 10.x, 127.x, 169.254.x, 172.16.x to 172.31.x and 192.168.x addresses.
bool isPrivateIPv4(int firstOctet, int secondOctet);

// Any thread. False when the address holds a control byte (below 0x20, or 0x7F) anywhere, or a
// blank before its path: such an address could smuggle header lines or a second host into a request.
bool isSendableUrl(std::string_view url);
