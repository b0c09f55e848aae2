// An allocator that places a vector's block on a fixed alignment, for the instance arrays the
// renderer copies whole (their blocks start on 32-byte boundaries).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

template <typename T, std::size_t Alignment> struct AlignedAllocator
{
    using value_type = T;

    template <typename U> struct rebind
    {
        using other = AlignedAllocator<U, Alignment>;
    };

    AlignedAllocator() noexcept = default;
    template <typename U> AlignedAllocator(const AlignedAllocator<U, Alignment>&) noexcept {}

    // A failed allocation ends the program through the usual bad_alloc path.
    T* allocate(std::size_t count)
    {
        return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(Alignment)));
    }
    void deallocate(T* block, std::size_t) noexcept { ::operator delete(block, std::align_val_t(Alignment)); }

    template <typename U> bool operator==(const AlignedAllocator<U, Alignment>&) const noexcept
    {
        return true;
    }
};
