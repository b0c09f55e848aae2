// The program's fixed places: each a known folder followed by a fixed suffix.
// With the known folder missing the bare suffix remains, as callers expect of these builders.
#include "foundation/paths.h"

#include "foundation/text.h"

std::u16string knownFolder(KnownFolderId id)
{
    return toWide(knownFolderPath(id));
}

// The bytes of the folder are kept as they are: a home folder that is not valid UTF-8 still works.
std::string cacheDir()
{
    return knownFolderPath(FOLDERID_LocalAppData) + "/Nuvra/Cache";
}

std::string defaultPhotoFolder()
{
    return knownFolderPath(FOLDERID_Pictures) + "/Nuvra";
}

std::string indexDir()
{
    return knownFolderPath(FOLDERID_Pictures) + "/Nuvra/_index";
}

std::string settingsPath()
{
    return knownFolderPath(FOLDERID_RoamingAppData) + "/Nuvra/settings.ini";
}

std::string logFolder()
{
    return knownFolderPath(FOLDERID_LocalAppData) + "/Nuvra";
}

std::string logFilePath()
{
    return logFolder() + "/nuvra.log";
}
