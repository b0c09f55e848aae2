// Reading a regular file front to back for sending: opened without blocking (a pipe or device
// named like a picture must not hang the reader) and with a sequential-read hint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Any thread. An open descriptor (close-on-exec) and the file's size; -1 when the path cannot be
// opened or is not a regular file.
int openFileForSending(const std::string& path, int64_t& size);

// Any thread. Up to count bytes from the offset; 0 or less at the end or on failure.
long readFileAt(int file, char* buffer, std::size_t count, int64_t offset);

// Any thread.
void closeFile(int file);
