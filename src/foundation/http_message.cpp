// The plain HTTP client's two texts: the request it writes for an "http://" address and what it
// reads from the header block of an answer. Pure text work, no sockets.
#include "foundation/http_message.h"

#include "foundation/text.h"
#include "foundation/url.h"

#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The white space a scanf directive skips.
bool isScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a signed decimal number the way scanf's %d does (white space, a sign, digits) from text at i.
// False when no digit is there. Values beyond the int64 range saturate.
bool scanDecimal(std::string_view text, std::size_t& i, int64_t& value)
{
    while (i < text.size() && isScanSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    constexpr uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t magnitude = readCappedDigits(text, i, limit);
    if (i == digitsStart)
        return false;
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// The status of "HTTP/%*d.%*d %d"; 0 when the block does not begin that way or the number is no status.
uint32_t readStatus(std::string_view block)
{
    if (block.substr(0, 5) != "HTTP/")
        return 0;
    std::size_t i = 5;
    int64_t ignored = 0;
    if (!scanDecimal(block, i, ignored) || i >= block.size() || block[i] != '.')
        return 0;
    ++i;
    if (!scanDecimal(block, i, ignored))
        return 0;
    int64_t status = 0;
    if (!scanDecimal(block, i, status) || status < 0 || status > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<uint32_t>(status);
}

// A header value that must be one non-negative decimal number: blanks and a '+' may lead, blanks may
// trail up to the end of the line. False for anything else, a minus sign included.
bool readCount(std::string_view value, int64_t& count)
{
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    if (i < value.size() && value[i] == '+')
        ++i;
    if (i >= value.size() || value[i] < '0' || value[i] > '9')
        return false;
    if (!scanDecimal(value, i, count))
        return false;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    return i == value.size();
}

// The rest of the line that begins at start, without its line end.
std::string_view lineFrom(std::string_view block, std::size_t start)
{
    const std::size_t end = block.find("\r\n", start);
    return block.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

} // namespace

bool splitHttpUrl(std::string_view url, HttpAddress& address)
{
    if (!isHttpUrl(url))
        return false;
    const std::string_view rest = url.substr(7);
    const std::size_t slash = rest.find('/');
    address.authority = std::string(rest.substr(0, slash));
    const std::size_t colon = address.authority.find(':');
    address.host = address.authority.substr(0, colon);
    address.port = colon == std::string::npos ? std::string("80") : address.authority.substr(colon + 1);
    const std::string_view fullPath = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    const std::size_t question = fullPath.find('?');
    address.path = std::string(fullPath.substr(0, question));
    address.query = question == std::string_view::npos ? std::string() : std::string(fullPath.substr(question));
    return true;
}

std::string httpRequestText(const HttpAddress& address, int64_t rangeStart, int64_t rangeLength)
{
    std::string request = "GET ";
    request += urlEncode(address.path, true);
    request += address.query;
    request += " HTTP/1.1\r\nHost: ";
    request += address.authority;
    request += "\r\nUser-Agent: Nuvra\r\nConnection: close\r\n";
    if (rangeStart >= 0) {
        request += "Range: bytes=";
        request += std::to_string(rangeStart);
        request += '-';
        request += std::to_string(rangeStart + rangeLength - 1);
        request += "\r\n";
    }
    request += "\r\n";
    return request;
}

HttpHeaderFacts readHttpHeader(std::string_view block, bool wantTotal)
{
    HttpHeaderFacts facts;
    facts.status = readStatus(block);
    const std::string folded = toLowerAscii(block);

    constexpr std::string_view lengthName = "\r\ncontent-length:";
    const std::size_t lengthAt = folded.find(lengthName);
    if (lengthAt != std::string::npos) {
        if (!readCount(lineFrom(folded, lengthAt + lengthName.size()), facts.length))
            facts.malformed = true;
        else
            facts.hasLength = true;
    }

    if (!wantTotal)
        return facts;
    constexpr std::string_view rangeName = "\r\ncontent-range:";
    const std::size_t rangeAt = folded.find(rangeName);
    if (rangeAt == std::string::npos) {
        facts.hasTotal = facts.hasLength;
        facts.total = facts.length;
        return facts;
    }
    // Only the Content-Range line itself is read, so a later header's '/' is never taken for it.
    const std::string_view rangeLine = lineFrom(folded, rangeAt + rangeName.size());
    const std::size_t slash = rangeLine.find('/');
    if (slash == std::string_view::npos)
        return facts;
    if (readCount(rangeLine.substr(slash + 1), facts.total))
        facts.hasTotal = true;
    else
        facts.malformed = true;
    return facts;
}
