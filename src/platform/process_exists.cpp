// The liveness test: a null signal, which checks the id without touching the process.
// A process of another user answers EPERM: it exists all the same.
#include "platform/process_exists.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <climits>

bool processExists(long pid)
{
    if (pid <= 0 || pid > INT_MAX) return false;
    if (pid == static_cast<long>(getpid())) return true;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
