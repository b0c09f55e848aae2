// Free space through statvfs: the blocks available to unprivileged users times the fragment size,
// with the product capped rather than wrapped on a huge volume.
#include "platform/free_space.h"

#include <sys/statvfs.h>

#include <limits>

bool volumeFreeBytes(const std::string& folder, int64_t& bytes)
{
    struct statvfs volume
    {
    };
    if (folder.empty() || statvfs(folder.c_str(), &volume) != 0) return false;
    constexpr uint64_t largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t blocks = volume.f_bavail;
    const uint64_t blockBytes = volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize;
    bytes = blockBytes != 0 && blocks > largest / blockBytes ? std::numeric_limits<int64_t>::max()
                                                             : static_cast<int64_t>(blocks * blockBytes);
    return true;
}
