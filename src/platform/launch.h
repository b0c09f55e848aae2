// Starts other programs with an argument vector (never through a shell) without waiting for them.
// Finished children are reaped on later launches, so none stays a zombie for long.
#pragma once

#include <string>
#include <vector>

// Any thread. Starts arguments[0], looked up on PATH, with the whole vector as its arguments.
// Only the standard streams are inherited. False when the program could not be started.
bool launchProgram(const std::vector<std::string>& arguments);

// Any thread. Waits for every program launchProgram started that has not been reaped yet.
void waitForLaunchedPrograms();
