// Count-then-fill reading of an OpenXR list: the first call asks for the count, the second fills
// exactly that many entries; a list that grew in between counts as a failure.
#pragma once

#include <cstdint>
#include <vector>

#include "headset/openxr_api.h"

// Main thread only. fill(capacity, &count, entries) is one call of an xrEnumerate... function.
// On success out holds the entries the second call wrote (its own count, never more than asked
// for); on failure out is empty and the result says why (XR_ERROR_SIZE_INSUFFICIENT when the list
// grew between the calls).
template <typename Entry, typename Fill>
XrResult enumerateInto(std::vector<Entry>& out, const Entry& blank, Fill fill)
{
    out.clear();
    uint32_t count = 0;
    XrResult result = fill(0u, &count, static_cast<Entry*>(nullptr));
    if (XR_FAILED(result)) return result;
    out.assign(count, blank);
    uint32_t written = 0;
    result = fill(count, &written, out.empty() ? static_cast<Entry*>(nullptr) : out.data());
    if (XR_SUCCEEDED(result) && written > count) result = XR_ERROR_SIZE_INSUFFICIENT;
    if (XR_FAILED(result)) {
        out.clear();
        return result;
    }
    out.resize(written);
    return result;
}
