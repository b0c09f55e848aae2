// Where a path really leads once every link on the way is followed.
#pragma once

#include <string>

// Any thread. True when the path exists and, all links followed, lies inside the folder (also with
// its links followed): a link in a shared folder that leads elsewhere is not inside it.
bool resolvesInside(const std::string& folder, const std::string& path);

// Any thread. The path with every link on the way followed; empty when it does not exist.
std::string resolvedPath(const std::string& path);

// Any thread. As resolvesInside for a folder already resolved by resolvedPath (empty: never inside),
// so a listing resolves its folder once rather than once per entry.
bool resolvesInsideResolved(const std::string& resolvedFolder, const std::string& path);
