// unlink and rmdir behind names that say what they remove; lstat so a link is judged as itself.
// Nothing here follows a link.
#include "platform/entry_removal.h"

#include <sys/stat.h>
#include <unistd.h>

bool isSymbolicLink(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool removeFileEntry(const std::string& path)
{
    return !path.empty() && unlink(path.c_str()) == 0;
}

bool removeEmptyFolder(const std::string& path)
{
    return !path.empty() && rmdir(path.c_str()) == 0;
}
