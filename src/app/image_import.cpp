// The copy job's rules and texts, apart from the App so a test can run them on a temporary folder.
#include "app/image_import.h"

#include "app/drop_handler.h"
#include "foundation/text.h"
#include "platform/folder_links.h"
#include "scene/collection_list.h"

std::string cleanCollectionName(const std::string& typed)
{
    std::string name = typed;
    for (char& c : name) {
        if (isUnsafeNameByte(static_cast<unsigned char>(c))) c = ' ';
    }
    // Leading dots and the blanks between them go: what is left must not start with a dot.
    std::size_t start = 0;
    while (start < name.size() && (name[start] == '.' || name[start] == ' '))
        ++start;
    name = trim(name.substr(start));
    if (isPcCollectionName(name)) return {};
    return name;
}

std::string uniqueCollectionName(const std::string& name,
                                 const std::function<bool(const std::string&)>& taken)
{
    std::string candidate = name;
    for (int64_t n = 2; taken(candidate); ++n)
        candidate = name + " " + std::to_string(n);
    return candidate;
}

std::vector<std::string> copyTargetNames(const std::string& folder, const std::string& file)
{
    const std::string name = droppedName(file);
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::vector<std::string> targets;
    targets.reserve(maxCopyNameNumber);
    targets.push_back(folder + "/" + name);
    for (int32_t n = 2; n <= maxCopyNameNumber; ++n)
        targets.push_back(folder + "/" + stem + " (" + std::to_string(n) + ")" + extension);
    return targets;
}

void copyImages(const std::vector<std::string>& files, const std::string& folder, std::atomic<int32_t>& done,
                std::atomic<int32_t>& failed)
{
    for (const std::string& file : files) {
        if (copyFileUnderFreeName(file, copyTargetNames(folder, file)).empty()) failed.fetch_add(1);
        done.fetch_add(1);
    }
}

std::string copyProgressText(const std::string& collection, int32_t done, int32_t total)
{
    return "Copying images into " + collection + "\xE2\x80\xA6 " + std::to_string(done) + " of " +
           std::to_string(total);
}

std::string copyResultText(const std::string& collection, int32_t copied, int32_t failed)
{
    std::string text =
        "Added " + std::to_string(copied) + (copied == 1 ? " image to " : " images to ") + collection;
    if (failed != 0) text += " (" + std::to_string(failed) + " couldn't be copied)";
    return text;
}
