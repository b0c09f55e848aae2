// Reading a collection index: obtaining the text (file or sharing PC), parsing header and rows,
// choosing the groupable columns, and the value and distinct-value queries.
#include "scene/tag_table.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "foundation/csv.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plain_http.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "foundation/url.h"
#include "imaging/photo.h"

namespace {

// An index names at most 8,192 pictures; anything near this size is not an index.
constexpr size_t maxIndexBytes = 64 * 1024 * 1024;

// Reads a whole file; false when it does not open, cannot be read or is larger than maxIndexBytes.
bool readIndexFile(const std::string& path, std::string& text, bool& tooLarge)
{
    tooLarge = false;
    FILE* file = openFileUtf8(path, "rb");
    if (!file) return false;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (text.size() + got > maxIndexBytes) {
            tooLarge = true;
            break;
        }
        text.append(chunk, got);
    }
    const bool ok = !tooLarge && !std::ferror(file);
    std::fclose(file);
    if (!ok) text.clear();
    return ok;
}

// Where a header field's values go: the index of its kept column, fileSlot, or nowhere.
constexpr size_t fileSlot = static_cast<size_t>(-1) - 1;
constexpr size_t nowhere = static_cast<size_t>(-1);

// One data line read in place into file and row (an empty value per column): the trimmed field at
// each header position that has a place goes there; where the line is shorter, values stay empty.
// Fields with nowhere to go and fields past the last placed one are passed over without being kept,
// so a line padded to a wide header costs its values, not its commas.
void readRow(std::string_view line, const std::vector<size_t>& placeOfField, std::string& file,
             std::vector<std::string>& row)
{
    file.clear();
    std::string field;
    for (size_t at = 0, index = 0; at <= line.size() && index < placeOfField.size(); ++index) {
        at = readCsvField(line, at, field);
        const size_t place = placeOfField[index];
        if (place == nowhere) continue;
        (place == fileSlot ? file : row[place]) = trim(field);
    }
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

} // namespace

std::string lastPathComponent(std::string_view text)
{
    size_t separator = text.find_last_of("/\\");
    if (separator != std::string_view::npos) text = text.substr(separator + 1);
    return toLowerAscii(text);
}

std::string pathBelowFolder(std::string_view path, std::string_view folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    if (folder.empty() || path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder ||
        path[folder.size()] != '/')
        return {};
    return std::string(path.substr(folder.size() + 1));
}

