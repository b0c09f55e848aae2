// The checks a relative path or name from the network passes before it is joined to a folder:
// used by the sharing server on what a headset asks for and by the keep store on what a PC lists.
#pragma once

#include <string_view>

// Any thread. True when the path stays inside the folder it is joined to: not empty, not beginning
// with "/" or "\", no ":" and no control byte anywhere; split at every "/" and "\", no part is
// empty, ".." or hidden (beginning with "."); a part that is exactly "." is allowed.
bool isSafeRelativePath(std::string_view path);

// Any thread. True when a client can ask for the relative path again: it passes isSafeRelativePath
// and holds none of "?", "\", ":" (a TAB or line end is a control byte already).
bool isFetchableName(std::string_view path);
