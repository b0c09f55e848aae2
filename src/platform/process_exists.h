// Whether a process is still running, for telling a live writer's temporary files from those a
// killed one left behind.
#pragma once

// Any thread. A process with this id exists, ours included (one that belongs to another user
// counts too). False for an id no process can have (0, negative, beyond the kernel's range).
bool processExists(long pid);