namespace {

// The key of a "file" value or a relative photo path in rowsByPath: ASCII lower case, '/' between
// folders (an index written by hand may use either separator).
std::string pathKey(std::string_view text)
{
    std::string key = toLowerAscii(text);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

} // namespace

void TagTable::clear()
{
    columns.clear();
    groupable.clear();
    rows.clear();
    rowsByPath.clear();
    path.clear();
    folder.clear();
    found = false;
}

void TagTable::loadCollectionFile(const std::string& source)
{
    if (source.empty()) {
        clear();
        return;
    }
    // "/" always: on this platform a backslash is an ordinary byte of a folder's name.
    load(source + "/_nuvra.csv", isHttpUrl(source) ? source + "/file" : source);
}

void TagTable::load(const std::string& pathOrUrl, const std::string& pictureFolder)
{
    clear();
    if (pathOrUrl.empty()) return;
    folder = pictureFolder;
    std::string text;
    if (isHttpUrl(pathOrUrl)) {
        uint32_t status = 0;
        // Only "http://" comes here, and httpGet hands exactly those to the plain client.
        if (!plainHttpGet(pathOrUrl, text, status)) return;
    } else {
        bool tooLarge = false;
        if (!readIndexFile(pathOrUrl, text, tooLarge)) {
            if (tooLarge)
                logLine("Index %s is larger than %zu bytes, so it was ignored", pathOrUrl.c_str(),
                        maxIndexBytes);
            return;
        }
    }
    found = true;
    parse(text, pathOrUrl);
}

void TagTable::parse(std::string_view text, const std::string& origin)
{
    if (text.empty()) return;
    size_t position = 0;
    std::string_view headerLine = nextLine(text, position);
    if (headerLine.size() > 2 && headerLine.substr(0, 3) == "\xEF\xBB\xBF") headerLine.remove_prefix(3);
    std::vector<std::string> header = splitCsvLine(headerLine);

    size_t fileField = header.size();
    for (size_t i = 0; i < header.size(); ++i) {
        if (toLowerAscii(header[i]) == "file") {
            fileField = i;
            break;
        }
    }
    if (fileField == header.size()) {
        logLine("Index %s has no \"file\" column, so it was ignored", origin.c_str());
        return;
    }

    // Where each header field goes: the "file" slot, its kept column, or nowhere (a nameless field).
    std::vector<size_t> placeOfField(header.size(), nowhere);
    for (size_t i = 0; i < header.size(); ++i) {
        if (i == fileField) {
            placeOfField[i] = fileSlot;
        } else if (!header[i].empty()) {
            placeOfField[i] = columns.size();
            columns.push_back(toLowerAscii(header[i]));
        }
    }
    // A line is read up to the last field that goes somewhere.
    while (placeOfField.back() == nowhere)
        placeOfField.pop_back();

    std::string file;
    while (position < text.size()) {
        const std::string_view line = withoutFinalCr(nextLine(text, position));
        if (isBlankLine(line)) continue;
        std::vector<std::string> row(columns.size());
        readRow(line, placeOfField, file, row);
        if (file.empty()) continue;
        if (file.find_first_of("/\\") != std::string::npos) rowsByPath.insert_or_assign(pathKey(file), row);
        rows.insert_or_assign(lastPathComponent(file), std::move(row));
    }

    path = origin;
    chooseGroupable();
    std::string summary = joined(columns) + "; group by: ";
    summary += groupable.empty() ? std::string("(nothing worth grouping)") : joined(groupable);
    logLine("Index %s: %d photos, columns: %s", origin.c_str(), static_cast<int>(rows.size()),
            summary.c_str());
}

void TagTable::chooseGroupable()
{
    const size_t rowCount = rows.size();
    for (size_t column = 0; column < columns.size(); ++column) {
        size_t filled = 0;
        std::unordered_set<std::string> different;
        for (const auto& [key, row] : rows) {
            if (row[column].empty()) continue;
            ++filled;
            different.insert(toLowerAscii(row[column]));
        }
        const size_t d = different.size();
        const size_t limit = rowCount < 8 ? rowCount - 1 : rowCount / 2;
        if (d > 1 && d <= limit && 2 * filled >= rowCount) groupable.push_back(columns[column]);
    }
}

const std::vector<std::string>* TagTable::rowOf(const Photo& photo) const
{
    if (rows.empty() || photo.path.empty()) return nullptr;
    if (!rowsByPath.empty()) {
        const std::string below = pathBelowFolder(photo.path, folder);
        auto byPath = rowsByPath.find(pathKey(below.empty() ? photo.path : below));
        if (byPath != rowsByPath.end()) return &byPath->second;
    }
    auto byName = rows.find(lastPathComponent(photo.path));
    return byName == rows.end() ? nullptr : &byName->second;
}

std::string TagTable::value(const Photo& photo, const std::string& column) const
{
    const std::vector<std::string>* row = rowOf(photo);
    if (row == nullptr) return {};
    std::string name = toLowerAscii(column);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name) return (*row)[i];
    return {};
}

std::vector<std::string> TagTable::distinctValues(const std::string& column) const
{
    auto at = std::find(columns.begin(), columns.end(), column);
    if (at == columns.end()) return {};
    const size_t index = static_cast<size_t>(at - columns.begin());
    std::vector<std::string> values;
    std::unordered_set<std::string> seen;
    for (const auto* table : {&rows, &rowsByPath}) {
        for (const auto& [key, row] : *table) {
            const std::string& text = row[index];
            if (!text.empty() && seen.insert(text).second) values.push_back(text);
        }
    }
    // Sort keys are made once; std::string compares its bytes as unsigned, a proper prefix first.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(values.size());
    for (std::string& text : values)
        keyed.emplace_back(toLowerAscii(text), std::move(text));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    values.clear();
    for (auto& entry : keyed)
        values.push_back(std::move(entry.second));
    return values;
}
