// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The pieces of reading the INI file that loading and saving share: a key's value as the
// settings take it (absent, empty and the "Not Found" marker alike), the number and flag
// rules, what a file name part is, the IniPath pointer a start would follow, and the
// notices. Errors: none (an unusable value reads as absent). Threads: the caller's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/comparison_context.h"
#include "platform/file_system.h"
#include "platform/profile_file.h"

namespace qs {

using IniValue = std::optional<std::string>;

[[nodiscard]] std::string_view SkipLeadingBlanks(std::string_view text);

// A key's value in section "Config", or std::nullopt when it is absent: missing, empty,
// the marker, or (for a path, whose `limit` is its buffer) longer than a path may be: a
// cut path would name another file. Flags and numbers only look at their first characters.
[[nodiscard]] IniValue ReadIniValue(const ProfileFile& file, const std::string& key,
                                    std::size_t limit = std::string::npos);

// 1 unless the value begins with "0" / 0 unless it begins with "1".
[[nodiscard]] int OnUnlessZero(const IniValue& value);
[[nodiscard]] int OffUnlessOne(const IniValue& value);

// The decimal prefix (optional sign, digits; the rest ignored), 0 without digits. Values
// beyond int saturate, so that they fail every range check.
[[nodiscard]] int DecimalPrefix(const IniValue& value);

// The file-name part of a path: the text after its last "/"; none for a path that ends in
// "/" or whose last part is "." or "..".
[[nodiscard]] bool HasFileNamePart(std::string_view path);
[[nodiscard]] bool HasDirectoryPart(std::string_view path);

// The file the pointer IniPath in the default file names, when a start would follow it:
// it has a file name and names a file that can be opened for reading. A bare name lies in
// StartDirectory; a name with a folder part is taken as written.
[[nodiscard]] std::optional<std::string> FollowedPointer(FileSystem& fs, const IniValue& pointer);

// Whether `text` holds an ASCII control character (a line break, a tab, an escape, DEL):
// a file name with one is no name a user typed on purpose.
[[nodiscard]] bool HoldsControlCharacter(std::string_view text);

// StartDirectory is still there as a folder: a bare INI name means a file in it, and in a
// start directory that is gone no file would land where the next start looks.
[[nodiscard]] bool StartDirectoryPresent(ComparisonContext& ctx);

// Shows `text` in an OK prompt over the main window unless QuietMode is set.
void ShowNotice(ComparisonContext& ctx, const std::string& text);

}  // namespace qs
