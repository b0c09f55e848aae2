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

// Why a folder or file could not be read. A missing permission cannot change by itself; anything
// else can: gone since it was listed, no device, an I/O error, a dropped or stale network share.
enum class ReadTrouble
{
    none,
    notAllowed,
    unavailable
};

// Any thread. The trouble an errno value left by a failed open, stat or read stands for: never
// none, since the call failed.
ReadTrouble readTroubleFromErrno(int error);

// Any thread. Size and last-write stamp of a file or folder (links followed); false when it cannot
// be asked, the out-values then untouched and trouble, when given, telling why.
// A folder reports size 0.
bool statPath(const std::string& path, uint64_t& size, int64_t& lastWrite, ReadTrouble* trouble = nullptr);

struct DirectoryEntry
{
    std::string name; // the entry's name, no folder part
    bool isFolder;    // a folder, or a link that leads to one
    bool isFile;      // a regular file, or a link that leads to one; pipes, devices and sockets are neither
};

// Any thread. Whether an entry whose kind (folder, file) could not be asked, with this errno, makes
// a folder's reading count as broken off. Not when the entry is simply not there (a broken link:
// ENOENT, ENOTDIR, ELOOP) or the user may not ask (readTroubleFromErrno gives notAllowed): such an
// entry is neither folder nor file. Anything else (an I/O error, a stale or dropped share) may be a
// folder that cannot be told now.
bool entryKindLossBreaksReading(int error);

// Any thread. The entries of a folder in the file system's order, without "." and "..".
// False (and nothing listed) when the folder cannot be opened, trouble (when given) telling why.
// When the reading breaks off before the end (an I/O error, a share dropped meanwhile), or an
// entry's kind could not be asked (entryKindLossBreaksReading), the entries hold what was read and
// trouble is unavailable; it is none after a whole reading.
bool readDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries,
                   ReadTrouble* trouble = nullptr);

// Any thread. fopen with the close-on-exec flag added to the C mode string ("rb", "wb", "ab", ...).
// Null when it fails, trouble (when given) then telling why.
FILE* openFileCloseOnExec(const std::string& path, const char* mode, ReadTrouble* trouble = nullptr);
