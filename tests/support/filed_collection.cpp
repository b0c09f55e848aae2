// Reading a collection folder back as rows that name their pictures by content.
#include "support/filed_collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "support/temp_folder.h"

FiledCollection readFiledCollection(const std::string& folder)
{
    FiledCollection filed;
    std::set<std::string> named;
    const std::string index = readWholeFile(folder + "/_nuvra.csv");
    std::size_t start = index.find("\r\n");
    while (start != std::string::npos && start + 2 < index.size()) {
        std::size_t end = index.find("\r\n", start + 2);
        if (end == std::string::npos) end = index.size();
        const std::string line = index.substr(start + 2, end - start - 2);
        const std::size_t comma = std::min(line.find(','), line.size());
        const std::string file = line.substr(0, comma);
        named.insert(file);
        const std::string path = folder + "/" + file;
        const std::string digest = std::filesystem::is_regular_file(path)
                                       ? std::to_string(std::hash<std::string>()(readWholeFile(path)))
                                       : std::string("missing");
        filed.rows.push_back(digest + line.substr(comma));
        start = end;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "_nuvra.csv" && name != "_nuvra.ini" && !named.count(name)) filed.others.push_back(name);
    }
    std::sort(filed.rows.begin(), filed.rows.end());
    std::sort(filed.others.begin(), filed.others.end());
    return filed;
}

void expectNothingWrongFiled(const std::string& folder, const FiledCollection& undisturbed, std::size_t rows,
                             const std::string& mark)
{
    const FiledCollection cut = readFiledCollection(folder);
    EXPECT_EQ(cut.rows.size(), rows);
    for (const std::string& row : cut.rows)
        EXPECT_TRUE(std::count(undisturbed.rows.begin(), undisturbed.rows.end(), row)) << row;
    EXPECT_EQ(cut.others, std::vector<std::string>{mark});
}
