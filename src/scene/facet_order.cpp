// The facet value order: count descending, then the ASCII-folded value. Folding is done byte by
// byte in place of building lower-cased copies, so sorting a long facet does not allocate.
#include "scene/facet_order.h"

#include <algorithm>
#include <cstddef>

namespace {

unsigned char foldedByte(char byte)
{
    const unsigned char value = static_cast<unsigned char>(byte);
    return value >= 'A' && value <= 'Z' ? static_cast<unsigned char>(value - 'A' + 'a') : value;
}

} // namespace

bool facetLess(const FacetValue& a, const FacetValue& b)
{
    if (a.count != b.count) return a.count > b.count;
    const size_t common = std::min(a.value.size(), b.value.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char left = foldedByte(a.value[i]);
        const unsigned char right = foldedByte(b.value[i]);
        if (left != right) return left < right;
    }
    return a.value.size() < b.value.size();
}
