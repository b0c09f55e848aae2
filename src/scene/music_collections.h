// Naming the collection made for a chosen folder of albums or films, and the case-blind test that
// keeps a new collection's name from clashing with a listed one.
#pragma once

#include <string>
#include <vector>

// Any thread. True when some entry of list equals name with 'A'-'Z' folded to 'a'-'z' in both.
bool containsNoCase(const std::vector<std::string>& list, const std::string& name);

// Any thread. The base name of a new collection for a chosen folder: its last component (trailing
// separators dropped), with control bytes and the nine characters a file name cannot hold turned
// into blanks and leading dots dropped (a dot name would be a hidden folder, never listed); fallback
// when nothing but blanks and dots is left.
std::string collectionNameForFolder(const std::string& folder, const std::string& fallback);
