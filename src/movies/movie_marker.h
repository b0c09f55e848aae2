// Reading and writing the marker file "_nuvra.ini" that makes a collection folder a movie collection.
// Unlike the music reader, this one skips a byte-order mark and folds the keys' case.
#pragma once

#include <string>

// Any thread. The films' source folder named by the collection's marker once any "kind" line says
// "movies" (in any case); empty otherwise, for a missing or over-large marker and an empty argument.
std::string readMovieSource(const std::string& collectionFolder);

// Any thread. Writes "kind=movies\r\nsource=<source>\r\n" as the collection's whole "_nuvra.ini".
bool writeMovieIni(const std::string& collectionFolder, const std::string& source);
