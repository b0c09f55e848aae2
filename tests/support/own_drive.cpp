// A user namespace gives an ordinary user the right to mount inside a mount namespace of its own;
// the mapping keeps the user's own ids, so the files it makes are its own as on a real drive.
#include "support/own_drive.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>

#include "support/unprivileged_child.h"

namespace {

bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && written;
}

std::string sizeOption(int kib)
{
    return "size=" + std::to_string(kib) + "k";
}

bool enterOwnNamespaces()
{
    const uid_t user = getuid();
    const gid_t group = getgid();
    // Dropping root's rights left the process's own /proc files to root; the maps are written there.
    if (prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) != 0) return false;
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const std::string userMap = std::to_string(user) + " " + std::to_string(user) + " 1";
    const std::string groupMap = std::to_string(group) + " " + std::to_string(group) + " 1";
    return writeProcFile("/proc/self/uid_map", userMap) && writeProcFile("/proc/self/setgroups", "deny") &&
           writeProcFile("/proc/self/gid_map", groupMap);
}

} // namespace

int runWithOwnDrive(const std::string& folder, int kib, const std::function<int()>& body)
{
    return runWithoutRootRights([&] {
        if (!enterOwnNamespaces()) {
            std::perror("own drive: namespaces");
            return 255;
        }
        if (mount("nuvra-test-drive", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, sizeOption(kib).c_str()) != 0) {
            std::perror("own drive: mount");
            return 255;
        }
        return body();
    });
}

bool resizeOwnDrive(const std::string& folder, int kib)
{
    return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, sizeOption(kib).c_str()) == 0;
}

bool setOwnDriveReadOnly(const std::string& folder, bool readOnly)
{
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
}
