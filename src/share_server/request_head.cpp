// Parsing a request head: two blank-separated words, the target's path and query, and the range
// header found in any case. Numbers saturate instead of overflowing.
#include "share_server/request_head.h"

#include <limits>

#include "foundation/text.h"
#include "foundation/url.h"

namespace {

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next run of non-blank bytes from position on; position moves past it.
std::string_view nextWord(std::string_view text, std::size_t& position)
{
    while (position < text.size() && isBlankByte(text[position])) ++position;
    const std::size_t start = position;
    while (position < text.size() && !isBlankByte(text[position])) ++position;
    return text.substr(start, position - start);
}

constexpr std::string_view rangeHeader = "\r\nrange: bytes=";

void readRange(std::string_view head, ShareRequest& request)
{
    const std::string lowered = toLowerAscii(head);
    const std::size_t found = lowered.find(rangeHeader);
    if (found == std::string::npos) return;
    const std::size_t start = found + rangeHeader.size();
    request.rangeStart = readDecimal(head, start);
    request.rangeEnd = -1;
    const std::size_t dash = head.find('-', start);
    if (dash != std::string_view::npos && dash + 1 < head.size() && head[dash + 1] >= '0' && head[dash + 1] <= '9')
        request.rangeEnd = readDecimal(head, dash + 1);
}

} // namespace

bool requestHeadComplete(std::string_view head)
{
    return head.size() >= maxRequestHeadBytes || head.find("\r\n\r\n") != std::string_view::npos;
}

int64_t readDecimal(std::string_view text, std::size_t position)
{
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    const auto value = static_cast<int64_t>(readCappedDigits(text, position, largest));
    return negative ? -value : value;
}

ShareRequest parseRequestHead(std::string_view head)
{
    ShareRequest request;
    // The request line is read as C text: a zero byte ends it.
    const std::size_t zero = head.find('\0');
    const std::string_view text = head.substr(0, zero);
    std::size_t position = 0;
    const std::string_view method = nextWord(text, position);
    const std::string_view target = nextWord(text, position);
    if (target.empty() || method != "GET") return request;
    request.isGet = true;
    readRange(head, request);
    if (target.size() > maxTargetBytes) {
        request.targetTooLong = true;
        return request;
    }
    const std::size_t question = target.find('?');
    request.path = urlDecode(target.substr(0, question), false);
    if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
    return request;
}

std::string queryParam(std::string_view query, std::string_view key)
{
    std::size_t start = 0;
    while (start < query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == key)
            return urlDecode(pair.substr(equals + 1), true);
        start = end + 1;
    }
    return {};
}
