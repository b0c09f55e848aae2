// The collection index reader: header and line rules, what a padded wide index costs, duplicate keys,
// groupable columns, the two queries, where the file is looked for and a shared index over HTTP.
#include "scene/tag_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/photo.h"
#include "support/allocation_watch.h"
#include "support/loopback_http_server.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

Photo photoAt(const std::string& path)
{
    Photo photo;
    photo.path = path;
    return photo;
}

TagTable loadText(const TempFolder& folder, const std::string& text)
{
    TagTable table;
    table.load(folder.write("_nuvra.csv", text));
    return table;
}

} // namespace

TEST(LastPathComponent, TakesTheLowerCasedNameAfterEitherSeparator)
{
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Photos\\Trips\\IMG_1.JPG", "img_1.jpg"},
        {"/data/photos/sub/a.jpg", "a.jpg"},
        {"mixed/sep\\Name.Png", "name.png"},
        {"Bare.JPG", "bare.jpg"},
        {"ends/in/", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(lastPathComponent(text), expected) << text;
}

TEST(TagTable, ReadsMixedCaseHeaderWithBlanksAndKeepsValuesAsWritten)
{
    TempFolder folder;
    TagTable table = loadText(folder, "File, Title ,Year\nsub/A.jpg, Sunset Over Water ,1999\n");
    EXPECT_TRUE(table.found);
    EXPECT_EQ(table.columns, (std::vector<std::string>{"title", "year"}));
    EXPECT_EQ(table.path, folder.path + "/_nuvra.csv");
    EXPECT_EQ(table.value(photoAt("/x/a.jpg"), "title"), "Sunset Over Water");
    EXPECT_EQ(table.value(photoAt("/x/a.jpg"), "Title"), "Sunset Over Water");
    EXPECT_EQ(table.value(photoAt("/x/a.jpg"), "year"), "1999");
    EXPECT_TRUE(table.distinctValues("Title").empty());
    EXPECT_EQ(table.distinctValues("title"), (std::vector<std::string>{"Sunset Over Water"}));
}

TEST(TagTable, ByteOrderMarkAndCrLfReadTheSameAsPlainText)
{
    const std::string plain = "file,genre,artist\na.jpg,Rock,Ann\n\n   \nb.jpg,Jazz,Bo\n";
    const std::string variants[] = {
        "\xEF\xBB\xBF" + plain,
        "file,genre,artist\r\na.jpg,Rock,Ann\r\n\r\n   \r\nb.jpg,Jazz,Bo\r\n",
        "\xEF\xBB\xBF"
        "file,genre,artist\r\na.jpg,Rock,Ann\r\n\r\n \t \r\nb.jpg,Jazz,Bo",
    };
    TempFolder folder;
    TagTable expected = loadText(folder, plain);
    ASSERT_EQ(expected.rows.size(), 2u);
    for (const std::string& text : variants) {
        TagTable table = loadText(folder, text);
        EXPECT_EQ(table.columns, expected.columns);
        EXPECT_EQ(table.rows, expected.rows);
    }
}

TEST(TagTable, ShortLongAndFileLessLinesAndNamelessColumns)
{
    TempFolder folder;
    TagTable table = loadText(folder, "title,,file,year\n"
                                      "Hello,ignored,x.jpg,2001,extra\n"
                                      "Short,,y.jpg\n"
                                      "No file,,,1990\n"
                                      "Quoted,,\"z,1.jpg\",2002\n");
    EXPECT_EQ(table.columns, (std::vector<std::string>{"title", "year"}));
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows.at("x.jpg"), (std::vector<std::string>{"Hello", "2001"}));
    EXPECT_EQ(table.rows.at("y.jpg"), (std::vector<std::string>{"Short", ""}));
    EXPECT_EQ(table.value(photoAt("/p/Z,1.JPG"), "year"), "2002");
}

TEST(TagTable, RowsPaddedToAWideHeaderAreReadForTheirValuesOnly)
{
    if (!AllocationWatch::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    // An index as a music scan writes it back for a hand-made header of 10,001 nameless columns:
    // 2,001 rows padded to the header's width, about 20 MB of commas.
    const std::string padding(10000, ',');
    std::string text = "\xEF\xBB\xBF" "file" + padding + ",title\r\n";
    for (int i = 0; i < 2001; ++i)
        text += "p" + std::to_string(i) + ".png" + padding + ",T" + std::to_string(i % 3) + "\r\n";
    TempFolder folder;
    const std::string path = folder.write("_nuvra.csv", text);
    TagTable table;
    int64_t allocated = 0;
    {
        AllocationWatch watch;
        table.load(path);
        allocated = watch.bytesAllocated();
    }
    EXPECT_EQ(table.columns, std::vector<std::string>{"title"});
    ASSERT_EQ(table.rows.size(), 2001u);
    EXPECT_EQ(table.value(photoAt("/x/p2000.png"), "title"), "T2");
    // The text, read whole into a buffer that doubles as it grows (about three times its size in
    // all), the header's names, and a small row per line. Splitting every line into all its fields
    // would allocate room for 10,002 strings per line, over 1 GB.
    EXPECT_LT(allocated, int64_t(5 * text.size()));
}

TEST(TagTable, LaterLineForTheSameFileNameReplacesTheRow)
{
    TempFolder folder;
    TagTable table = loadText(folder, "file,title\nsub/a.jpg,First\nA.JPG,Second\n");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.value(photoAt("C:\\pics\\sub\\a.jpg"), "title"), "Second");
    EXPECT_EQ(table.value(photoAt("/pics/A.jpg"), "title"), "Second");
    EXPECT_EQ(table.value(photoAt(""), "title"), "");
    EXPECT_EQ(table.value(photoAt("/pics/other.jpg"), "title"), "");
    EXPECT_EQ(table.value(photoAt("/pics/a.jpg"), "nope"), "");
}

