// Stand-ins for the C library's opendir, readdir and fstatat, which the linker puts before the
// library's own in every test program that uses this file: they pass each call on untouched, unless
// the calling thread has armed them. Tests use them to make a folder's reading break off, to make
// asking an entry's kind fail as on a dropped share, or to change a folder at the moment a scan has
// just listed it (between its listing and its next step, where no hook of the scanner reaches).
#pragma once

#include <functional>
#include <string>

// The calling thread's next reading of a folder breaks off with EIO once it has handed out that
// many entries ("." and ".." among them): readdir then ends with errno set, as on a failing disk.
void breakOffNextFolderReading(int entries);

// Once the calling thread's next reading of the folder (the path exactly as opendir is given it)
// has reached the folder's end, action runs, on that thread, before readdir reports the end.
void afterNextReadingOf(const std::string& folder, std::function<void()> action);

// The calling thread's next fstatat fails with that errno, as asking a link's target does when the
// share it leads to has dropped.
void failNextEntryKind(int error);
