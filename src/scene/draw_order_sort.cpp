// Far-to-near ordering of instances: insertion sort over the last order, radix sort as the fallback.
// Both run in time bounded by the instance count, so no frame pays for a comparison sort.
#include "scene/draw_order_sort.h"

#include <array>
#include <cstring>

namespace {

constexpr int radixBits = 11;
constexpr uint32_t radixBuckets = 1u << radixBits;
constexpr int radixPasses = 3; // 3 x 11 bits cover the 32-bit key

// Non-negative floats order like their bit patterns; the complement turns largest-first into an
// ascending key.
uint32_t farFirstKey(float distance)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &distance, sizeof bits);
    return ~bits;
}

} // namespace

bool refineFarToNear(std::span<int32_t> order, std::span<const float> distances, size_t maxShifts)
{
    size_t shifts = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        const int32_t moving = order[i];
        const float d = distances[static_cast<size_t>(moving)];
        size_t j = i;
        while (j > 0 && distances[static_cast<size_t>(order[j - 1])] < d) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = moving;
        shifts += i - j;
        if (shifts > maxShifts) return false;
    }
    return true;
}

void sortFarToNear(std::vector<int32_t>& order, std::span<const float> distances, DrawOrderScratch& scratch)
{
    const size_t n = distances.size();
    scratch.keys.resize(n);
    scratch.otherOrder.resize(n);
    order.resize(n);
    for (size_t i = 0; i < n; ++i) {
        scratch.keys[i] = farFirstKey(distances[i]);
        order[i] = static_cast<int32_t>(i);
    }
    std::vector<int32_t>* from = &order;
    std::vector<int32_t>* to = &scratch.otherOrder;
    for (int pass = 0; pass < radixPasses; ++pass) {
        const int shift = pass * radixBits;
        std::array<uint32_t, radixBuckets> start{};
        for (size_t i = 0; i < n; ++i)
            ++start[(scratch.keys[i] >> shift) & (radixBuckets - 1)];
        uint32_t sum = 0;
        for (uint32_t& s : start) {
            const uint32_t count = s;
            s = sum;
            sum += count;
        }
        for (size_t i = 0; i < n; ++i) {
            const int32_t index = (*from)[i];
            const uint32_t bucket = (scratch.keys[static_cast<size_t>(index)] >> shift) & (radixBuckets - 1);
            (*to)[start[bucket]++] = index;
        }
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in the scratch buffer.
    if (from != &order) order.swap(scratch.otherOrder);
}
