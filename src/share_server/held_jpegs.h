// HeldJpegs: the kept share JPEGs most recently served, held in memory up to a byte budget, so a
// repeated request is answered without reading its cache file. It never touches the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// What the sharing server holds in memory: about two thousand thumbnails.
inline constexpr std::size_t maxHeldJpegBytes = 32 * 1024 * 1024;

class HeldJpegs
{
  public:
    explicit HeldJpegs(std::size_t budgetBytes = maxHeldJpegBytes) : budget(budgetBytes) {}

    // Any thread. The bytes held under the key (which names a photo's stamp and size), or null.
    std::shared_ptr<const std::string> find(uint64_t key);
    // Any thread. Holds the bytes under the key, dropping the least recently found first while the
    // budget would be passed; bytes larger than the whole budget are not held.
    void hold(uint64_t key, std::shared_ptr<const std::string> bytes);
    // Any thread. Bytes held in all.
    std::size_t heldBytes() const;

  private:
    struct Entry
    {
        uint64_t key;
        std::shared_ptr<const std::string> bytes;
    };

    mutable std::mutex mutex; // guards everything below
    std::size_t budget;       // bytes that may be held at once
    std::size_t held = 0;     // bytes held now
    std::list<Entry> recent;  // most recently found first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> byKey;
};
