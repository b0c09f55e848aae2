// open with O_NONBLOCK (which regular files ignore), an fstat check for a regular file, and
// posix_fadvise for the read-ahead; reads by offset so no file position is shared.
#include "platform/sequential_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openFileForSending(const std::string& path, int64_t& size)
{
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) return -1;
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        return -1;
    }
    size = static_cast<int64_t>(info.st_size);
    posix_fadvise(file, 0, 0, POSIX_FADV_SEQUENTIAL);
    return file;
}

long readFileAt(int file, char* buffer, std::size_t count, int64_t offset)
{
    return static_cast<long>(pread(file, buffer, count, static_cast<off_t>(offset)));
}

void closeFile(int file)
{
    if (file >= 0) close(file);
}
