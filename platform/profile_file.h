// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A profile (INI) file held in memory: section header lines "[name]" and "key=value" lines,
// read from and written back to the file system. Section and key names are compared
// ignoring ASCII case; values come back trimmed of surrounding white space, and without
// one pair of matching quotes (" or ') around them. A write changes only the one line it
// concerns (or adds one), so comments, blank lines, unknown keys and other sections are
// written back byte for byte, with the file's own line ends; the line written is
// "key=value", the value in one more pair of quotes when reading would change it.
//
// Reading: a UTF-8 byte order mark at the start is passed over (and written back); LF and
// CRLF line ends; lines without "=" (and lines whose first character is
// ";" or "#") are kept but never looked up; a key before any section header belongs to no
// section; of repeated keys the first counts; sections of the same name count as one, in
// file order. At most kProfileFileMaxBytes are read: the rest of a longer file, and the
// incomplete line at the cut, are treated as absent, and Save refuses to write such a
// model back (it would drop the rest of the file).
// Bytes that are not text (NUL, binary) are kept like any other; a value ends at its first
// NUL byte. Only a regular file that is the user's own is read (Load).
//
// Errors are ErrorCodes, never exceptions. One object belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_codes.h"
#include "platform/file_system.h"

namespace qs {

inline constexpr std::size_t kProfileFileMaxBytes = std::size_t{1} << 20;

class ProfileFile {
  public:
    // Replaces the model with the file's text. A missing file (or folder) gives an empty
    // model and 0; any other failure gives an empty model and the code. Only a file that
    // is the user's own is read (FileSystem::ReadOwnFile): another gives an empty model,
    // ERROR_ACCESS_DENIED, and Trust() says why; what others may have written is no
    // setting of the user's.
    ErrorCode Load(FileSystem& fs, const std::string& path);

    // Whether the last Load found the user's own file (or none at all).
    [[nodiscard]] FileTrust Trust() const { return trust_; }

    // Replaces the model with `text` (cut to kProfileFileMaxBytes as Load does).
    void Parse(std::string_view text);

    // The value of the first `key` in section `section`, trimmed; std::nullopt when the
    // section or the key is missing. An empty value is an empty string.
    [[nodiscard]] std::optional<std::string> GetString(std::string_view section,
                                                       std::string_view key) const;

    // Gives `key` the value `value`: the first occurrence's line becomes "key=value";
    // a missing key is added after the last key of its section; a missing section is added
    // at the end of the file. Returns false and changes nothing when a name or the value
    // cannot be written as one line (a line break or NUL; "=" in a key; "]" in a section).
    bool SetString(std::string_view section, std::string_view key, std::string_view value);

    // The file's text as it would be saved.
    [[nodiscard]] std::string Text() const;

    // True when the last Load or Parse cut a longer text at kProfileFileMaxBytes.
    [[nodiscard]] bool Truncated() const { return truncated_; }

    // Writes Text() to `path` through FileSystem::ReplaceFile: afterwards the file holds
    // either its old bytes or all of the new ones. A model cut from a longer text is not
    // written: the code of "file too large", and the file is left as it is.
    ErrorCode Save(FileSystem& fs, const std::string& path) const;

  private:
    enum class LineKind { Other, Section, Key };

    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\n", "\r\n", or "" for a last line without one
        LineKind kind = LineKind::Other;
        std::string name;            // the section or key name, trimmed
        std::size_t valueStart = 0;  // Key: offset of the value's first character
    };

    static Line MakeLine(std::string text, std::string end);
    [[nodiscard]] std::string LineEnd() const;
    // Index of the line holding `key` in `section`, or npos; `sectionHeader` receives the
    // first header of that section (npos when the section is missing).
    [[nodiscard]] std::size_t FindKey(std::string_view section, std::string_view key,
                                      std::size_t& sectionHeader) const;
    void InsertLine(std::size_t position, std::string text);

    std::vector<Line> lines_;
    bool truncated_ = false;
    bool byteOrderMark_ = false;
    FileTrust trust_ = FileTrust::OwnFile;
};

}  // namespace qs
