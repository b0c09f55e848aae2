// Which changes in the photo folder make the open collection reload: pictures, a collection's
// index, folders made or removed; not settings, caches, notes or the collection marker.
#pragma once

#include <string>

#include "platform/folder_watch.h"

// Any thread. Relevant when the kernel lost changes, or the changed name's last part is a picture
// by its extension, is "_nuvra.csv" in any letter case, is empty or has no dot, or is an existing
// folder now (photoFolder joined with the relative path).
bool isRelevantFolderChange(const std::string& photoFolder, const FolderChange& change);
