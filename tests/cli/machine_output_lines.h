// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reads the console's machine-readable outputs back: JSON Lines into one object per line,
// and RFC 4180 CSV into rows of fields.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qs::test {

[[nodiscard]] std::vector<nlohmann::json> JsonLines(const std::string& text);

// Quoted fields may hold commas, doubled quotes and line breaks; CRLF ends a row.
[[nodiscard]] std::vector<std::vector<std::string>> CsvRows(const std::string& text);

}  // namespace qs::test
