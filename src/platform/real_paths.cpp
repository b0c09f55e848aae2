// Containment by the resolved paths of both the folder and the entry (realpath).
#include "platform/real_paths.h"

#include <climits>
#include <cstdlib>

namespace {

bool resolve(const std::string& path, std::string& resolved)
{
    char* text = realpath(path.c_str(), nullptr);
    if (text == nullptr) return false;
    resolved = text;
    std::free(text);
    return true;
}

} // namespace

bool resolvesInside(const std::string& folder, const std::string& path)
{
    std::string realFolder, realPath;
    if (!resolve(folder, realFolder) || !resolve(path, realPath)) return false;
    if (realFolder == "/") return true;
    return realPath.size() > realFolder.size() && realPath.compare(0, realFolder.size(), realFolder) == 0 &&
           realPath[realFolder.size()] == '/';
}
