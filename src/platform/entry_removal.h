// Removing entries from folder trees without ever following a link: a link is removed as a link, so
// a walk that deletes a tree never reaches what a link points at.
#pragma once

#include <string>

// Any thread. The path itself is a symbolic link (dangling or not); its target is not looked at.
bool isSymbolicLink(const std::string& path);
// Any thread. Removes a file or a link (never a folder); true when the name is gone.
bool removeFileEntry(const std::string& path);
// Any thread. Removes an empty folder; false when it holds anything or cannot be removed.
bool removeEmptyFolder(const std::string& path);
