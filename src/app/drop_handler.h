// What happens to files and folders dropped onto the window: a folder becomes a collection of the
// photo folder (linked in), or the photo folder itself; files are copied into the open collection.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What a drop needs of the program. Any member may be left empty: that step then does nothing.
struct DropContext
{
    std::string photoFolder;                                          // the photoFolder setting
    std::function<std::string()> collectionSource;                    // where dropped files go
    std::function<void()> openCollection;                             // lists and reloads
    std::function<void(const std::string& name)> openCollectionNamed; // switches collection
    std::function<void(const std::string& folder)> setPhotoRoot;      // makes a folder the photo folder
    std::function<void(const std::string& text, double seconds)> setStatus;
};

// Main thread only. The dropped items in the order they came; answers how many files were copied.
// A dropped folder whose name another folder of the photo folder already has is linked under the
// first free name ("Favourites 2") and that collection is opened.
int handleDrop(const std::vector<std::string>& paths, const DropContext& context);

// Any thread. The last path component after trailing "/" are trimmed ("/a/b/" gives "b"); the whole
// text when it has no "/".
std::string droppedName(const std::string& path);
