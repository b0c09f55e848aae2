// Child programs started with posix_spawnp and an argument vector; no shell is ever involved.
// Started children are remembered and reaped later, so launching never blocks on a child.
#include "platform/launch.h"
#include "platform/spawn_attributes.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

extern char** environ;

namespace {

std::mutex childrenMutex;
std::vector<pid_t>& children()
{
    static std::vector<pid_t> list;
    return list;
}

// Caller holds childrenMutex.
void reapFinished()
{
    auto& list = children();
    for (std::size_t i = 0; i < list.size();) {
        int status = 0;
        pid_t done = waitpid(list[i], &status, WNOHANG);
        if (done == list[i] || done < 0) {
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace

bool launchProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty()) return false;
    std::vector<char*> argv = argumentVector(arguments);

    std::lock_guard lock(childrenMutex);
    reapFinished();
    // Only the standard streams reach the child, whatever a library may have opened without
    // close-on-exec; signals start at their defaults and unblocked, as in a fresh program.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const FreshSignalAttributes attributes;
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    children().push_back(pid);
    return true;
}

void waitForLaunchedPrograms()
{
    std::lock_guard lock(childrenMutex);
    for (pid_t pid : children()) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    children().clear();
}
