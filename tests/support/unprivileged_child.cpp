// A forked child that drops root's rights before it runs the test's body.
#include "support/unprivileged_child.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    const int result = WEXITSTATUS(status);
    return result == 255 ? -1 : result;
}

int childTestResult()
{
    return ::testing::Test::HasFailure() ? 1 : 0;
}
