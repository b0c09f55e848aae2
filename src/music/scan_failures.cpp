// A scan's record of what it could not read or write, and the test of whether its source is still there.
#include "music/scan_failures.h"

#include "foundation/log.h"

void ScanFailures::Paths::add(const std::string& path)
{
    if (all.empty()) first = path;
    all.insert(path);
}

std::string ScanFailures::Paths::message(const char* what) const
{
    if (all.empty()) return {};
    std::string text = what + first;
    if (all.size() > 1) text += " and " + std::to_string(all.size() - 1) + " more";
    return text;
}

void ScanFailures::begin(const std::string& from)
{
    source = from;
    identityKnown = fileIdentity(source, sourceIdentity);
    gone = false;
    unwritten = false;
    std::lock_guard lock(mutex);
    unread = {};
    unwrittenPaths = {};
}

bool ScanFailures::sourceThere() const
{
    FileIdentity now;
    return fileIdentity(source, now) && (!identityKnown || now == sourceIdentity);
}

bool ScanFailures::record(const std::string& path)
{
    // Asked at each failure: one folder of the source may be unreadable while the source is fine.
    return recordRead(path, sourceThere());
}

bool ScanFailures::recordRead(const std::string& path, bool there)
{
    logLine("%s: couldn't read %s", kind, path.c_str());
    {
        std::lock_guard lock(mutex);
        unread.add(path);
    }
    if (!there) gone = true;
    return !gone.load();
}

bool ScanFailures::passOver(const std::string& path, ReadTrouble trouble)
{
    const bool there = sourceThere();
    if (trouble == ReadTrouble::notAllowed && there) {
        logLine("%s: no permission for %s; passed over", kind, path.c_str());
        return true;
    }
    recordRead(path, there);
    return false;
}

void ScanFailures::recordWrite(const std::string& path)
{
    logLine("%s: couldn't write %s", kind, path.c_str());
    {
        std::lock_guard lock(mutex);
        unwrittenPaths.add(path);
    }
    unwritten = true;
}

int32_t ScanFailures::count() const
{
    std::lock_guard lock(mutex);
    return static_cast<int32_t>(unread.all.size());
}

int32_t ScanFailures::writeCount() const
{
    std::lock_guard lock(mutex);
    return static_cast<int32_t>(unwrittenPaths.all.size());
}

std::string ScanFailures::message() const
{
    if (gone.load()) return "Couldn't reach " + source;
    std::lock_guard lock(mutex);
    // What cannot be written asks something of the user (room on the drive) before a later start can
    // file anything, so it comes first.
    if (!unwrittenPaths.all.empty()) return unwrittenPaths.message("Couldn't write ");
    return unread.message("Couldn't read ");
}
