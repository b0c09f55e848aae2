// nowSeconds on the steady clock: wall-clock changes never move the frame times.
// The clock's epoch is whatever the library chose; only differences matter.
#include "platform/clock.h"

#include <chrono>

double nowSeconds()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}
