// Below-normal priority through the thread's own nice value (on Linux a thread id is a valid
// target for setpriority and affects that thread alone).
#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Windows' "below normal" is two steps under normal; a nice value of 5 is the like step here.
constexpr int belowNormalNice = 5;

} // namespace

void lowerThisThreadPriority()
{
    const id_t thread = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, thread, belowNormalNice);
}
