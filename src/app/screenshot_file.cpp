// The screenshot folder, screenshot names and their no-replace saving through a temporary file.
// The temporary file is made first so two saves in one process never share it.
#include "app/screenshot_file.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/paths.h"
#include "platform/file_moves.h"

std::string screenshotFolder()
{
    return defaultPhotoFolder() + "/Pictures of Nuvra";
}

std::string screenshotName(const std::tm& local)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "nuvra-%04d%02d%02d-%02d%02d%02d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

std::string saveUnderFreeName(const std::string& folder, const std::string& name,
                              const std::function<bool(const std::string& path)>& write)
{
    const std::string first = folder + "/" + name;
    std::string tempPath;
    FILE* reserved = createTempFileBeside(first, tempPath);
    if (!reserved) return {};
    std::fclose(reserved);
    if (!write(tempPath)) {
        unlink(tempPath.c_str());
        return {};
    }
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int attempt = 1; attempt <= maxScreenshotNameTries; ++attempt) {
        const std::string candidate =
            attempt == 1 ? first : folder + "/" + stem + "-" + std::to_string(attempt) + extension;
        if (moveNoReplace(tempPath, candidate)) return candidate;
    }
    unlink(tempPath.c_str());
    return {};
}
