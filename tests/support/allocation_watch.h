// Watching what a piece of work allocates, through the sanitizer's allocation hooks (the test builds
// run under ASan): the largest block, the most bytes held at once and all bytes allocated, over all threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define NUVRA_ALLOCATION_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUVRA_ALLOCATION_WATCH 1
#endif
#endif
#ifdef NUVRA_ALLOCATION_WATCH
// From the sanitizer runtime's allocator interface (its header is not installed with every compiler).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                              void (*onRelease)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace allocation_watch_detail {

inline std::atomic<bool> watching{false};
inline std::atomic<int64_t> held{0};     // bytes allocated minus bytes released while watching
inline std::atomic<int64_t> mostHeld{0}; // the peak of held
inline std::atomic<std::size_t> largest{0};
inline std::atomic<int64_t> allocated{0}; // bytes allocated while watching, releases not subtracted

template <typename T> void raiseTo(std::atomic<T>& value, T candidate)
{
    T seen = value.load(std::memory_order_relaxed);
    while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}

#ifdef NUVRA_ALLOCATION_WATCH
inline void onAllocate(const volatile void*, std::size_t size)
{
    if (!watching.load(std::memory_order_relaxed)) return;
    raiseTo(largest, size);
    allocated.fetch_add(int64_t(size));
    raiseTo(mostHeld, held.fetch_add(int64_t(size)) + int64_t(size));
}

inline void onRelease(const volatile void* block)
{
    if (!watching.load(std::memory_order_relaxed) || block == nullptr) return;
    held.fetch_sub(int64_t(__sanitizer_get_allocated_size(block)));
}
#endif

} // namespace allocation_watch_detail

// Watches from construction to destruction. One at a time in a test program.
class AllocationWatch
{
  public:
    // False in a build without the sanitizer: a test then has nothing to look at and skips.
    static bool available()
    {
#ifdef NUVRA_ALLOCATION_WATCH
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(allocation_watch_detail::onAllocate,
                                                      allocation_watch_detail::onRelease) != 0;
        return installed;
#else
        return false;
#endif
    }

    AllocationWatch()
    {
        allocation_watch_detail::held = 0;
        allocation_watch_detail::mostHeld = 0;
        allocation_watch_detail::largest = 0;
        allocation_watch_detail::allocated = 0;
        allocation_watch_detail::watching = available();
    }
    ~AllocationWatch()
    {
        allocation_watch_detail::watching = false;
    }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // The largest single block allocated so far.
    std::size_t largestBlock() const
    {
        return allocation_watch_detail::largest.load();
    }
    // The most bytes held at once above what was held when the watch began (blocks from before that
    // are released uncounted, so this never overstates).
    int64_t mostBytesHeld() const
    {
        return allocation_watch_detail::mostHeld.load();
    }
    // Every byte allocated so far, however soon it was released again: what the work made the
    // allocator hand out.
    int64_t bytesAllocated() const
    {
        return allocation_watch_detail::allocated.load();
    }
};
