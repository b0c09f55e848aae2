// Known folders from the XDG base-directory variables and the user-dirs.dirs file, with the usual
// defaults under the home folder. Relative XDG values are ignored, as the XDG rules require.
#include "platform/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"

namespace {

// How much of user-dirs.dirs is read; the file holds a handful of short assignments.
constexpr std::size_t maxUserDirsFile = 64 * 1024;

std::string absoluteEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

std::string homeFolder()
{
    std::string home = absoluteEnvironment("HOME");
    if (!home.empty()) return home;
    // No HOME in the environment: ask the password database, as the shell would.
    std::vector<char> buffer(16384);
    passwd record{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string baseFolder(const char* variable, const char* defaultBelowHome)
{
    std::string value = absoluteEnvironment(variable);
    if (!value.empty()) return value;
    std::string home = homeFolder();
    if (home.empty()) return {};
    return withoutTrailingSlashes(home) + defaultBelowHome;
}

// One XDG_PICTURES_DIR="..." line: "$HOME/x", "$HOME" or an absolute path, with backslash escapes.
std::string picturesFromLine(const std::string& line, const std::string& home)
{
    std::size_t pos = line.find_first_not_of(" \t");
    static const std::string key = "XDG_PICTURES_DIR=";
    if (pos == std::string::npos || line.compare(pos, key.size(), key) != 0) return {};
    pos += key.size();
    if (pos >= line.size() || line[pos] != '"') return {};
    std::string value;
    bool closed = false;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '\\' && pos + 1 < line.size()) {
            value += line[++pos];
        } else if (c == '"') {
            closed = true;
            break;
        } else {
            value += c;
        }
    }
    if (!closed) return {};
    if (value == "$HOME") return home;
    if (value.compare(0, 6, "$HOME/") == 0) {
        if (home.empty()) return {};
        return withoutTrailingSlashes(home) + value.substr(5);
    }
    if (!value.empty() && value[0] == '/') return value;
    return {};
}

std::string picturesFolder()
{
    std::string home = homeFolder();
    std::string config = baseFolder("XDG_CONFIG_HOME", "/.config");
    std::string chosen;
    if (!config.empty()) {
        std::string text;
        if (FILE* file = openFileCloseOnExec(config + "/user-dirs.dirs", "rb")) {
            char buffer[4096];
            std::size_t count;
            while (text.size() < maxUserDirsFile && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                text.append(buffer, count);
            }
            std::fclose(file);
        }
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            // Like the shell that usually reads this file, a later assignment wins.
            std::string candidate = picturesFromLine(text.substr(start, end - start), home);
            if (!candidate.empty()) chosen = candidate;
            start = end + 1;
        }
    }
    if (!chosen.empty()) return chosen;
    // Without an assignment in the file, the variable itself counts, as for the xdg-user-dir tool.
    std::string fromEnvironment = absoluteEnvironment("XDG_PICTURES_DIR");
    if (!fromEnvironment.empty()) return fromEnvironment;
    if (home.empty()) return {};
    return withoutTrailingSlashes(home) + "/Pictures";
}

} // namespace

std::string knownFolderPath(KnownFolderId id)
{
    std::string path;
    switch (id) {
    case KnownFolderId::localAppData:
        path = baseFolder("XDG_DATA_HOME", "/.local/share");
        break;
    case KnownFolderId::pictures:
        path = picturesFolder();
        break;
    case KnownFolderId::roamingAppData:
        path = baseFolder("XDG_CONFIG_HOME", "/.config");
        break;
    }
    path = withoutTrailingSlashes(path);
    if (path.empty()) return {};
    // Like the system's own known folders, the folder is made when missing; one that cannot be
    // made cannot be had.
    if (!makeDirectoryTree(path)) return {};
    return path;
}
