// Album ids, sizes, names and tab-separated lines for the keep store, and the tree removal that
// takes a kept collection off without ever stepping through a link.
#include "sharing/keep_routines.h"

#include <cstdio>
#include <limits>

#include "foundation/files.h"
#include "foundation/hash.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "platform/entry_removal.h"

std::string keptAlbumId(std::string_view pcFolder)
{
    return hashHex16(fnv1a64(toLowerAscii(pcFolder)));
}

std::string formatGigabytes(int64_t bytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1073741824.0);
    return text;
}

bool isSafeName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

bool tabLineAt(std::string_view text, std::size_t at, std::size_t& next, std::string_view& before,
               std::string_view& after)
{
    next = at;
    const std::string_view line = withoutFinalCr(nextLine(text, next));
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    before = line.substr(0, tab);
    after = line.substr(tab + 1);
    return true;
}

int64_t listedSize(std::string_view text)
{
    std::size_t end = 0;
    return static_cast<int64_t>(readCappedDigits(text, end, std::numeric_limits<int64_t>::max()));
}

int64_t addSizes(int64_t a, int64_t b)
{
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    return a > largest - b ? largest : a + b;
}

bool hasFileOfSize(const std::string& file, int64_t size)
{
    uint64_t localSize = 0;
    int64_t stamp = 0;
    return fileStat(file, localSize, stamp) && localSize == static_cast<uint64_t>(size);
}

void appendKeptLine(std::string& text, std::string_view path, std::string_view signature)
{
    text += path;
    text += '\t';
    text += signature;
    text += '\n';
}

bool removeTree(const std::string& folder)
{
    if (isSymbolicLink(folder)) return removeFileEntry(folder);
    for (const std::string& name : listFiles(folder))
        removeFileEntry(folder + "/" + name);
    // A link to a folder is listed among the subfolders; the call above removes it as a link.
    for (const std::string& name : listSubfolders(folder))
        removeTree(folder + "/" + name);
    return removeEmptyFolder(folder);
}
