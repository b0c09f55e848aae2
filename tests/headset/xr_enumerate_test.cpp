// Count-then-fill lists: the second call's count is used, and a list that grew in between fails
// without anything written past the array.
#include <gtest/gtest.h>

#include "headset/xr_enumerate.h"

namespace {

TEST(EnumerateInto, UsesTheSecondCountAndFailsWhenTheListGrew)
{
    struct Case
    {
        uint32_t firstCount;
        uint32_t secondCount; // what the second call reports
        bool honest;          // the list answers a short capacity with XR_ERROR_SIZE_INSUFFICIENT
        XrResult result;
        size_t entries;
    };
    const Case cases[] = {
        {3, 3, true, XR_SUCCESS, 3},
        {3, 2, true, XR_SUCCESS, 2},                 // shrank: only what was written
        {3, 5, true, XR_ERROR_SIZE_INSUFFICIENT, 0}, // grew, reported properly
        {3, 5, false, XR_ERROR_SIZE_INSUFFICIENT, 0}, // grew, claimed success
        {0, 0, true, XR_SUCCESS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstCount << " then " << c.secondCount);
        int64_t written = 0;
        std::vector<int64_t> out = {9, 9, 9, 9, 9, 9};
        const XrResult result = enumerateInto(out, int64_t{0}, [&](uint32_t capacity, uint32_t* count, int64_t* data) {
            if (capacity == 0) {
                *count = c.firstCount;
                return XR_SUCCESS;
            }
            *count = c.secondCount;
            if (c.secondCount > capacity && c.honest) return XR_ERROR_SIZE_INSUFFICIENT;
            for (uint32_t i = 0; i < std::min(capacity, c.secondCount); ++i) {
                data[i] = 7;
                ++written;
            }
            return XR_SUCCESS;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(out.size(), c.entries);
        EXPECT_LE(written, static_cast<int64_t>(c.firstCount));
        for (int64_t value : out)
            EXPECT_EQ(value, 7);
    }
}

} // namespace
