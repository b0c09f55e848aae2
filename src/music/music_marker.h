// Reading and writing the marker file "_nuvra.ini" that makes a collection folder a music collection.
// Unlike the movie reader, this one matches keys exactly and skips no byte-order mark.
#pragma once

#include <string>

// Any thread. The albums' source folder named by the collection's marker when its last "kind" line
// says "music" (in any case); empty otherwise, for a missing or over-large marker and for an empty
// argument. Keys are matched exactly and no byte-order mark is skipped.
std::string readMusicSource(const std::string& collectionFolder);

// Any thread. Writes "kind=music\r\nsource=<source>\r\n" as the collection's whole "_nuvra.ini".
bool writeMusicIni(const std::string& collectionFolder, const std::string& source);
