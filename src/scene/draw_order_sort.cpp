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
    scratch.entries.resize(n);
    scratch.otherEntries.resize(n);
    order.resize(n);
    // One walk counts the digits of every pass.
    std::array<std::array<uint32_t, radixBuckets>, radixPasses> start{};
    for (size_t i = 0; i < n; ++i) {
        const uint32_t key = farFirstKey(distances[i]);
        scratch.entries[i] = static_cast<uint64_t>(key) << 32 | static_cast<uint32_t>(i);
        for (int pass = 0; pass < radixPasses; ++pass)
            ++start[static_cast<size_t>(pass)][(key >> (pass * radixBits)) & (radixBuckets - 1)];
    }
    uint64_t* from = scratch.entries.data();
    uint64_t* to = scratch.otherEntries.data();
    for (int pass = 0; pass < radixPasses; ++pass) {
        std::array<uint32_t, radixBuckets>& bucketStart = start[static_cast<size_t>(pass)];
        // A digit every key shares leaves the order as it is: the pass is skipped.
        bool oneDigit = false;
        uint32_t sum = 0;
        for (uint32_t& s : bucketStart) {
            const uint32_t count = s;
            oneDigit = oneDigit || count == n;
            s = sum;
            sum += count;
        }
        if (oneDigit) continue;
        const int shift = 32 + pass * radixBits;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t entry = from[i];
            to[bucketStart[(entry >> shift) & (radixBuckets - 1)]++] = entry;
        }
        std::swap(from, to);
    }
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<int32_t>(static_cast<uint32_t>(from[i]));
}
