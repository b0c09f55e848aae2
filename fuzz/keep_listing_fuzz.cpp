// libFuzzer harness for the keep store's listings: the bytes as a PC's collection listing (size, stamp
// and path per line) and track listing, read the way the keep jobs read them. Links nuvra_sharing.
#include "sharing/keep_routines.h"
#include "sharing/safe_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    int64_t total = 0;
    for (const auto& [sizeText, rest] : splitTabLines(std::string_view(reinterpret_cast<const char*>(data), size))) {
        total = addSizes(total, listedSize(sizeText));
        if (const std::size_t tab = rest.find('\t'); tab != std::string::npos) isFetchableName(rest.substr(tab + 1));
    }
    return total < 0 ? (__builtin_trap(), 0) : 0;
}
