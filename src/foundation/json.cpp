// The lenient JSON reader: a recursive descent over the text, bounded at maxJsonDepth nested values.
// Any syntax error clears one flag and the whole parse then yields the null value.
#include "foundation/json.h"

#include <cstdlib>

namespace {

struct JsonParser
{
    const std::string* input;
    uint64_t pos = 0;
    int32_t depth = 0;
    bool ok = true;

    bool atEnd() const { return pos >= input->size(); }
    char peek() const { return (*input)[pos]; }
    bool startsWith(const char* word, std::size_t length) const
    {
        return input->compare(pos, length, word) == 0;
    }

    void skipBlanks()
    {
        while (!atEnd()) {
            char c = peek();
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            ++pos;
        }
    }

    uint16_t parseHex4()
    {
        if (input->size() - pos < 4) {
            ok = false;
            return 0;
        }
        uint16_t value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = (*input)[pos++];
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                ok = false;
                return 0;
            }
            value = static_cast<uint16_t>(value << 4 | digit);
        }
        return value;
    }

    static void appendCodePoint(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp <= 0xFFFF) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    void parseUnicodeEscape(std::string& out)
    {
        uint32_t unit = parseHex4();
        if (!ok) return;
        if (unit >= 0xD800 && unit <= 0xDBFF && input->size() - pos >= 2 && (*input)[pos] == '\\' &&
            (*input)[pos + 1] == 'u') {
            pos += 2;
            uint32_t second = parseHex4();
            if (!ok) return;
            if (second >= 0xDC00 && second <= 0xDFFF) {
                appendCodePoint(out, 0x10000 + (unit - 0xD800) * 1024 + (second - 0xDC00));
                return;
            }
            // Not a low half: both units are kept, each on its own, so no text is dropped.
            appendCodePoint(out, unit);
            appendCodePoint(out, second);
            return;
        }
        // A lone surrogate is written in its three-byte form.
        appendCodePoint(out, unit);
    }

    std::string parseString()
    {
        ++pos; // the opening quote
        std::string text;
        while (!atEnd() && ok) {
            char c = (*input)[pos++];
            if (c == '"') return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (atEnd()) break;
            char escape = (*input)[pos++];
            switch (escape) {
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': parseUnicodeEscape(text); break;
            default: text += escape; break;
            }
        }
        ok = false;
        return text;
    }

    void parseObject(JsonValue& out)
    {
        out.kind = JsonKind::object;
        ++pos;
        skipBlanks();
        if (!atEnd() && peek() == '}') {
            ++pos;
            return;
        }
        while (true) {
            skipBlanks();
            if (atEnd() || peek() != '"') {
                ok = false;
                return;
            }
            std::string key = parseString();
            if (!ok) return;
            skipBlanks();
            if (atEnd() || peek() != ':') {
                ok = false;
                return;
            }
            ++pos;
            JsonValue value;
            parseValue(value);
            if (!ok) return;
            // A repeated key: the later value wins.
            out.members.insert_or_assign(std::move(key), std::move(value));
            skipBlanks();
            if (atEnd()) {
                ok = false;
                return;
            }
            char c = (*input)[pos++];
            if (c == '}') return;
            if (c != ',') {
                ok = false;
                return;
            }
        }
    }

    void parseArray(JsonValue& out)
    {
        out.kind = JsonKind::array;
        ++pos;
        skipBlanks();
        if (!atEnd() && peek() == ']') {
            ++pos;
            return;
        }
        while (ok) {
            out.items.emplace_back();
            parseValue(out.items.back());
            if (!ok) return;
            skipBlanks();
            if (atEnd()) {
                ok = false;
                return;
            }
            char c = (*input)[pos++];
            if (c == ']') return;
            if (c != ',') ok = false;
        }
    }

    void parseNumber(JsonValue& out)
    {
        uint64_t start = pos;
        while (!atEnd()) {
            char c = peek();
            bool numberByte = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
            if (!numberByte) break;
            ++pos;
        }
        if (pos == start) {
            ok = false;
            return;
        }
        out.kind = JsonKind::number;
        out.textValue = input->substr(start, pos - start);
        out.numberValue = std::strtod(out.textValue.c_str(), nullptr);
    }

    void parseValue(JsonValue& out)
    {
        out = JsonValue();
        skipBlanks();
        if (atEnd()) {
            ok = false;
            return;
        }
        if (++depth > maxJsonDepth) {
            ok = false;
            return;
        }
        char c = peek();
        if (c == '{') {
            parseObject(out);
        } else if (c == '[') {
            parseArray(out);
        } else if (c == '"') {
            out.kind = JsonKind::string;
            out.textValue = parseString();
        } else if (startsWith("true", 4)) {
            out.kind = JsonKind::boolean;
            out.boolValue = true;
            pos += 4;
        } else if (startsWith("false", 5)) {
            out.kind = JsonKind::boolean;
            pos += 5;
        } else if (startsWith("null", 4)) {
            pos += 4;
        } else {
            parseNumber(out);
        }
        if (ok) --depth;
    }
};

} // namespace

JsonValue parseJson(const std::string& text)
{
    JsonParser parser{&text};
    JsonValue result;
    parser.parseValue(result);
    if (!parser.ok) return JsonValue();
    return result;
}

const JsonValue& jsonNull()
{
    // Made once on first use and never destroyed, so a lookup made while the process ends still
    // finds it; any number of threads may read it.
    static const JsonValue* const null = new JsonValue();
    return *null;
}

const JsonValue& JsonValue::member(const std::string& key) const
{
    if (kind != JsonKind::object) return jsonNull();
    auto found = members.find(key);
    return found == members.end() ? jsonNull() : found->second;
}

const JsonValue& JsonValue::item(std::size_t index) const
{
    if (kind != JsonKind::array || index >= items.size()) return jsonNull();
    return items[index];
}

std::size_t JsonValue::size() const
{
    if (kind == JsonKind::array) return items.size();
    if (kind == JsonKind::object) return members.size();
    return 0;
}

double JsonValue::number(double fallback) const
{
    if (kind == JsonKind::number) return numberValue;
    if (kind == JsonKind::string && !textValue.empty()) return std::strtod(textValue.c_str(), nullptr);
    return fallback;
}

std::string JsonValue::text(const std::string& fallback) const
{
    if (kind == JsonKind::string || kind == JsonKind::number) return textValue;
    return fallback;
}
