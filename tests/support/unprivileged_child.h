// Running part of a test as a user that file permissions hold back, for tests of files and folders
// that cannot be read: root's rights pass over every permission, so a test run as root gives that
// part to a child process running as the user "nobody".
#pragma once

#include <functional>
#include <string>

// Makes the folder and everything below it readable, writable and enterable by every user, so the
// child can work in a test's temporary folder. False when a permission could not be set.
bool openToEveryone(const std::string& folder);

// Makes the unprivileged user the owner of the file or folder, so a body run as that user can change
// its permissions itself; nothing to do when the test does not run as root. False when that failed.
bool giveToUnprivilegedUser(const std::string& path);

// Runs body in a forked child process, as "nobody" when the test runs as root and as the test's own
// user otherwise, and returns body's result, which the child exits with; -1 when the child could not
// be started or become "nobody", or did not end by exiting. A child still running after five minutes
// is killed, and the test fails. Call it while the test runs no thread of its own: the child starts
// from a copy of the calling thread alone.
int runWithoutRootRights(const std::function<int()>& body);

// In a body, as its result: 1 when the test has met a failure (the child's expectations print their
// own messages as they fail), else 0.
int childTestResult();
