// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/mount_table.h"

namespace qs {

namespace {

bool IsOpticalType(std::string_view type) {
    return type == "iso9660" || type == "udf";
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// The table writes space, tab, newline and backslash in names as "\ooo".
std::string Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits after the backslash; otherwise the backslash is
        // copied as it is. "\040" gives 4 << 3 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
            IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Splits at spaces, a run of them counting as one, so no field is empty. The views point into the
// caller's text.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = line.find(' ', start);
        // For the last field `end` is npos, and substr cuts the oversized count to what is left.
        fields.push_back(line.substr(start, end - start));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return fields;
}

// A last line without a newline is handled too; an empty line reaches the handler as empty text.
template <typename LineHandler>
void ForEachLine(std::string_view text, LineHandler handle) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        handle(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

}  // namespace

std::vector<std::string> OpticalMountPointsFromMountInfo(std::string_view text) {
    std::vector<std::string> roots;
    ForEachLine(text, [&](std::string_view line) {
        // id parent major:minor root mount-point options [optional...] - type source super
        const std::vector<std::string_view> fields = Fields(line);
        // The optional fields vary in number, so the type is found by the "-" before it. In "36 35
        // 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro" that is field 6 and the type field 7; one
        // optional field moves both up by one.
        for (std::size_t i = 6; i + 1 < fields.size(); ++i) {
            if (fields[i] == "-") {
                if (IsOpticalType(fields[i + 1])) {
                    // Unescaped only after the split, so that a space in the name cannot divide
                    // the field.
                    roots.push_back(Unescape(fields[4]));
                }
                break;
            }
        }
    });
    return roots;
}

std::vector<std::string> OpticalMountPointsFromMounts(std::string_view text) {
    std::vector<std::string> roots;
    ForEachLine(text, [&](std::string_view line) {
        const std::vector<std::string_view> fields = Fields(line);
        // Here the type has a fixed place, and a line too short to hold it is skipped.
        if (fields.size() >= 3 && IsOpticalType(fields[2])) {
            roots.push_back(Unescape(fields[1]));
        }
    });
    return roots;
}

}  // namespace qs
