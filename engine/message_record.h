// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// One message of the list: the path it is about, its text (beginning with a space), the
// arrival key (n + 1 for a file, -(n + 1) for a folder, n being its row), an icon index,
// its EventFlags, the source and target entry data (zero when it has none) and, for a
// contents difference, where the damage is.
#pragma once

#include <cstdint>
#include <string>

#include "platform/find_data.h"

namespace qs {

// How the first difference of two files' contents shows.
enum class DamageKind : uint8_t {
    None,             // no contents difference, or one found without reading
    Differs,          // both files hold a byte at `offset`, and the two bytes differ
    TargetEndsEarly,  // the target ends at `offset` (its size), the source goes on
    TargetRunsOn,     // the source ends at `offset` (its size), the target goes on
};

// Which side changed since the baseline a run was given, for a contents, size or
// modification-time difference; None in runs without a baseline and for other messages.
enum class BaselineVerdict : uint8_t {
    None,
    SourceChanged,
    TargetChanged,
    BothChanged,
    NotInBaseline,
};

// Where two files' contents first differ.
struct ContentsDamage {
    DamageKind kind = DamageKind::None;
    uint64_t offset = 0;

    bool operator==(const ContentsDamage&) const = default;
};

struct MessageRecord {
    std::string path;
    std::string message;
    int32_t sequenceKey = 0;
    int32_t iconIndex = 0;
    uint32_t eventFlags = 0;
    // Held as two fields, the kind (and the verdict) in the padding after the flags, so
    // that the record grows by the offset alone.
    DamageKind damageKind = DamageKind::None;
    BaselineVerdict verdict = BaselineVerdict::None;
    EntryData source;
    EntryData target;
    uint64_t damageOffset = 0;

    [[nodiscard]] ContentsDamage Damage() const { return {damageKind, damageOffset}; }

    [[nodiscard]] bool IsFolder() const { return sequenceKey < 0; }
};

}  // namespace qs
