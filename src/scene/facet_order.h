// facetLess: the order in which the panel lists the values of one filter facet: the most common
// value first, ties by the value with ASCII letters folded.
#pragma once

#include "panel_records/facets.h"

// Any thread. True when a goes before b: the higher count first; equal counts by the ASCII-folded
// values compared byte by byte as unsigned, a proper prefix first. Values that differ only in ASCII
// case are equivalent.
bool facetLess(const FacetValue& a, const FacetValue& b);
