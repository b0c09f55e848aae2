// Sorting instance indices far to near by their squared eye distance: a cheap refinement of the
// previous frame's order, which is nearly sorted while the viewer moves, and a radix sort otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The radix sort's working storage, kept from one sort to the next so steady frames allocate nothing.
// Each entry carries its key with its index, so the passes read their input in sequence.
struct DrawOrderScratch
{
    std::vector<uint64_t> entries;      // per instance: its distance as an order-preserving key in the
                                        // high half, its index in the low half
    std::vector<uint64_t> otherEntries; // the second buffer the passes alternate with
};

// Any thread. Insertion sort of order (a permutation of the indices of distances) by distance,
// largest first. Gives up once more than maxShifts element moves were needed and returns false;
// order is then still a permutation, partly sorted. Equal distances keep their relative order.
bool refineFarToNear(std::span<int32_t> order, std::span<const float> distances, size_t maxShifts);

// Any thread. order becomes 0 ... n - 1 (n = distances.size()) sorted by distance, largest first;
// distances must not be negative or NaN. Equal distances keep index order.
void sortFarToNear(std::vector<int32_t>& order, std::span<const float> distances, DrawOrderScratch& scratch);
