// The film scanner's placeholder: the interface the Scene polls, with no scan behind it yet.
#include "movies/film_scanner.h"

FilmScanner::FilmScanner() = default;

FilmScanner::~FilmScanner()
{
    // No thread has been started, so there is nothing to wake or join.
    stop = true;
}

bool FilmScanner::start(const std::string&)
{
    return false;
}

void FilmScanner::requestStop()
{
    stop = true;
}

ScanStatus FilmScanner::status() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return scanStatus;
}
