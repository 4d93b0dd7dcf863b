// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Checksum lists in the format of coreutils' sha256sum: "DIGEST  NAME" per line, a line
// whose name holds a backslash or a line break beginning with "\" and those written as
// "\\", "\n" and "\r", so that `sha256sum -c` checks a copy against a baseline, and an
// existing list can begin a baseline. Pure functions; no threads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "baseline/baseline_store.h"
#include "platform/file_system.h"

namespace qs {

// The lines of every file of `entries` that has a digest, in the entries' order; `left`
// counts the files without one.
[[nodiscard]] std::string SumsText(const std::vector<BaselineEntry>& entries, std::size_t& left);

struct SumsLine {
    std::string path;  // as listed, "./" at its start dropped
    Sha256Digest digest{};
};

// False at the first line that is not a sha256sum line; `problem` names it.
[[nodiscard]] bool ParseSums(const std::string& text, std::vector<SumsLine>& lines,
                             std::string& problem);

// Writes a baseline from `lines`: each listed file as `fs` finds it under `folder` (its
// kind, size, mode and time) with the listed digest, and the folders on the way to it.
// False when a listed file is not there or is not a file, with `problem` saying which, or
// when a write failed (`outcome`).
[[nodiscard]] bool RecordSums(FileSystem& fs, const std::string& folder,
                              const std::vector<SumsLine>& lines, BaselineWriter& writer,
                              BaselineOutcome& outcome, std::string& problem);

}  // namespace qs
