// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "baseline/sums_file.h"

#include <set>

#include "baseline/baseline_observers.h"
#include "engine/compare_entry.h"
#include "platform/visible_name.h"

namespace qs {
namespace {

// Exchanges baselines with lists in the sha256sum format. SumsText turns entries into lines;
// ParseSums reads a list into paths and digests, and RecordSums looks those paths up below a
// folder and adds them to a writer that has already begun, leaving the commit to the caller. A
// name with a backslash, line feed or carriage return is escaped and its line starts with a
// backslash, so that no name can break a line in two.
bool NeedsEscape(const std::string& name) {
    return name.find_first_of("\\\n\r") != std::string::npos;
}

std::string Escaped(const std::string& name) {
    std::string text;
    for (const char c : name) {
        if (c == '\\') {
            text += "\\\\";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else {
            text += c;
        }
    }
    return text;
}

// Undoes Escaped. It fails on a backslash at the very end or before anything but a backslash, n or
// r, and name then holds only what came before.
bool Unescape(const std::string& text, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            name += text[i];
            continue;
        }
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
            case '\\':
                name += '\\';
                break;
            case 'n':
                name += '\n';
                break;
            case 'r':
                name += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

std::string LineProblem(std::size_t number) {
    return "line " + std::to_string(number) + " is not a sha256sum line";
}

}  // namespace

std::string SumsText(const std::vector<BaselineEntry>& entries, std::size_t& left) {
    std::string text;
    left = 0;
    for (const BaselineEntry& entry : entries) {
        if (entry.kind != BaselineKind::File) {
            continue;
        }
        if (!entry.hasDigest) {
            // Only files without a digest are counted; folders, links and other kinds are passed
            // over silently.
            ++left;
            continue;
        }
        const bool escape = NeedsEscape(entry.path);
        if (escape) {
            text += '\\';
        }
        text += DigestHex(entry.digest);
        text += "  ";
        text += escape ? Escaped(entry.path) : entry.path;
        text += '\n';
    }
    return text;
}

bool ParseSums(const std::string& text, std::vector<SumsLine>& lines, std::string& problem) {
    lines.clear();
    std::size_t start = 0;
    std::size_t number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Accepts CRLF line ends. A carriage return at the end of a name survives in lists from
        // SumsText, which writes it as an escape.
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        const bool escaped = line.front() == '\\';
        if (escaped) {
            // With the marker gone the digest starts at 0 here too, so the offsets below hold for
            // escaped and plain lines alike.
            line.erase(0, 1);
        }
        // The shortest line has 67 characters: 64 hex digits, a space, the mode character and one
        // character of name, which starts at 66. The length is tested first, so the indexing stays
        // in range.
        SumsLine parsed;
        // "DIGEST  NAME" (text mode) or "DIGEST *NAME" (binary mode).
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*') ||
            !DigestFromHex(line.substr(0, 64), parsed.digest)) {
            problem = LineProblem(number);
            return false;
        }
        std::string name = line.substr(66);
        if (escaped && !Unescape(line.substr(66), name)) {
            problem = LineProblem(number);
            return false;
        }
        // "././a/b" becomes "a/b", while a bare "./" becomes empty and is refused below.
        while (name.starts_with("./")) {
            name.erase(0, 2);
        }
        if (name.empty() || name.starts_with('/')) {
            problem = "line " + std::to_string(number) + " names no file below a folder";
            return false;
        }
        parsed.path = std::move(name);
        lines.push_back(std::move(parsed));
    }
    return true;
}

// When this returns false, `problem` tells of a path that is missing or of the wrong kind and
// `outcome` of a failed write, so the caller must look at both. Entries added before the failure
// stay in the writer's transaction.
bool RecordSums(FileSystem& fs, const std::string& folder, const std::vector<SumsLine>& lines,
                BaselineWriter& writer, BaselineOutcome& outcome, std::string& problem) {
    std::set<std::string> folders;
    for (const SumsLine& line : lines) {
        // The folders on the way first, each once.
        for (auto slash = line.path.find('/'); slash != std::string::npos;
             slash = line.path.find('/', slash + 1)) {
            // For "a/b/c.txt" this gives "a" and then "a/b"; a path without a slash gives none.
            const std::string parent = line.path.substr(0, slash);
            if (!folders.insert(parent).second) {
                continue;
            }
            FindData data;
            if (fs.Lookup(JoinPath(folder, parent), data) != ERROR_SUCCESS || !data.IsDirectory()) {
                problem = VisibleName(folder, VisibleFor::Text) + " holds no folder " +
                          VisibleName(parent, VisibleFor::Text);
                return false;
            }
            if (outcome = writer.Add(EntryOf(parent, data)); !outcome.Ok()) {
                return false;
            }
        }
        FindData data;
        const std::string path = JoinPath(folder, line.path);
        if (fs.Lookup(path, data) != ERROR_SUCCESS || data.IsDirectory() || data.IsLink() ||
            data.IsSpecial()) {
            problem = VisibleName(folder, VisibleFor::Text) + " holds no file " +
                      VisibleName(line.path, VisibleFor::Text);
            return false;
        }
        BaselineEntry entry = EntryOf(line.path, data);
        // The digest is the listed one, and without hasDigest Add would store NULL. A path listed
        // twice ends up with the later digest, since Add replaces.
        entry.digest = line.digest;
        entry.hasDigest = true;
        if (outcome = writer.Add(entry); !outcome.Ok()) {
            return false;
        }
    }
    return true;
}

}  // namespace qs
