// Dropped folders are linked into the photo folder with a symbolic link (or, when no link can be
// made, become the photo folder); dropped files are copied, never over an existing file.
#include "app/drop_handler.h"

#include "app/image_import.h"
#include "foundation/files.h"
#include "foundation/text.h"
#include "platform/folder_links.h"

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void status(const DropContext& context, const std::string& text, double seconds)
{
    if (context.setStatus) context.setStatus(text, seconds);
}

// The collection name for a dropped folder: its own name, or when another folder already has it
// the first free "name 2", "name 3", ... as new collections are named. A name that already leads
// to the dropped folder (it was dropped before) is used again.
std::string linkNameFor(const std::string& folder, const std::string& photoFolder)
{
    return uniqueCollectionName(droppedName(folder), [&](const std::string& candidate) {
        const std::string path = photoFolder + "/" + candidate;
        return pathExists(path) && !samePlace(folder, path);
    });
}

void dropFolder(const std::string& folder, const DropContext& context)
{
    const std::string photoFolder = withoutTrailingSlashes(context.photoFolder);
    if (toLowerAscii(folder) == toLowerAscii(photoFolder) || samePlace(folder, photoFolder)) return;
    makeDirectories(photoFolder);
    const std::string name = linkNameFor(folder, photoFolder);
    const std::string link = photoFolder + "/" + name;
    if (!pathExists(link)) makeFolderLink(folder, link);
    if (pathExists(link)) {
        if (context.openCollection) context.openCollection();
        if (context.openCollectionNamed) context.openCollectionNamed(name);
        return;
    }
    if (context.setPhotoRoot) context.setPhotoRoot(folder);
    status(context, "Using photos from " + folder, 4.0);
}

} // namespace

std::string droppedName(const std::string& path)
{
    const std::string trimmed = withoutTrailingSlashes(path);
    const size_t slash = trimmed.find_last_of('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

int handleDrop(const std::vector<std::string>& paths, const DropContext& context)
{
    int copied = 0;
    std::string collectionFolder;
    for (const std::string& item : paths) {
        const std::string path = withoutTrailingSlashes(item);
        if (isFolder(path)) {
            dropFolder(path, context);
            continue;
        }
        collectionFolder = context.collectionSource ? context.collectionSource() : std::string();
        // A shared collection is an address, not a folder: nothing can be copied into it.
        if (collectionFolder.empty() || collectionFolder.rfind("http://", 0) == 0) continue;
        makeDirectories(collectionFolder);
        if (copyFileNoReplace(path, collectionFolder + "/" + droppedName(path))) ++copied;
    }
    if (copied > 0) {
        status(context,
               "Added " + formatCount(copied) + " photo" + (copied == 1 ? "" : "s") + " to " +
                   collectionFolder,
               4.0);
        if (context.openCollection) context.openCollection();
    }
    return copied;
}
