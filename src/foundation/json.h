// A small lenient JSON reader: one pass over UTF-8 text into a tree of JsonValue, with lookups that
// never fail (a missing member or item is one shared null value). It reads only; nothing is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class JsonKind : int32_t
{
    null = 0,
    boolean = 1,
    number = 2,
    string = 3,
    array = 4,
    object = 5,
};

// Values nested deeper than this fail the whole parse, which bounds the recursion for any input.
inline constexpr int32_t maxJsonDepth = 200;

struct JsonValue
{
    JsonKind kind = JsonKind::null;
    bool boolValue = false;                  // a bool's value
    double numberValue = 0;                  // a number's value
    std::string textValue;                   // a string's text, or a number's source text as written
    std::vector<JsonValue> items;            // an array's elements in input order
    std::map<std::string, JsonValue> members; // an object's members by key; a repeated key keeps the last

    // Any thread. The member of an object, else the shared null value.
    const JsonValue& member(const std::string& key) const;
    // Any thread. The element of an array, else the shared null value (also past the end).
    const JsonValue& item(std::size_t index) const;
    // Any thread. Elements of an array or members of an object; 0 otherwise.
    std::size_t size() const;
    // Any thread. A number's value; a non-empty string read by strtod; the fallback otherwise.
    double number(double fallback = 0) const;
    // Any thread. A string's text or a number's source text; the fallback otherwise.
    std::string text(const std::string& fallback = {}) const;
};

// Any thread. The value the text begins with (trailing text is ignored); null when it does not parse.
JsonValue parseJson(const std::string& text);

// Any thread. The one shared, read-only null value.
const JsonValue& jsonNull();
