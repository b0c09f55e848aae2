// TagTable: the open collection's index ("_nuvra.csv", or the when-taken index of the same shape)
// read into memory, keyed by lower-cased file name, with the columns worth grouping by.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Photo;

// Any thread. The text after the last '/' or '\\' (the whole text when it has neither), lower-cased
// in ASCII; a text ending in a separator gives the empty text.
std::string lastPathComponent(std::string_view text);

// One index in memory. Not shared between threads: each user keeps its own table.
class TagTable
{
  public:
    std::vector<std::string>
        columns; // header names, lower-cased, file order, without "file" and nameless fields
    std::vector<std::string> groupable; // the columns worth grouping by, in the order of columns
    std::unordered_map<std::string, std::vector<std::string>>
        rows;           // lastPathComponent(file) -> one text per column
    std::string path;   // where the table was read from; set only when a header with a "file" column was read
    bool found = false; // the index text was obtained (file opened or HTTP success), whatever it held

    void clear();

    // Reads source + "/_nuvra.csv" (a backslash is an ordinary byte of a folder name here);
    // an empty source only clears.
    void loadCollectionFile(const std::string& source);

    // Clears, then reads one index from a file path or an "http://" address.
    void load(const std::string& pathOrUrl);

    // The photo's value in the column (the name is lower-cased first); empty when there is none.
    std::string value(const Photo& photo, const std::string& column) const;

    // The different non-empty values of a column (named exactly as in columns), sorted by their
    // ASCII-folded bytes, a proper prefix first.
    std::vector<std::string> distinctValues(const std::string& column) const;

  private:
    void parse(std::string_view text, const std::string& origin);
    void chooseGroupable();
};
