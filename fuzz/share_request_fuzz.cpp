// libFuzzer harness for the sharing server's request heads: any bytes through the head parser, then
// the range they ask for against a file size taken from the input. Links nuvra_share_server.
#include "share_server/request_head.h"
#include "share_server/share_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const ShareRequest request = parseRequestHead(std::string_view(reinterpret_cast<const char*>(data), size));
    const FileSlice slice = chooseFileSlice(static_cast<int64_t>(size) * 37, request.rangeStart, request.rangeEnd);
    if (slice.count < 0 || (slice.status != 416 && slice.first + slice.count > static_cast<int64_t>(size) * 37))
        __builtin_trap();
    queryParam(request.query, "fill");
    return 0;
}
