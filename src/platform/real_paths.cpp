// Containment by the resolved paths of both the folder and the entry (realpath).
#include "platform/real_paths.h"

#include <cstdlib>

std::string resolvedPath(const std::string& path)
{
    char* text = realpath(path.c_str(), nullptr);
    if (text == nullptr) return {};
    std::string resolved = text;
    std::free(text);
    return resolved;
}

bool resolvesInsideResolved(const std::string& resolvedFolder, const std::string& path)
{
    if (resolvedFolder.empty()) return false;
    const std::string realPath = resolvedPath(path);
    if (realPath.empty()) return false;
    if (resolvedFolder == "/") return true;
    return realPath.size() > resolvedFolder.size() &&
           realPath.compare(0, resolvedFolder.size(), resolvedFolder) == 0 && realPath[resolvedFolder.size()] == '/';
}

bool resolvesInside(const std::string& folder, const std::string& path)
{
    return resolvesInsideResolved(resolvedPath(folder), path);
}
