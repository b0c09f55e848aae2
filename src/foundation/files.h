// The program's layer over the file system: folders, stamps, listings, the picture search and
// whole-file writes, all on UTF-8 paths. Nothing here logs; failures give false, null or empty.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// Picture extensions, lower case with their dot, in the order they are tried.
inline constexpr std::array<std::string_view, 13> imageExtensions = {
    ".jpg", ".jpeg", ".jpe", ".png", ".bmp", ".gif", ".tif", ".tiff", ".webp", ".heic", ".heif", ".avif", ".jxr"};

// The picture search enters folders down to this many levels below its start (which is level 0).
inline constexpr int maxImageSearchDepth = 12;
// Folder links can make the tree below a folder explode (several links back to a parent); once the
// search has found this many pictures, or entered this many folders, it enters no further folder.
inline constexpr std::size_t imageSearchPictureBudget = 65536;
inline constexpr std::size_t imageSearchFolderBudget = 65536;

// Any thread. Creates the folder and every missing parent; failures, a relative path among them,
// are silent (callers test for the folder afterwards or let the following file operation fail).
void makeDirectories(const std::string& path);

// Any thread. Size in bytes and last-write time (100-ns ticks since 1601-01-01 UTC) of a file or
// folder; false when the path does not exist or cannot be asked, the out-values then untouched and
// trouble, when given, telling why.
bool fileStat(const std::string& path, uint64_t& size, int64_t& lastWrite, ReadTrouble* trouble = nullptr);

// Any thread. Names of the regular files of a folder (links to them included; pipes, devices and
// sockets left out), hidden ones included, in the file system's order. A name is bytes: one that is
// not valid UTF-8 is listed as it is (only text shown or written out is cleaned). Names holding a
// control byte (below 0x20, or 0x7F) are left out everywhere in these listings, since they would
// break the program's line-based files; when leftOut is given, the number left out is added to it.
std::vector<std::string> listFiles(const std::string& folder, std::size_t* leftOut = nullptr);

// Any thread. Names of the visible subfolders (links to folders included), in the file system's order.
std::vector<std::string> listSubfolders(const std::string& folder, std::size_t* leftOut = nullptr);

// The files and the visible subfolders of one folder, each as listFiles and listSubfolders name them.
struct FolderListing
{
    std::vector<std::string> files;
    std::vector<std::string> subfolders;
    ReadTrouble trouble = ReadTrouble::none; // why the folder could not be listed; none when it was
};

// Any thread. Both listings from one reading of the folder, for a caller that must tell an empty
// folder from one it cannot read: false when the folder cannot be opened (gone, no permission, no
// folder) or its reading broke off, and then nothing is listed and the listing's trouble tells why
// (a reading that broke off is unavailable).
bool listFolder(const std::string& folder, FolderListing& listing, std::size_t* leftOut = nullptr);

// Any thread. Full paths (folder + "/" + relative path, the folder exactly as given) of every visible
// picture below the folder down to maxImageSearchDepth levels, depth first in the file system's order.
// leftOut counts the visible files and folders passed over for a control byte in their name.
std::vector<std::string> listImagesRecursive(const std::string& folder, std::size_t* leftOut = nullptr);

// Any thread. Whether a name holds a control byte (below 0x20, or 0x7F), which no listing passes on.
bool holdsControlByte(std::string_view name);

// Any thread. The name (the text after the last '/') begins with "._": the companion a Mac writes
// beside a file on a drive that cannot hold its metadata ("._01.mp3", "._IMG_1.jpg"). It holds no
// picture or sound, so no media listing takes it, whatever its extension; it is left on disk.
bool isMacCompanionFile(std::string_view path);

// Any thread. By name alone: the text from the last '.' of the whole text, ASCII-folded, is one of
// imageExtensions, and the name is no isMacCompanionFile.
bool hasImageExtension(std::u16string_view path);
bool isImageFile(std::string_view path);

// Any thread. The C library's open of a UTF-8 path with a C mode ("rb", "wb", "ab", ...), close-on-exec.
// Null when it fails, trouble (when given) then telling why; the caller closes the file.
FILE* openFileUtf8(const std::string& path, const char* mode, ReadTrouble* trouble = nullptr);

// Any thread. Writes the bytes to the path in place ("wb": created or emptied); true only when it
// opened, every byte was written and the close succeeded. A failure can leave a partial file: where
// that matters use writeFileAtomically (platform/file_moves.h).
bool writeWholeFile(const std::string& path, std::string_view bytes);
