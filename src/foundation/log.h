// The program's one log: printf-style lines with the local time, callable from any thread.
// The first line of a run empties the file; when the file cannot be opened logging stays off.
#pragma once

// Any thread. Formats are fixed strings; outside text only ever comes in as an argument.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
