// The two field rules with which every index file of the program is written and read.
// Rows and line ends belong to each writer; these handle one field and one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Any thread. One field ready for a CSV line: quoted (inner quotes doubled) when it holds a comma,
// quote, CR or LF, or begins or ends with a blank; otherwise unchanged.
std::string csvQuote(std::string_view field);

// Any thread. The fields of one line, unquoted and trimmed; always at least one field.
std::vector<std::string> splitCsvLine(std::string_view line);

// Any thread. The fields of one line, unquoted but not trimmed (the film index keeps its blanks);
// always at least one field.
std::vector<std::string> splitCsvFields(std::string_view line);

// Any thread. One field of a line, for readers that keep only some fields: reads the field that
// begins at position `at` into field (unquoted, not trimmed) and returns where the next one begins;
// past the last field it returns line.size() + 1. Reading from 0 while the result is at most
// line.size() gives the fields of splitCsvFields one at a time.
std::size_t readCsvField(std::string_view line, std::size_t at, std::string& field);
