// Path checks for names that arrive over the network: anything that could climb out of a folder,
// cut a name short or hide a file is refused before a path is built from it.
#include "sharing/safe_paths.h"

#include "foundation/files.h"

bool isSafeRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find(':') != std::string_view::npos || holdsControlByte(path)) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty()) return false;
        // "." names the folder itself; any other leading dot is a hidden entry (".." included).
        if (part.front() == '.' && part != ".") return false;
        start = end + 1;
    }
    return true;
}

bool isFetchableName(std::string_view path)
{
    return isSafeRelativePath(path) && path.find_first_of("?\\") == std::string_view::npos;
}
