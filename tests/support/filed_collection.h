// A scanned collection as its user meets it, comparable between two scans of one source that filed
// the same pictures under other names (two films of one title take "Heat.jpg" and "Heat 2.jpg" in
// whichever order their scan reached them).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FiledCollection
{
    // Each row of the index with its first value, the picture's file name, replaced by a digest of
    // the bytes that file holds ("missing" when there is no such file); sorted.
    std::vector<std::string> rows;
    // The other entries of the folder, hidden ones included: besides the index and the marker, what
    // no row names (a stray picture, a scan's mark, a temporary); sorted.
    std::vector<std::string> others;

    bool operator==(const FiledCollection&) const = default;
};

// Reads the collection folder and its "_nuvra.csv" (rows split at CR LF, the file name ending at
// the first comma: fixtures keep commas out of titles).
FiledCollection readFiledCollection(const std::string& folder);

// Checks, as a test expectation, that a scan cut short filed nothing wrong: the folder holds that
// many rows, each one of the rows an undisturbed scan files, and nothing else but the scan's mark.
void expectNothingWrongFiled(const std::string& folder, const FiledCollection& undisturbed, std::size_t rows,
                             const std::string& mark);
