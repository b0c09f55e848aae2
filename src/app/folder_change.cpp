// The reload rule for one reported change; a name without a dot may be a folder that is gone
// already, so it counts without looking.
#include "app/folder_change.h"

#include "app/drop_handler.h"
#include "foundation/files.h"
#include "foundation/text.h"
#include "platform/folder_links.h"

bool isRelevantFolderChange(const std::string& photoFolder, const FolderChange& change)
{
    if (change.overflow) return true;
    const std::string name = droppedName(change.relativePath);
    if (isImageFile(name) || toLowerAscii(name) == "_nuvra.csv") return true;
    if (name.empty() || name.find('.') == std::string::npos) return true;
    return isFolder(photoFolder + "/" + change.relativePath);
}
