// Thin POSIX layer for folders, entries and file stamps; every descriptor it opens is close-on-exec.
// It logs nothing and never throws; failures are plain false or empty results.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// Seconds from 1601-01-01 to 1970-01-01: stamps keep the 100-ns-since-1601 scale on every platform.
inline constexpr int64_t fileTimeEpochOffsetSeconds = 11644473600;

// Any thread. A modification time as 100-ns ticks since 1601-01-01 UTC.
int64_t fileTimeFromTimespec(const timespec& time);

// Any thread. Creates the folder and every missing parent; true when the folder exists afterwards.
bool makeDirectoryTree(const std::string& path);

// Any thread. Size and last-write stamp of a file or folder (links followed); false when it cannot
// be asked, the out-values then untouched. A folder reports size 0.
bool statPath(const std::string& path, uint64_t& size, int64_t& lastWrite);

struct DirectoryEntry
{
    std::string name; // the entry's name, no folder part
    bool isFolder;    // a folder, or a link that leads to one
    bool isFile;      // a regular file, or a link that leads to one; pipes, devices and sockets are neither
};

// Any thread. The entries of a folder in the file system's order, without "." and "..".
// False (and nothing listed) when the folder cannot be opened. When the reading breaks off before
// the end (an I/O error, a share dropped meanwhile), the entries hold what was read and brokenOff,
// when given, is set; it is cleared otherwise.
bool readDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries,
                   bool* brokenOff = nullptr);

// Any thread. fopen with the close-on-exec flag added to the C mode string ("rb", "wb", "ab", ...).
FILE* openFileCloseOnExec(const std::string& path, const char* mode);
