// libFuzzer harness for the plain HTTP client's answers: the header block is cut at the first blank
// line within the header limit, as the client cuts it, and read with and without a total asked for.
#include "foundation/http_message.h"
#include "foundation/plain_http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const std::size_t headerEnd = answer.substr(0, maxHttpHeaderBytes).find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) return 0;
    for (const bool wantTotal : {false, true}) {
        const HttpHeaderFacts facts = readHttpHeader(answer.substr(0, headerEnd), wantTotal);
        if (!facts.malformed && ((facts.hasLength && facts.length < 0) || (facts.hasTotal && facts.total < 0)))
            __builtin_trap();
    }
    return 0;
}