TEST(TagTable, PicturesOfOneNameInDifferentFoldersFindTheirOwnRows)
{
    TempFolder folder;
    TagTable table;
    table.load(folder.write("index.csv", "file,year\na/IMG_0001.jpg,2001\nb\\IMG_0001.jpg,2002\n"
                                         "IMG_0002.jpg,2003\n/elsewhere/IMG_0003.jpg,2004\n"),
               "/pics/Trips/");
    struct Case
    {
        const char* photo;
        const char* year;
    };
    const Case cases[] = {
        {"/pics/Trips/a/IMG_0001.jpg", "2001"},
        {"/pics/Trips/A/img_0001.JPG", "2001"},  // ASCII case folded, as for names
        {"/pics/Trips/b/IMG_0001.jpg", "2002"},  // written with a backslash by hand
        {"/pics/Trips/c/IMG_0001.jpg", "2002"},  // no row for its path: the name's later row
        {"/pics/Trips/IMG_0002.jpg", "2003"},    // directly in the folder: the bare name
        {"/pics/Trips/d/IMG_0002.jpg", "2003"},  // indexes of bare names keep working below it
        {"/elsewhere/IMG_0003.jpg", "2004"},     // a full path in the index
        {"/pics/Other/a/IMG_0001.jpg", "2002"},  // outside the folder: by name only
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.value(photoAt(c.photo), "year"), c.year) << c.photo;
    EXPECT_EQ(table.distinctValues("year"), (std::vector<std::string>{"2001", "2002", "2003", "2004"}));

    // A shared collection's pictures are below its "/file" route.
    LoopbackHttpServer server(answerRoutes(std::map<std::string, std::string>{
        {"/nuvra/c/Trips/_nuvra.csv", "file,year\na/IMG_1.jpg,2019\nb/IMG_1.jpg,2020\n"}}));
    const std::string source = server.baseUrl() + "/nuvra/c/Trips";
    table.loadCollectionFile(source);
    EXPECT_EQ(table.value(photoAt(source + "/file/a/IMG_1.jpg"), "year"), "2019");
    EXPECT_EQ(table.value(photoAt(source + "/file/b/IMG_1.jpg"), "year"), "2020");
}

TEST(TagTable, WhatEachKindOfFailureLeaves)
{
    TempFolder folder;
    TagTable noFileColumn = loadText(folder, "name,title\na.jpg,x\n");
    EXPECT_TRUE(noFileColumn.found);
    EXPECT_TRUE(noFileColumn.columns.empty());
    EXPECT_TRUE(noFileColumn.rows.empty());
    EXPECT_TRUE(noFileColumn.path.empty());

    TagTable empty = loadText(folder, "");
    EXPECT_TRUE(empty.found);
    EXPECT_TRUE(empty.columns.empty());

    // A failed load never keeps the previous collection's rows.
    TagTable table = loadText(folder, "file,title\na.jpg,x\n");
    table.load(folder.path + "/missing.csv");
    EXPECT_FALSE(table.found);
    EXPECT_TRUE(table.rows.empty());
    EXPECT_TRUE(table.columns.empty());
    EXPECT_TRUE(table.path.empty());
}

TEST(TagTable, GroupableColumnsNeedRepeatsAndEnoughFilledRows)
{
    struct Case
    {
        std::vector<std::string> values; // one per row, in the single column "tag"
        bool groupable;
    };
    const Case cases[] = {
        {{"a", "a", "b", "b"}, true},
        {{"a", "b", "c", "d"}, false},
        {{"a", "b", "", ""}, true},
        {{"a", "", "", ""}, false},
        {{"Rock", "rock", "Jazz", "jazz"}, true},
        {{"Rock", "rock", "ROCK", "rock"}, false},
        {{"1", "1", "2", "2", "3", "3", "4", "4", "5", "5"}, true},
        {{"1", "1", "2", "2", "3", "3", "4", "4", "5", "6"}, false},
    };
    TempFolder folder;
    for (const Case& test : cases) {
        std::string text = "file,tag\n";
        for (size_t row = 0; row < test.values.size(); ++row)
            text += "p" + std::to_string(row) + ".jpg," + test.values[row] + "\n";
        TagTable table = loadText(folder, text);
        EXPECT_EQ(table.groupable == std::vector<std::string>{"tag"}, test.groupable) << text;
    }
}

