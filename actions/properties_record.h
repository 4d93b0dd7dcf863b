// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the file properties dialog shows of one message, as plain data: the recorded side
// (the entry data the message kept when the comparison ran) and the current side (the
// same two paths looked up on disk now), each as texts ready to draw, with the attribute
// word, whether the entry was there, its permission bits and, for a contents difference,
// where the contents first differ. Also the paths a copy or move from the dialog acts on.
//
// Paths are rebuilt only from the message and the roots of the run that made it, and kept
// as bytes; nothing here changes a file. A lookup never follows a final symbolic link (a
// link is shown as the link it is), as the comparison's own lookups do.
//
// Errors: an entry that cannot be looked up is shown as missing; nothing is thrown.
// Threads: pure functions over the caller's data and file system; any one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/comparison_stats.h"
#include "engine/message_record.h"
#include "platform/file_system.h"

namespace qs {

// One side (source or target) of a properties record.
struct SideProperties {
    std::string path;      // bytes; a folder's path may end with "/"
    std::string size;      // "1,234 bytes"; empty for a folder or a missing entry
    std::string created;   // empty when missing; "Unknown" when not recorded
    std::string accessed;  // empty when missing
    std::string modified;  // empty when missing
    uint32_t attributes = 0;
    // Current record: the entry was found on disk. Comparison record: the target side is
    // 0 for a not-found message; the source side is always 1 (a message has its source).
    bool present = false;

    [[nodiscard]] bool IsFolder() const;
};

struct FileProperties {
    SideProperties source;
    SideProperties target;
    std::string message;
    // For an error message (recorded side only): the path, a blank line, the message and,
    // when the user chose Skip, "This file was skipped.". Empty for every other message.
    std::string errorText;
    // The message is about a folder (the rule for dropping a folder's trailing "/").
    bool folder = false;
    ContentsDamage damage;                            // recorded side only
    BaselineVerdict verdict = BaselineVerdict::None;  // recorded side only
};

enum class PropertiesKind {
    ErrorMessage,  // only `errorText` of the recorded side was filled
    Entry,         // both records were filled, the current one from the disk
};

// Fills `recorded` from the message and `current` from the disk (through
// ReadCurrentProperties). For an error message only `recorded` is changed.
PropertiesKind FillProperties(const MessageRecord& record, const ComparisonStats& run,
                              FileSystem& fs, FileProperties& recorded, FileProperties& current);

// Looks both of `current`'s paths up on disk again and fills their data.
void ReadCurrentProperties(FileSystem& fs, FileProperties& current);

// The permission bits of an attribute word as `ls` shows them ("rwxr-x---", with s, S, t
// and T for the set-id and sticky bits).
[[nodiscard]] std::string PermissionText(uint32_t attributes);

// Where two files' contents first differ, in words; empty when the message has no such
// record.
[[nodiscard]] std::string DamageText(const ContentsDamage& damage);

// Which side changed since the run's baseline, in words; empty when the message has no
// verdict.
[[nodiscard]] std::string VerdictText(BaselineVerdict verdict);

// The two paths of a copy or move from the properties dialog.
struct CopyOrMovePaths {
    std::string from;
    std::string to;
};

// For a comparison of two files, the acting side's file whole, into the other file's folder
// under the acting file's own name; otherwise the acting side's path onto the other side's,
// a folder's trailing "/" dropped from both. Nothing when a path is missing (a message
// whose path does not lie under the run's target).
[[nodiscard]] std::optional<CopyOrMovePaths> PropertiesCopyOrMove(const FileProperties& recorded,
                                                                  const ComparisonStats& run,
                                                                  bool fromSource);

// A path as a delete from the properties dialog names it: a folder's trailing "/" dropped.
[[nodiscard]] std::string PropertiesDeletePath(const FileProperties& recorded, bool source);

}  // namespace qs
