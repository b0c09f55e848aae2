// The album scanner's placeholder: the interface the Scene polls, with no scan behind it yet.
#include "music/album_scanner.h"

AlbumScanner::AlbumScanner() = default;

AlbumScanner::~AlbumScanner()
{
    // No thread has been started, so there is nothing to wake or join.
    stop = true;
}

bool AlbumScanner::start(const std::string&)
{
    return false;
}

void AlbumScanner::requestStop()
{
    stop = true;
}

ScanStatus AlbumScanner::status() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return scanStatus;
}
