// executablePath through /proc/self/exe: the path the kernel started, whatever the working folder.
// A path longer than the buffer is treated as unreadable rather than cut.
#include "platform/executable_path.h"

#include <unistd.h>

#include <array>

std::string executablePath()
{
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<size_t>(length));
}
