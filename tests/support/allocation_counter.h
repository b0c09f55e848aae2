// Counting replacements of the global operator new and delete, for tests that check a steady path
// allocates nothing. Include it in exactly one file of a test program: it defines the operators.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace allocation_counter_detail {

// Only a thread inside a CountedAllocations counts, so threads other tests leave running do not
// disturb the figure and only that thread writes it.
inline thread_local int64_t* counter = nullptr;

inline void* allocate(std::size_t size)
{
    if (counter) ++*counter;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    return block;
}

inline void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (counter) ++*counter;
    void* block = nullptr;
    const std::size_t a = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (posix_memalign(&block, a, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    return block;
}

} // namespace allocation_counter_detail

// Counts the operator new calls of the current thread from construction to destruction.
// One at a time per thread.
class CountedAllocations
{
  public:
    CountedAllocations() { allocation_counter_detail::counter = &calls; }
    ~CountedAllocations() { allocation_counter_detail::counter = nullptr; }
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    int64_t count() const { return calls; }

  private:
    int64_t calls = 0;
};

void* operator new(std::size_t size)
{
    return allocation_counter_detail::allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocation_counter_detail::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocation_counter_detail::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocation_counter_detail::allocateAligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocation_counter_detail::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return allocation_counter_detail::allocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new(size, alignment, tag);
}
// Every block came from malloc or posix_memalign, so free releases each form.
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
