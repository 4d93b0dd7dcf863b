// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// How large the last complete runs of a few pairs were: the entries compared and the bytes
// read, so that the next run of the same pair can tell how far it has come. A pair is
// known by a 64-bit key made of everything that decides which entries a run visits and
// whether it reads their contents (paths, filter, subfolders, contents check, names with a
// dot, excludes), so that no path is stored for it. The newest run comes first; at most
// kRunTotalsKept pairs are kept. In the INI file each is one value: the key in sixteen
// hexadecimal digits, the entries and the bytes, separated by a space.
//
// Errors: a stored value that is not of that form is not taken. Threads: whoever owns the
// settings record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

struct Settings;

inline constexpr std::size_t kRunTotalsKept = 8;

struct RunSize {
    uint64_t entries = 0;
    uint64_t bytes = 0;

    bool operator==(const RunSize&) const = default;
};

struct RunTotals {
    uint64_t pair = 0;
    RunSize size;

    bool operator==(const RunTotals&) const = default;
};

// The key of a run of `source` against `target` with `filter` under `settings`, the texts
// as typed: blanks around them and a final "/" do not count.
[[nodiscard]] uint64_t RunPairKey(const std::string& source, const std::string& target,
                                  const std::string& filter, const Settings& settings);

// The size of the last complete run of `pair`, when one is kept.
[[nodiscard]] std::optional<RunSize> KnownRunSize(const std::vector<RunTotals>& kept,
                                                  uint64_t pair);

// Keeps `totals` first, in place of an older entry of the same pair, and drops the oldest
// beyond kRunTotalsKept.
void RememberRunSize(std::vector<RunTotals>& kept, const RunTotals& totals);

[[nodiscard]] std::string RunTotalsText(const RunTotals& totals);
[[nodiscard]] std::optional<RunTotals> ParseRunTotals(std::string_view text);

}  // namespace qs
