// The running program's own executable, for starting it again.
// Read from the kernel's link for this process, never from argv[0] or the environment.
#pragma once

#include <string>

// Any thread. The absolute path of this process's executable; empty when it cannot be read.
std::string executablePath();
