// The held JPEGs: a map into a list kept in order of use; a find moves its entry to the front
// without allocating, a hold drops entries from the back until the new one fits.
#include "share_server/held_jpegs.h"

std::shared_ptr<const std::string> HeldJpegs::find(uint64_t key)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = byKey.find(key);
    if (found == byKey.end()) return nullptr;
    recent.splice(recent.begin(), recent, found->second);
    return found->second->bytes;
}

void HeldJpegs::hold(uint64_t key, std::shared_ptr<const std::string> bytes)
{
    if (!bytes || bytes->size() > budget) return;
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = byKey.find(key);
    if (found != byKey.end()) {
        held -= found->second->bytes->size();
        recent.erase(found->second);
        byKey.erase(found);
    }
    while (held + bytes->size() > budget && !recent.empty()) {
        held -= recent.back().bytes->size();
        byKey.erase(recent.back().key);
        recent.pop_back();
    }
    held += bytes->size();
    recent.push_front(Entry{key, std::move(bytes)});
    byKey[key] = recent.begin();
}

std::size_t HeldJpegs::heldBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return held;
}
