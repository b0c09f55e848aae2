// Writing the when-taken index: the file name of a folder's index, one CSV line per photo with a
// date or a camera, one whole-file write at the end, and the owner of the thread that does it.
#include "scene/when_taken_index.h"

#include <cstdio>
#include <string_view>

#include "foundation/csv.h"
#include "foundation/files.h"
#include "foundation/hash.h"
#include "foundation/paths.h"
#include "imaging/listing.h"
#include "platform/file_moves.h"
#include "scene/exif_dates.h"
#include "scene/tag_table.h"

namespace {

// Only the start of a photo is read: the EXIF segment sits right after the JPEG's first marker.
constexpr size_t exifReadBytes = 65536;
// Index file names keep only their tail beyond this length.
constexpr size_t maxIndexNameBytes = 120;

bool isSeparatorByte(unsigned char byte)
{
    return byte < 0x20 ||
           std::string_view("\"*/:<>?\\|").find(static_cast<char>(byte)) != std::string_view::npos;
}

// The first bytes of a file (all of it when shorter); a file that does not open gives none.
size_t readFileStart(const std::string& path, std::vector<unsigned char>& buffer)
{
    FILE* file = openFileUtf8(path, "rb");
    if (!file) return 0;
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    return got;
}

std::string parentFolder(const std::string& path)
{
    const size_t separator = path.find_last_of('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

} // namespace

std::string sanitizeFileName(const std::string& text)
{
    std::string name;
    for (char c : text) {
        if (isSeparatorByte(static_cast<unsigned char>(c))) {
            if (!name.empty() && name.back() != '-') name += '-';
        } else {
            name += c;
        }
    }
    const size_t first = name.find_first_not_of("- ");
    if (first == std::string::npos) return {};
    const size_t last = name.find_last_not_of("- .");
    if (last == std::string::npos || last < first) return {};
    name = name.substr(first, last - first + 1);
    if (name.size() > maxIndexNameBytes) name = name.substr(name.size() - maxIndexNameBytes);
    return name;
}

std::string baseName(const std::string& text)
{
    const size_t separator = text.find_last_of("/\\");
    return separator == std::string::npos ? text : text.substr(separator + 1);
}

std::string whenTakenIndexPath(const std::string& source)
{
    const std::string name = sanitizeFileName(source);
    if (name.empty()) return {};
    const std::string hash = hashHex16(fnv1a64(withoutTrailingSeparators(source))).substr(0, 8);
    return indexDir() + "/" + name + "-" + hash + ".csv";
}

std::string whenTakenFileField(const std::string& photoPath, const std::string& source)
{
    std::string below = pathBelowFolder(photoPath, source);
    return below.empty() ? baseName(photoPath) : below;
}

int32_t writeWhenTakenIndex(const std::string& source, const std::vector<std::string>& photoPaths,
                            const std::string& indexPath, const std::atomic<bool>* stop)
{
    if (indexPath.empty() || photoPaths.empty()) return 0;
    std::string text = "file,taken,year,month,decade,camera\n";
    std::vector<unsigned char> buffer(exifReadBytes);
    int32_t count = 0;
    for (const std::string& photo : photoPaths) {
        if (stop && stop->load()) return 0;
        const ExifInfo info = readExifDateCamera(buffer.data(), readFileStart(photo, buffer));
        std::string year, month, decade;
        if (info.taken.size() >= 7 && info.taken[4] == ':') {
            year = info.taken.substr(0, 4);
            month = info.taken.substr(5, 2);
            decade = info.taken.substr(0, 3) + "0s";
        }
        if (year.empty() && info.camera.empty()) continue;
        // Every field is quoted as needed, the date parts too: they are cut from the file's text
        // unchecked, and a comma or quote in them must not shift the columns that follow.
        text += csvQuote(whenTakenFileField(photo, source)) + ',' + csvQuote(info.taken) + ',' + csvQuote(year) + ',' +
                csvQuote(month) + ',' + csvQuote(decade) + ',' + csvQuote(info.camera) + '\n';
        ++count;
    }
    if (count == 0) return 0;
    makeDirectories(parentFolder(indexPath));
    return writeFileAtomically(indexPath, text) ? count : 0;
}

WhenTakenThread::~WhenTakenThread()
{
    stopAndJoin();
}

void WhenTakenThread::start(std::function<void(const std::atomic<bool>& stop)> job)
{
    if (thread.joinable()) thread.join();
    stop.store(false);
    thread = std::thread([this, job = std::move(job)] { job(stop); });
}

void WhenTakenThread::stopAndJoin()
{
    stop.store(true);
    if (thread.joinable()) thread.join();
}
