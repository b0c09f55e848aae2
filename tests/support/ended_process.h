// The id of a process that has run and been reaped, for tests of what a killed process left behind:
// no process has that id until the kernel hands it out again, far later.
#pragma once

// Starts "true", waits for it and returns its id; 0 when it could not be started.
long endedProcessId();
