// File identities from stat: the device and inode numbers of what a path leads to.
#include "platform/file_identity.h"

#include <sys/stat.h>

bool fileIdentity(const std::string& path, FileIdentity& identity)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) return false;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    return true;
}
