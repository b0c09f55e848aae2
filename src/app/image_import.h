// Image import: the name a new collection gets, the names a copied picture may take, the copy of a
// list of pictures into a collection folder, and the progress and result texts the user sees.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A copied picture whose name is taken gets " (2)" up to this number before its extension.
inline constexpr int32_t maxCopyNameNumber = 999;
// The copy's progress shows at most this often, each time for progressSeconds.
inline constexpr double copyProgressInterval = 0.5;
inline constexpr double copyProgressSeconds = 1.5;

// Any thread. A typed collection name made safe as a folder name: bytes below 32 and each of
// < > : " / \ | ? * become blanks (bytes from 128 up stay), blanks at both ends go, and leading dots
// go too (they would hide the folder). Empty when nothing is left or the name would read as a
// sharing PC's collection.
std::string cleanCollectionName(const std::string& typed);

// Any thread. name, or name + " 2", " 3", ... : the first that taken does not answer true for.
std::string uniqueCollectionName(const std::string& name,
                                 const std::function<bool(const std::string&)>& taken);

// Any thread. Where a copy of file may go inside folder, in the order to try: its own name, then
// "stem (2).ext" up to "stem (999).ext" (the extension from the name's last dot, kept with its dot).
std::vector<std::string> copyTargetNames(const std::string& folder, const std::string& file);

// Any thread. Copies each file into folder under the first free name of copyTargetNames, never
// replacing anything; done counts every file finished, failed those that could not be copied.
void copyImages(const std::vector<std::string>& files, const std::string& folder, std::atomic<int32_t>& done,
                std::atomic<int32_t>& failed);

// Any thread. "Copying images into Trip… 7 of 20".
std::string copyProgressText(const std::string& collection, int32_t done, int32_t total);
// Any thread. "Added 3 images to Trip", "Added 1 image to Trip", with " (2 couldn't be copied)".
std::string copyResultText(const std::string& collection, int32_t copied, int32_t failed);
