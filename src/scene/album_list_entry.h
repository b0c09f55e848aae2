// AlbumListEntry: one row of the album list the panel shows for a music collection.
// Defined beside the keep store, which lies below the Scene and takes the same rows.
#pragma once

#include "sharing/album_list_entry.h"