TEST(TagTable, DistinctValuesKeepCaseVariantsAndSortFolded)
{
    TempFolder folder;
    TagTable table = loadText(folder, "file,genre\n1.jpg,rock\n2.jpg,Jazz\n3.jpg,Rock and roll\n4.jpg,\n"
                                      "5.jpg,Blues\n6.jpg,jazz\n7.jpg,Rock\n8.jpg,\xC3\x89lectro\n");
    std::vector<std::string> values = table.distinctValues("genre");
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(values[0], "Blues");
    EXPECT_TRUE((values[1] == "Jazz" && values[2] == "jazz") || (values[1] == "jazz" && values[2] == "Jazz"));
    EXPECT_TRUE((values[3] == "rock" && values[4] == "Rock") || (values[3] == "Rock" && values[4] == "rock"));
    EXPECT_EQ(values[5], "Rock and roll");
    EXPECT_EQ(values[6], "\xC3\x89lectro"); // bytes above 0x7F sort after ASCII letters
    EXPECT_TRUE(table.distinctValues("missing").empty());
}

TEST(TagTable, CollectionFileSitsInsideTheSourceFolder)
{
    TempFolder folder;
    folder.write("photos/_nuvra.csv", "file,title\na.jpg,Slash\n");
    // On this platform a backslash is an ordinary name byte: "win\Trips" is one folder.
    folder.write("win\\Trips/_nuvra.csv", "file,title\na.jpg,Backslash\n");

    TagTable table;
    table.loadCollectionFile(folder.path + "/photos");
    EXPECT_EQ(table.path, folder.path + "/photos/_nuvra.csv");
    EXPECT_EQ(table.value(photoAt("a.jpg"), "title"), "Slash");

    table.loadCollectionFile(folder.path + "/win\\Trips");
    EXPECT_EQ(table.path, folder.path + "/win\\Trips/_nuvra.csv");
    EXPECT_EQ(table.value(photoAt("a.jpg"), "title"), "Backslash");

    table.loadCollectionFile("");
    EXPECT_FALSE(table.found);
    EXPECT_TRUE(table.rows.empty());
}

TEST(TagTable, SharedIndexComesOverHttpAndAMissingOneIsNotFound)
{
    LoopbackHttpServer server(answerRoutes(std::map<std::string, std::string>{
        {"/nuvra/c/Trips/_nuvra.csv", "file,year\nIMG_1.jpg,2019\nIMG_2.jpg,2020\n"}}));
    ASSERT_NE(server.port(), 0);

    TagTable table;
    table.loadCollectionFile(server.baseUrl() + "/nuvra/c/Trips");
    EXPECT_TRUE(table.found);
    EXPECT_EQ(table.path, server.baseUrl() + "/nuvra/c/Trips/_nuvra.csv");
    EXPECT_EQ(table.value(photoAt("http://pc/nuvra/c/Trips/file/img_2.JPG"), "year"), "2020");

    table.loadCollectionFile(server.baseUrl() + "/nuvra/c/Elsewhere");
    EXPECT_FALSE(table.found);
    EXPECT_TRUE(table.rows.empty());
}

TEST(TagTable, LogsWhatItReadAndWhyAnIndexWasIgnored)
{
    // The log opens once per process, so the loads run in a child process with a home of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto loadAndReadLog = [] {
        bool ok = false;
        {
            TempFolder folder;
            ScopedEnvironment environment;
            pointHomeAt(environment, folder.path);
            const std::string grouped =
                folder.write("grouped.csv", "file,Taken,year,camera\na.jpg,1,2001,X\nb.jpg,2,2001,X\n"
                                            "c.jpg,3,2002,Y\nd.jpg,4,2002,Y\n");
            const std::string single = folder.write("single.csv", "file,title\nx.jpg,Only\n");
            const std::string noFile = folder.write("nofile.csv", "name,title\nx.jpg,y\n");
            TagTable table;
            table.load(grouped);
            table.load(single);
            table.load(noFile);
            const std::string log = readWholeFile(folder.path + "/data/Nuvra/nuvra.log");
            ok = log.find("Index " + grouped +
                          ": 4 photos, columns: taken, year, camera; group by: year, camera\n") !=
                     std::string::npos &&
                 log.find("Index " + single +
                          ": 1 photos, columns: title; group by: (nothing worth grouping)\n") !=
                     std::string::npos &&
                 log.find("Index " + noFile + " has no \"file\" column, so it was ignored\n") !=
                     std::string::npos;
        }
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(loadAndReadLog(), testing::ExitedWithCode(0), "");
}
