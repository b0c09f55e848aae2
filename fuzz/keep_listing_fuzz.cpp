// libFuzzer harness for the keep store's listings: the bytes as a PC's collection listing (size, stamp
// and path per line) and track listing, read in place the way the keep jobs read them. Links nuvra_sharing.
#include "sharing/keep_routines.h"
#include "sharing/safe_paths.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::vector<std::size_t> photoLines; // a job keeps a position per photo line, as here
    int64_t total = 0;
    forEachTabLine(std::string_view(reinterpret_cast<const char*>(data), size), [&](std::string_view sizeText, std::string_view rest, std::size_t at) {
        total = addSizes(total, listedSize(sizeText));
        if (const std::size_t tab = rest.find('\t'); tab != std::string_view::npos && isFetchableName(rest.substr(tab + 1))) photoLines.push_back(at);
    });
    return total < 0 ? (__builtin_trap(), 0) : 0;
}
