// Giving back a picture that an earlier scan stored in a collection folder but whose index row was
// lost (a lost index, a kill before the index write), so a rescan uses it again instead of a copy.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// A scanner's record of the names in its collection folder, ASCII-lower-cased, every set guarded by
// the one mutex.
struct PictureNames
{
    std::mutex& mutex;
    const std::unordered_set<std::string>& taken;   // the folder's files, the rows' and this scan's names
    const std::unordered_set<std::string>& indexed; // the names the index's rows hold
    std::unordered_set<std::string>& given;         // the names this scan gave to an album or film
};

// Any thread. The first of the candidate file names that is taken, held by no row, given to nothing
// in this scan and whose file in the folder holds exactly the bytes: recorded as given and stored in
// name. False when there is none. The mutex is held only to look at the sets, never while a file is
// read; a name another thread gives away meanwhile is passed over.
bool claimStoredPicture(const PictureNames& names, const std::string& folder,
                        const std::vector<std::string>& candidates, std::string_view bytes, std::string& name);
