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

std::vector<std::string> splitCsvFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::string current;
    bool quoting = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (!quoting) {
            if (c == '"') {
                quoting = true;
            } else if (c == ',') {
                fields.push_back(std::move(current));
                current.clear();
            } else {
                current += c;
            }
        } else if (c == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoting = false;
            }
        } else {
            current += c;
        }
    }
    fields.push_back(std::move(current));
    return fields;
}

std::vector<std::string> splitCsvLine(std::string_view line)
{
    std::vector<std::string> fields = splitCsvFields(line);
    for (std::string& field : fields) field = trim(field);
    return fields;
}
