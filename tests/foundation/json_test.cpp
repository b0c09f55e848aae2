// Tests of the lenient JSON reader: structure, strings and escapes, numbers, depth and failed parses.
#include "foundation/json.h"

#include <gtest/gtest.h>

TEST(Json, ReadsNestedDocument)
{
    JsonValue v = parseJson(R"( {"name": "Abbey", "year": 1969, "tags": ["rock", true, null, -2.50e1],
                                 "inner": {"ok": false}} )");
    ASSERT_EQ(v.kind, JsonKind::object);
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(v.member("name").text(), "Abbey");
    EXPECT_EQ(v.member("year").number(0), 1969);
    EXPECT_EQ(v.member("year").text(), "1969");
    const JsonValue& tags = v.member("tags");
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags.item(0).text("?"), "rock");
    EXPECT_EQ(tags.item(1).kind, JsonKind::boolean);
    EXPECT_TRUE(tags.item(1).boolValue);
    EXPECT_EQ(tags.item(2).kind, JsonKind::null);
    EXPECT_EQ(tags.item(3).number(0), -25.0);
    EXPECT_EQ(tags.item(3).text(), "-2.50e1");
    EXPECT_EQ(v.member("inner").member("ok").kind, JsonKind::boolean);
    EXPECT_FALSE(v.member("inner").member("ok").boolValue);
    EXPECT_EQ(v.member("Name").kind, JsonKind::null); // keys compare exactly
}

TEST(Json, LookupsNeverFail)
{
    JsonValue v = parseJson(R"({"n": 1.50, "s": "3.5", "e": "", "w": "12abc", "x": "abc", "a": [1]})");
    EXPECT_EQ(&v.member("n").member("k"), &jsonNull());
    EXPECT_EQ(&v.item(0), &jsonNull());
    EXPECT_EQ(&v.member("a").item(1), &jsonNull());
    EXPECT_EQ(&v.member("missing").member("deeper").item(3), &jsonNull());
    EXPECT_EQ(v.member("n").text("f"), "1.50");
    EXPECT_EQ(v.member("s").number(-1), 3.5);
    EXPECT_EQ(v.member("e").number(-1), -1);
    EXPECT_EQ(v.member("w").number(-1), 12);
    EXPECT_EQ(v.member("x").number(-1), 0);
    EXPECT_EQ(v.member("a").number(-1), -1);
    EXPECT_EQ(v.member("a").text("fallback"), "fallback");
    EXPECT_EQ(jsonNull().size(), 0u);
    EXPECT_EQ(v.member("n").size(), 0u);
}

TEST(Json, DuplicateKeyKeepsTheLaterValue)
{
    JsonValue v = parseJson(R"({"k": 1, "other": 2, "k": "second"})");
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(v.member("k").text(), "second");
}

TEST(Json, StringEscapes)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\x")", "x"},
        {R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83dabc")", "\xED\xA0\xBD" "abc"},
        {R"("\ude00")", "\xED\xB8\x80"},
        {R"("\ud83d\u0041")", "\xED\xA0\xBD" "A"}, // a high half followed by no low half keeps both
        {std::string("\"raw\x01\xFF\""), "raw\x01\xFF"},
    };
    for (const auto& [json, text] : cases) {
        JsonValue v = parseJson(json);
        EXPECT_EQ(v.kind, JsonKind::string) << json;
        EXPECT_EQ(v.textValue, text) << json;
    }
    JsonValue zero = parseJson(R"("a\u0000b")");
    EXPECT_EQ(zero.textValue, std::string("a\0b", 3));
}

TEST(Json, NumbersKeepTheirSourceText)
{
    struct Case
    {
        std::string json;
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"1.50", "1.50", 1.5}, {"+5", "+5", 5},     {"007", "007", 7},
        {"1.2.3", "1.2.3", 1.2}, {"-", "-", 0},     {"1e3,", "1e3", 1000},
    };
    for (const Case& c : cases) {
        JsonValue v = parseJson(c.json);
        ASSERT_EQ(v.kind, JsonKind::number) << c.json;
        EXPECT_EQ(v.textValue, c.text);
        EXPECT_EQ(v.numberValue, c.value);
    }
}

TEST(Json, MalformedTextGivesNull)
{
    const char* cases[] = {"", "   \n\t", "[1,]", "{\"a\":1,}", "\"unterminated", "[1, 2", "{\"a\" 1}",
                           "{a:1}", "[trueish]", "x", "\"bad \\u12G4\"", "\"\\ud83d\\u12\"", "\"ends in \\"};
    for (const char* json : cases) {
        JsonValue v = parseJson(json);
        EXPECT_EQ(v.kind, JsonKind::null) << json;
        EXPECT_EQ(v.size(), 0u);
    }
}

TEST(Json, EmptyContainersAndTrailingText)
{
    EXPECT_EQ(parseJson("{ \n }").kind, JsonKind::object);
    EXPECT_EQ(parseJson("[ \t ]").kind, JsonKind::array);
    EXPECT_EQ(parseJson("[ \t ]").size(), 0u);
    JsonValue first = parseJson("[1] [2] garbage");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.item(0).number(0), 1);
    EXPECT_TRUE(parseJson("trueish").boolValue);
}

TEST(Json, NestingIsBoundedAtTwoHundred)
{
    auto nested = [](int levels, const std::string& inner) {
        return std::string(levels, '[') + inner + std::string(levels, ']');
    };
    EXPECT_EQ(parseJson(nested(200, "")).kind, JsonKind::array);
    EXPECT_EQ(parseJson(nested(199, "1")).kind, JsonKind::array);
    EXPECT_EQ(parseJson(nested(200, "1")).kind, JsonKind::null);
    // Far deeper input fails the same way, without deep recursion.
    EXPECT_EQ(parseJson(nested(100000, "")).kind, JsonKind::null);
    std::string objects;
    for (int i = 0; i < 201; ++i) objects += "{\"k\":";
    EXPECT_EQ(parseJson(objects + "1" + std::string(201, '}')).kind, JsonKind::null);
}
