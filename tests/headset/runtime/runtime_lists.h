// The runtime's side of count-then-fill lists, with the list able to grow between the two calls
// (TestRuntimeState::growingList), as a real runtime's list may when a device comes and goes.
#pragma once

#include "runtime/runtime_internal.h"

namespace test_runtime {

// Answers one xrEnumerate... call for a list of size entries; write(entry, i) fills entry i.
// Entries must arrive with their structure type set when type is not 0.
template <typename Entry, typename Write>
XrResult fillList(const char* function, uint32_t capacity, uint32_t* count, Entry* out, uint32_t size,
                  XrStructureType type, Write write)
{
    if (!count) return refuse(function, "no count output");
    if (capacity == 0) {
        *count = size;
        return XR_SUCCESS;
    }
    if (!out) return refuse(function, "capacity without an array");
    if (state().growingList == function) size += state().growListsBy;
    *count = size;
    if (capacity < size) return XR_ERROR_SIZE_INSUFFICIENT;
    for (uint32_t i = 0; i < size; ++i) {
        if constexpr (requires { out[i].type; }) {
            if (type != 0 && out[i].type != type) return refuse(function, "entry without its structure type");
        }
        write(out[i], i);
    }
    return XR_SUCCESS;
}

} // namespace test_runtime
