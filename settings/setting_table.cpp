// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "settings/setting_table.h"

namespace qs {

namespace {

// The report flags are one block, so that ReportFlagRows covers them all and nothing else;
// every row names exactly one field.
constexpr bool RowsAreWellFormed() {
    for (std::size_t i = 0; i < kSettingRows.size(); ++i) {
        const bool inBlock =
            i >= setting_rows::kFirstReportRow && i < setting_rows::kFirstReportRow + 12;
        // The trait and the `flag` pointer must both agree with the position: rows 10 to 21 have
        // them, the others have neither.
        if (kSettingRows[i].Is(kReportFlag) != inBlock ||
            (kSettingRows[i].flag != nullptr) != inBlock) {
            return false;
        }
        // Each comparison adds 0 or 1. FieldOf and ValueOf rely on the sum being 1: they fall back
        // to `member` without testing it for null.
        const int fields = (kSettingRows[i].member != nullptr) + (kSettingRows[i].flag != nullptr) +
                           (kSettingRows[i].careful != nullptr);
        if (fields != 1) {
            return false;
        }
    }
    return true;
}
static_assert(RowsAreWellFormed());

}  // namespace

const SettingRow* FindSettingRow(std::string_view key) {
    for (const SettingRow& row : kSettingRows) {
        // `row.key` is compared by its characters, not by its address. The pointer returned is
        // into the constant table and needs no release.
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

// Returns a reference into the caller's record, so assigning to it changes the setting; ValueOf is
// the read-only counterpart.
int& FieldOf(const SettingRow& row, Settings& settings) {
    if (row.flag != nullptr) {
        return settings.report.*row.flag;
    }
    return row.careful != nullptr ? settings.careful.*row.careful : settings.*row.member;
}

int ValueOf(const SettingRow& row, const Settings& settings) {
    if (row.flag != nullptr) {
        return settings.report.*row.flag;
    }
    return row.careful != nullptr ? settings.careful.*row.careful : settings.*row.member;
}

CarefulSwitches Normalised(CarefulSwitches switches) {
    // Works on its own copy, so the caller's switches keep their values. Exclude has no row and
    // passes through unchanged.
    for (const SettingRow& row : kSettingRows) {
        if (row.careful == nullptr) {
            continue;
        }
        int& value = switches.*row.careful;
        if (row.IsSwitch()) {
            // Any nonzero value, even -1, becomes 1, whereas a number such as Workers at -3 is
            // raised to its low of 0.
            value = value != 0 ? 1 : 0;
        } else if (value < row.low) {
            value = row.low;
        }
    }
    return switches;
}

}  // namespace qs
