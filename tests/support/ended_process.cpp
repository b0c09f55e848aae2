// A short-lived child started without a shell and reaped at once, so its id names no process.
// Used where a test needs files that look as if a killed run had left them.
#include "support/ended_process.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

std::string temporaryNameOf(const std::string& target, long pid, int count)
{
    return "." + target + ".tmp-" + std::to_string(pid) + "-" + std::to_string(count) + "-0a1b2c3d";
}

long endedProcessId()
{
    char program[] = "true";
    char* arguments[] = {program, nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0) return 0;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 0;
    return child;
}
