// Tests that need a tool the machine may lack (an EGL device, the openssl program) skip without it,
// except in a full run: scripts/test installs every tool and sets NUVRA_REQUIRE_FULL=1, so there a
// missing one fails the test instead of passing the run with the behaviour untested.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Any thread. NUVRA_REQUIRE_FULL is set to "1".
inline bool fullRunRequired()
{
    const char* value = std::getenv("NUVRA_REQUIRE_FULL");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Ends the test (or SetUp) as skipped, or as failed in a full run, with the reason.
#define NUVRA_SKIP_UNLESS_FULL_RUN(reason)                                                              \
    do {                                                                                                \
        if (fullRunRequired()) GTEST_FAIL() << reason << " (a full run needs it: NUVRA_REQUIRE_FULL=1)"; \
        GTEST_SKIP() << reason;                                                                         \
    } while (0)
