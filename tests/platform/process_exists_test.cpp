// Tests of the liveness test behind the sweep of leftover temporaries: a process of another user
// that the null signal may not reach is still a running process.
#include "platform/process_exists.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/full_run.h"

namespace {

// The user and group "nobody": no rights over root's processes.
constexpr uid_t unprivilegedUser = 65534;
constexpr gid_t unprivilegedGroup = 65534;

// What the child reports through its exit status.
enum ChildAnswer : int
{
    answeredAlive = 0,
    answeredEnded = 1,
    signalNotRefused = 2, // the null signal reached the parent, so the test shows nothing
    couldNotDrop = 3,
};

} // namespace

TEST(ProcessExists, AnotherUsersProcessThatRefusesTheSignalCountsAsRunning)
{
    if (geteuid() != 0) NUVRA_SKIP_UNLESS_FULL_RUN("only root can become another user to ask about its own processes");
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls from here on: the parent may have other threads.
        int answer = couldNotDrop;
        if (setgroups(0, nullptr) == 0 && setgid(unprivilegedGroup) == 0 && setuid(unprivilegedUser) == 0) {
            if (kill(parent, 0) == 0)
                answer = signalNotRefused;
            else
                answer = processExists(parent) ? answeredAlive : answeredEnded;
        }
        _exit(answer);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), answeredAlive)
        << "1: counted as ended; 2: the signal was not refused; 3: could not become another user";
}
