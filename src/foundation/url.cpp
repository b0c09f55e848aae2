// Percent-encoding and -decoding, the test for a plain-HTTP address and the private-IPv4 rule,
// plus the check both HTTP clients make before an address goes anywhere near a socket.
#include "foundation/url.h"

#include <cstdlib>

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isUnreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The pair read as strtol reads it in base 16, low byte kept: "zz" gives 0 and "4z" gives 4.
unsigned char decodePair(char first, char second)
{
    const char pair[3] = {first, second, '\0'};
    return static_cast<unsigned char>(std::strtol(pair, nullptr, 16) & 0xFF);
}

} // namespace

std::string urlEncode(std::string_view text, bool keepSlash)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte) || (keepSlash && byte == '/')) {
            out += c;
        } else {
            out += '%';
            out += hexDigits[byte >> 4];
            out += hexDigits[byte & 15];
        }
    }
    return out;
}

std::string urlDecode(std::string_view text, bool plusAsBlank)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            out += static_cast<char>(decodePair(text[i + 1], text[i + 2]));
            i += 2;
        } else if (plusAsBlank && c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

bool isHttpUrl(std::string_view text)
{
    return text.size() >= 7 && text.substr(0, 7) == "http://";
}

bool isPrivateIPv4(int firstOctet, int secondOctet)
{
    switch (firstOctet) {
    case 10:
    case 127:
        return true;
    case 169:
        return secondOctet == 254;
    case 172:
        return secondOctet >= 16 && secondOctet <= 31;
    case 192:
        return secondOctet == 168;
    default:
        return false;
    }
}

bool isSendableUrl(std::string_view url)
{
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    // The authority runs from after "scheme://" to the first '/', '?' or '#'.
    const std::size_t schemeEnd = url.find("://");
    const std::size_t start = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    const std::string_view authority = url.substr(start, end == std::string_view::npos ? url.npos : end - start);
    return authority.find(' ') == std::string_view::npos;
}
