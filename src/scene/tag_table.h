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

// Any thread. The part of path below folder ("a/b.jpg" for folder + "/a/b.jpg"), or the empty text
// when the path is not below it; trailing '/' of the folder do not count.
std::string pathBelowFolder(std::string_view path, std::string_view folder);

// One index in memory. Not shared between threads: each user keeps its own table.
class TagTable
{
  public:
    std::vector<std::string>
        columns; // header names, lower-cased, file order, without "file" and nameless fields
    std::vector<std::string> groupable; // the columns worth grouping by, in the order of columns
    std::unordered_map<std::string, std::vector<std::string>>
        rows;           // lastPathComponent(file) -> one text per column
    // Rows whose "file" value holds a folder part, keyed by that value lower-cased with '/' between
    // folders: two pictures of one name in different folders each find their own row here.
    std::unordered_map<std::string, std::vector<std::string>> rowsByPath;
    std::string path;   // where the table was read from; set only when a header with a "file" column was read
    std::string folder; // where relative "file" values point (the collection's pictures); may be empty
    bool found = false; // the index text was obtained (file opened or HTTP success), whatever it held

    void clear();

    // Reads source + "/_nuvra.csv" (a backslash is an ordinary byte of a folder name here), its
    // "file" values relative to the source (a shared collection's pictures are below its "/file");
    // an empty source only clears.
    void loadCollectionFile(const std::string& source);

    // Clears, then reads one index from a file path or an "http://" address; relative "file"
    // values name pictures below pictureFolder (none when it is empty).
    void load(const std::string& pathOrUrl, const std::string& pictureFolder = {});

    // The photo's value in the column (the name is lower-cased first); empty when there is none.
    // A photo below folder is looked up by its path relative to it first, then by its file name.
    std::string value(const Photo& photo, const std::string& column) const;

    // The different non-empty values of a column (named exactly as in columns), over the rows of
    // both keys, sorted by their ASCII-folded bytes, a proper prefix first.
    std::vector<std::string> distinctValues(const std::string& column) const;

  private:
    const std::vector<std::string>* rowOf(const Photo& photo) const;
    void parse(std::string_view text, const std::string& origin);
    void chooseGroupable();
};
