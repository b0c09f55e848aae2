// A forked child that drops root's rights before it runs the test's body.
#include "support/unprivileged_child.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "support/polling.h"

namespace {

// The user and group "nobody".
constexpr uid_t unprivilegedUser = 65534;
constexpr gid_t unprivilegedGroup = 65534;

} // namespace

bool openToEveryone(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(folder, fs::perms::all, error);
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::end(entry);
         entry.increment(error)) {
        if (entry->is_symlink()) continue;
        fs::permissions(entry->path(), entry->is_directory() ? fs::perms::all : fs::perms(0666), error);
    }
    return !error;
}

bool giveToUnprivilegedUser(const std::string& path)
{
    return geteuid() != 0 || chown(path.c_str(), unprivilegedUser, unprivilegedGroup) == 0;
}

int runWithoutRootRights(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(unprivilegedGroup) != 0 || setuid(unprivilegedUser) != 0))
            std::_Exit(255);
        // No exit handlers: they belong to the parent, which runs them itself.
        std::_Exit(body());
    }
    // Every wait in a body gives up within a minute or so, so a child still running after five
    // minutes and more is stuck where nothing gives up: it is killed, and the test fails.
    int status = 0;
    pid_t reaped = 0;
    const auto ended = [&] {
        reaped = waitpid(child, &status, WNOHANG);
        return reaped != 0 && !(reaped < 0 && errno == EINTR);
    };
    if (!pollUntilDone(ended, 5 * maxQuietPolls)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the child running the test's body was still running after five minutes; killed";
        return -1;
    }
    if (reaped != child || !WIFEXITED(status)) return -1;
    const int result = WEXITSTATUS(status);
    return result == 255 ? -1 : result;
}

int childTestResult()
{
    return ::testing::Test::HasFailure() ? 1 : 0;
}
