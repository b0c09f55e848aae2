// Which folders a headset may reach: the collections under the shared root and the album folders
// that the music collections' indexes list.
#pragma once

#include <string>

// Any thread. root + "/" + name for the subfolder named exactly name (case matters); empty when
// there is none or the name is empty.
std::string findCollectionFolder(const std::string& root, const std::string& name);

// Any thread. The album folder that some collection index's "audio" column under the root lists as
// the asked folder, compared with ASCII letters lower-cased, in the index's own spelling; empty when
// none does. The folders come from one cache for the process, rebuilt when the root differs or after
// 60 s; concurrent callers wait for one rebuild.
std::string findSharedAlbumFolder(const std::string& root, const std::string& asked);

// The album-folder cache is rebuilt after this many seconds.
inline constexpr double albumFoldersLifetimeSeconds = 60.0;
