// Which folders a headset may reach: the collections under the shared root and the album folders
// that the music collections' indexes list.
#pragma once

#include <string>
#include <unordered_map>

// Any thread. root + "/" + name for the subfolder named exactly name (case matters); empty when
// there is none or the name is empty.
std::string findCollectionFolder(const std::string& root, const std::string& name);

// Any thread. The album folders of every collection index's "audio" column under the root, keyed by
// their ASCII-lower-cased form, each with the index's own spelling. One cache for the process,
// rebuilt when the root differs or after 60 s; concurrent callers wait for one rebuild.
std::unordered_map<std::string, std::string> sharedAlbumFolders(const std::string& root);

// The album-folder cache is rebuilt after this many seconds.
inline constexpr double albumFoldersLifetimeSeconds = 60.0;
