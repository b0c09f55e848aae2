// The user's standard folders on this platform: local application data, pictures, roaming settings.
// Read from the XDG environment and user-dirs.dirs; nothing here keeps state.
#pragma once

#include <string>

enum class KnownFolderId
{
    localAppData,   // $XDG_DATA_HOME, else ~/.local/share
    pictures,       // XDG_PICTURES_DIR from user-dirs.dirs, else from the environment, else ~/Pictures
    roamingAppData, // $XDG_CONFIG_HOME, else ~/.config
};

// Any thread. The folder's absolute path without a trailing '/', created (with its parents) when
// missing; empty when it cannot be had (no usable HOME and no absolute XDG value).
std::string knownFolderPath(KnownFolderId id);
