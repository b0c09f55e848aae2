// A scan's record of what it could not read or write, and the test of whether its source is still there.
#include "music/scan_failures.h"

#include "foundation/log.h"

namespace {

// "Couldn't read " and the first path, and how many more there were.
std::string countedMessage(const char* what, const std::string& first, std::size_t count)
{
    std::string text = std::string(what) + first;
    if (count > 1) text += " and " + std::to_string(count - 1) + " more";
    return text;
}

} // namespace

void ScanFailures::begin(const std::string& from)
{
    source = from;
    identityKnown = fileIdentity(source, sourceIdentity);
    gone = false;
    unwritten = false;
    std::lock_guard lock(mutex);
    first.clear();
    recorded.clear();
    firstUnwritten.clear();
    unwrittenPaths.clear();
}

bool ScanFailures::sourceThere() const
{
    FileIdentity now;
    return fileIdentity(source, now) && (!identityKnown || now == sourceIdentity);
}

bool ScanFailures::record(const std::string& path)
{
    logLine("%s: couldn't read %s", kind, path.c_str());
    {
        std::lock_guard lock(mutex);
        if (recorded.empty()) first = path;
        recorded.insert(path);
    }
    // Asked at each failure: one folder of the source may be unreadable while the source is fine.
    if (!sourceThere()) gone = true;
    return !gone.load();
}

bool ScanFailures::passOver(const std::string& path)
{
    if (!sourceThere()) {
        record(path);
        return false;
    }
    logLine("%s: no permission for %s; passed over", kind, path.c_str());
    return true;
}

void ScanFailures::recordWrite(const std::string& path)
{
    logLine("%s: couldn't write %s", kind, path.c_str());
    {
        std::lock_guard lock(mutex);
        if (unwrittenPaths.empty()) firstUnwritten = path;
        unwrittenPaths.insert(path);
    }
    unwritten = true;
}

int32_t ScanFailures::count() const
{
    std::lock_guard lock(mutex);
    return static_cast<int32_t>(recorded.size());
}

int32_t ScanFailures::writeCount() const
{
    std::lock_guard lock(mutex);
    return static_cast<int32_t>(unwrittenPaths.size());
}

std::string ScanFailures::message() const
{
    if (gone.load()) return "Couldn't reach " + source;
    std::lock_guard lock(mutex);
    // What cannot be written asks something of the user (room on the drive) before a later start can
    // file anything, so it comes first.
    if (!unwrittenPaths.empty()) return countedMessage("Couldn't write ", firstUnwritten, unwrittenPaths.size());
    if (!recorded.empty()) return countedMessage("Couldn't read ", first, recorded.size());
    return {};
}
