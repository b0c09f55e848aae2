// Writing one CSV field and reading one CSV line, the rules every index file shares.
// Reading is lenient: a quote may open anywhere in a field and an unclosed quote runs to the end.
#include "foundation/csv.h"

#include "foundation/text.h"

std::string csvQuote(std::string_view field)
{
    bool mustQuote = field.find_first_of(",\"\r\n") != std::string_view::npos;
    if (!mustQuote) {
        if (field.empty()) return {};
        // An outer blank would be lost to the trim on reading; a tab is not protected.
        mustQuote = field.front() == ' ' || field.back() == ' ';
    }
    if (!mustQuote) return std::string(field);
    std::string quoted;
    quoted.reserve(field.size() + 2);
    quoted += '"';
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::size_t readCsvField(std::string_view line, std::size_t at, std::string& field)
{
    field.clear();
    bool quoting = false;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (!quoting) {
            if (c == '"')
                quoting = true;
            else if (c == ',')
                return at + 1;
            else
                field += c;
        } else if (c == '"') {
            if (at + 1 < line.size() && line[at + 1] == '"') {
                field += '"';
                ++at;
            } else {
                quoting = false;
            }
        } else {
            field += c;
        }
    }
    return line.size() + 1;
}

std::vector<std::string> splitCsvFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t at = 0; at <= line.size();) {
        at = readCsvField(line, at, field);
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<std::string> splitCsvLine(std::string_view line)
{
    std::vector<std::string> fields = splitCsvFields(line);
    for (std::string& field : fields) field = trim(field);
    return fields;
}
