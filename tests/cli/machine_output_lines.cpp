// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "machine_output_lines.h"

namespace qs::test {

// Splits the program's machine-readable text into values that tests can compare: one parsed JSON
// value per LF-ended line, or CSV rows of unquoted fields. A blank JSON line makes the parser
// throw.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> objects;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // Without a final LF, end is npos and the huge count is cut to the rest of the text.
        objects.push_back(nlohmann::json::parse(text.substr(at, end - at)));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return objects;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Tested before the closing quote, so that "a""b" in quotes yields a"b as one field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // Each CRLF opens a new row, so the last one is empty. The text must end in CRLF: "a\r\nb"
    // would yield only the row a.
    rows.pop_back();  // after the last CRLF
    return rows;
}

}  // namespace qs::test
