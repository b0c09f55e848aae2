// Tests of the liveness test behind the sweep of leftover temporaries: a process of another user
// that the null signal may not reach is still a running process.
#include "platform/process_exists.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "support/full_run.h"
#include "support/unprivileged_child.h"

namespace {

// What the child reports through its exit status.
enum ChildAnswer : int
{
    answeredAlive = 0,
    answeredEnded = 1,
    signalNotRefused = 2, // the null signal reached the parent, so the test shows nothing
};

} // namespace

TEST(ProcessExists, AnotherUsersProcessThatRefusesTheSignalCountsAsRunning)
{
    if (geteuid() != 0) NUVRA_SKIP_UNLESS_FULL_RUN("only root can become another user to ask about its own processes");
    const pid_t parent = getpid();
    // The child runs as "nobody", with no rights over this root process.
    const int answer = runWithoutRootRights([parent] {
        if (kill(parent, 0) == 0) return int(signalNotRefused);
        return int(processExists(parent) ? answeredAlive : answeredEnded);
    });
    EXPECT_EQ(answer, answeredAlive)
        << "-1: could not become another user; 1: counted as ended; 2: the signal was not refused";
}
