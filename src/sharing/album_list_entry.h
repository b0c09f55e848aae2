// AlbumListEntry: one row of the album list the panel shows for a music collection.
// Filled by Scene::albumList from the collection index; the keep store takes the same rows.
#pragma once

#include <string>

struct AlbumListEntry
{
    std::string folder; // the album's "audio" value: the folder that holds its tracks
    std::string label;  // artist, " — " and title, or the title alone when there is no artist
};
