// A small drive of a test's own, for what a full or read-only drive does to the program's writes:
// a tmpfs mounted on a folder inside a mount namespace made for a forked child, so the drive, and
// all that lies on it, ends with the child and never reaches the machine's own mounts.
#pragma once

#include <functional>
#include <string>

// Runs body in a forked child, as the user file permissions hold back (runWithoutRootRights), with
// a drive of kib KiB mounted on folder (an existing folder that everyone may enter; what it held is
// hidden while the drive is there). The child's result is body's; -1 when the child or the drive
// could not be made. Call it while the test runs no thread of its own.
int runWithOwnDrive(const std::string& folder, int kib, const std::function<int()>& body);

// In body: the drive on folder gets a new size; false when it could not be changed.
bool resizeOwnDrive(const std::string& folder, int kib);

// In body: the drive on folder becomes read-only, or writable again; false when it could not.
bool setOwnDriveReadOnly(const std::string& folder, bool readOnly);
