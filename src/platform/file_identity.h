// A file's or folder's identity on disk (device and inode), so walks over folder trees can tell a
// folder they have already entered from a link that leads back to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct FileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity& other) const = default;
};

struct FileIdentityHash
{
    std::size_t operator()(const FileIdentity& id) const { return std::hash<uint64_t>()(id.device * 0x9E3779B97F4A7C15ull ^ id.inode); }
};

// Any thread. The identity of what the path leads to (links followed); false when it cannot be asked.
bool fileIdentity(const std::string& path, FileIdentity& identity);
