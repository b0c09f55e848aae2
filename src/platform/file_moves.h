// Moves that never clobber, whole-file writes a crash cannot leave half done, and the removal of a
// killed writer's leftovers. Temporary files live beside their targets, so renames stay on one volume.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Any thread. Moves a file onto a name that must not exist yet; false (nothing moved) when the
// target exists or the move fails. Atomic where the kernel offers it, else link then unlink.
bool moveNoReplace(const std::string& from, const std::string& to);

// Any thread. Moves a file onto its target, replacing a file of that name in one step.
bool replaceFile(const std::string& from, const std::string& to);

// Any thread. Creates a new, uniquely named temporary file in the target's folder and opens it
// for writing ("wb"); tempPath receives its name. Null when it cannot be made. Several writers of
// one target each get their own file.
FILE* createTempFileBeside(const std::string& target, std::string& tempPath);

// Any thread. Writes the bytes to a temporary file beside the path, flushes them to disk and
// renames it onto the path: readers see the old file or the whole new one, never a part.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// Any thread. As writeFileAtomically, but the file must not exist yet: false, with nothing written,
// when a file of that name is already there.
bool writeNewFileAtomically(const std::string& path, std::string_view bytes);

// Any thread. Whether a name (no folder part) is one that createTempFileBeside gives: "." + the
// target's name + ".tmp-" + the writer's process id + "-" + a count + "-" + 8 hex digits. pid
// receives the writer's process id when it is.
bool isTemporaryFileName(std::string_view name, long& pid);

// Any thread. Removes the temporary files of folder (not of its subfolders) whose writer no longer
// runs: what a kill or a power cut left half written. Files of a live process, ours included, stay,
// as do links and anything else that only looks like one. Returns how many it removed.
int removeDeadTemporaries(const std::string& folder);
