// Tests of the CSV field rules: writing one field, reading one line, and the round trip between them.
#include "foundation/csv.h"

#include <gtest/gtest.h>

TEST(CsvQuote, QuotesOnlyWhatReadingWouldChange)
{
    const std::pair<std::string, std::string> cases[] = {
        {"letters", "letters"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\r", "\"cr\r\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"\ttab\t", "\ttab\t"},
        {"inner blank", "inner blank"},
    };
    for (const auto& [field, written] : cases) EXPECT_EQ(csvQuote(field), written) << field;
}

TEST(CsvSplit, ReadsFieldsLeniently)
{
    using Fields = std::vector<std::string>;
    const std::pair<std::string, Fields> cases[] = {
        {"", {""}},
        {",,", {"", "", ""}},
        {"a,b,", {"a", "b", ""}},
        {" a , b ", {"a", "b"}},
        {"a\"b\"c", {"abc"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"q\"\"q\"", {"q\"q"}},
        {"\"open, never closed", {"open, never closed"}},
        {"last\r", {"last"}},
        {"\" padded \"", {"padded"}},
    };
    for (const auto& [line, fields] : cases) EXPECT_EQ(splitCsvLine(line), fields) << line;
}

TEST(CsvRoundTrip, QuotedFieldsReadBackExactly)
{
    // Outer blanks are the one thing a round trip drops: every field is trimmed on reading.
    const std::vector<std::string> row = {"plain", "a,b", "say \"hi\"", "two\nlines", "", "\xC3\xA9t\xC3\xA9",
                                          "\"\"", ","};
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) line += ',';
        line += csvQuote(row[i]);
    }
    EXPECT_EQ(splitCsvLine(line), row);
    EXPECT_EQ(splitCsvLine(csvQuote(" outer ")), std::vector<std::string>{"outer"});
}

TEST(SplitCsvFields, KeepsTheBlanksThatSplitCsvLineTrims)
{
    EXPECT_EQ(splitCsvFields(" a ,b\"c,d\"e,,"), (std::vector<std::string>{" a ", "bc,de", "", ""}));
    EXPECT_EQ(splitCsvFields(""), std::vector<std::string>{""});
    EXPECT_EQ(splitCsvFields(csvQuote(" outer ")), std::vector<std::string>{" outer "});
}
