// Fixtures for the film scanner tests: ffmpeg run with an argument vector, and collection folders
// and title cards read back.
#include "movies/film_scan_support.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>

#include "platform/launch.h"
#include "support/temp_folder.h"

bool makeTinyFilm(const std::string& path)
{
    if (!launchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=duration=1:size=96x64:rate=10", "-c:v", "mpeg4", path}))
        return false;
    waitForLaunchedPrograms();
    std::error_code error;
    return std::filesystem::file_size(path, error) > 0 && !error;
}

std::map<std::string, std::string> folderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        contents[entry.path().filename().string()] = readWholeFile(entry.path().string());
    return contents;
}

std::vector<std::string> sortedIndexRows(const std::string& text)
{
    std::vector<std::string> rows;
    std::size_t start = text.find("\r\n");
    while (start != std::string::npos && start + 2 < text.size()) {
        std::size_t end = text.find("\r\n", start + 2);
        if (end == std::string::npos) end = text.size();
        rows.push_back(text.substr(start + 2, end - start - 2));
        start = end;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

CardGround readCardGround(const std::string& path)
{
    CardGround card;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(surface) > 500 && cairo_image_surface_get_height(surface) > 60) {
        card.width = cairo_image_surface_get_width(surface);
        card.height = cairo_image_surface_get_height(surface);
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + 60 * cairo_image_surface_get_stride(surface);
        uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[500];
        card.ground = {static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255),
                       static_cast<int>(pixel & 255)};
    }
    cairo_surface_destroy(surface);
    return card;
}
