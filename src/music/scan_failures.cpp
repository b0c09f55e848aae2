// A scan's record of what it could not read, and the test of whether its source is still there.
#include "music/scan_failures.h"

#include "foundation/log.h"

void ScanFailures::begin(const std::string& from)
{
    source = from;
    identityKnown = fileIdentity(source, sourceIdentity);
    gone = false;
    std::lock_guard lock(mutex);
    first.clear();
    recorded.clear();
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
    FileIdentity now;
    const bool there = fileIdentity(source, now) && (!identityKnown || now == sourceIdentity);
    if (!there) gone = true;
    return !gone.load();
}

void ScanFailures::passOver(const std::string& path) const
{
    logLine("%s: no permission for %s; passed over", kind, path.c_str());
}

int32_t ScanFailures::count() const
{
    std::lock_guard lock(mutex);
    return static_cast<int32_t>(recorded.size());
}

std::string ScanFailures::message() const
{
    if (gone.load()) return "Couldn't reach " + source;
    std::lock_guard lock(mutex);
    if (recorded.empty()) return {};
    std::string text = "Couldn't read " + first;
    if (recorded.size() > 1) text += " and " + std::to_string(recorded.size() - 1) + " more";
    return text;
}
