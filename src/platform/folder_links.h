// What dropped files and folders need of the file system: whether a name is taken, whether two
// paths are one folder, a link to a folder, and a copy that never replaces an existing file.
#pragma once

#include <string>
#include <vector>

// Any thread. Something (a file, a folder, a link, even a dangling one) has this name.
bool pathExists(const std::string& path);
// Any thread. The path names a folder (following links).
bool isFolder(const std::string& path);
// Any thread. The path names a regular file (following links); pipes, devices and folders are not.
bool isRegularFile(const std::string& path);
// Any thread. Both paths exist and are the same file or folder.
bool samePlace(const std::string& a, const std::string& b);
// Any thread. Makes a symbolic link at link pointing at target; false when it could not be made
// (the name is taken, no access).
bool makeFolderLink(const std::string& target, const std::string& link);
// Any thread. Copies a plain file onto target through a temporary file beside it; false (and no
// file left behind) when the source is not a regular file or cannot be read, the copy fails or
// target already exists. A named pipe is refused without waiting for a writer. The copy keeps the
// source's last-write time and read permissions, and its owner may write it.
bool copyFileNoReplace(const std::string& source, const std::string& target);
// Any thread. Copies a plain file onto the first of targets (all in one folder) that nothing holds,
// never replacing anything: a name taken while the copy was made moves it on to the next one. The
// name it got, or empty when the source could not be copied or every name is taken.
std::string copyFileUnderFreeName(const std::string& source, const std::vector<std::string>& targets);
