// Reaching the test runtime from a test: its manifest chosen through XR_RUNTIME_JSON for the test's
// life, and its state, read from the same library the loader loads (kept loaded for the process).
#pragma once

#include <dlfcn.h>

#include <string>

#include "runtime/runtime_state.h"
#include "support/scoped_environment.h"

// The runtime's state, loading the library once per process; null when it cannot be loaded.
inline TestRuntimeState* testRuntimeState()
{
    static TestRuntimeState* state = [] {
        // Never closed: the loader opens and closes its own reference around every instance, and
        // the runtime's state must outlive those.
        void* library = dlopen(NUVRA_TEST_RUNTIME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) return static_cast<TestRuntimeState*>(nullptr);
        auto accessor = reinterpret_cast<TestRuntimeState* (*)()>(dlsym(library, "nuvraTestRuntimeState"));
        return accessor ? accessor() : nullptr;
    }();
    return state;
}

// Chooses the test runtime (or, with an empty manifest path, a manifest that does not exist) for
// as long as environment lives.
inline void chooseTestRuntime(ScopedEnvironment& environment, bool present = true)
{
    environment.set("XR_RUNTIME_JSON", present ? std::string(NUVRA_TEST_RUNTIME_JSON)
                                               : std::string(NUVRA_TEST_RUNTIME_JSON) + ".missing");
    environment.set("XR_LOADER_DEBUG", std::string("none"));
}
