// MemoryFile: a fuzz input as an open FILE* that lives in memory only (a memfd), for the readers that
// seek and stat an open file. Nothing touches the disk, so a harness runs at memory speed.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

class MemoryFile
{
  public:
    MemoryFile(const uint8_t* data, std::size_t size)
    {
        const int descriptor = memfd_create("nuvra-fuzz", MFD_CLOEXEC);
        if (descriptor < 0) return;
        std::size_t written = 0;
        while (written < size) {
            const ssize_t count = write(descriptor, data + written, size - written);
            if (count <= 0) break;
            written += static_cast<std::size_t>(count);
        }
        file = fdopen(descriptor, "rb");
        if (file == nullptr) close(descriptor);
    }
    ~MemoryFile()
    {
        if (file != nullptr) std::fclose(file);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    FILE* get() const { return file; } // null when the memfd could not be made

  private:
    FILE* file = nullptr;
};
