// Where a path really leads once every link on the way is followed.
#pragma once

#include <string>

// Any thread. True when the path exists and, all links followed, lies inside the folder (also with
// its links followed): a link in a shared folder that leads elsewhere is not inside it.
bool resolvesInside(const std::string& folder, const std::string& path);
