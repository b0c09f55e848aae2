// The id of a process that has run and been reaped, for tests of what a killed process left behind:
// no process has that id until the kernel hands it out again, far later.
#pragma once

#include <string>

// Starts "true", waits for it and returns its id; 0 when it could not be started.
long endedProcessId();

// The hidden name a writer with process id pid gives its temporary file for target (a name, no
// folder): "." + target + ".tmp-" + pid + "-" + count + "-" + 8 hex digits.
std::string temporaryNameOf(const std::string& target, long pid, int count = 1);
