// The fixed places where the program keeps its own files: log, cache, photos, index, settings.
// Pure path builders: they keep no state and create nothing but the known folders themselves.
#pragma once

#include <string>

#include "platform/known_folders.h"

// The three known folders the program uses, by the names its callers know them by.
inline constexpr KnownFolderId FOLDERID_LocalAppData = KnownFolderId::localAppData;
inline constexpr KnownFolderId FOLDERID_Pictures = KnownFolderId::pictures;
inline constexpr KnownFolderId FOLDERID_RoamingAppData = KnownFolderId::roamingAppData;

// Any thread. The known folder's path (UTF-16) without a trailing separator; the folder is created
// when missing. Empty when it cannot be had.
std::u16string knownFolder(KnownFolderId id);

// Any thread. Each is the known folder followed by a fixed suffix; when the known folder cannot be
// had the result is the bare suffix ("/Nuvra/Cache"). Nothing below the known folder is created.
std::string cacheDir();           // local app data + "/Nuvra/Cache"
std::string defaultPhotoFolder(); // pictures + "/Nuvra"
std::string indexDir();           // pictures + "/Nuvra/_index"
std::string settingsPath();       // roaming app data + "/Nuvra/settings.ini"
std::string logFolder();          // local app data + "/Nuvra"
std::string logFilePath();        // logFolder() + "/nuvra.log"
