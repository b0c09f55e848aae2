// The filter facets the panel shows under "Narrow": one column of the collection index with its
// values, each with the number of pictures having it and whether the filter has chosen it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FacetValue
{
    std::string value;     // the column value as stored in the collection index
    int32_t count = 0;     // pictures having this value under the other columns' filters
    bool selected = false; // the value is part of the current filter
};

struct FacetColumn
{
    std::string column;             // a column of the collection index
    std::vector<FacetValue> values; // sorted for display
};
