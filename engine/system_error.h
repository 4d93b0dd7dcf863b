// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// System errors met while working: the system's text of a code, the Abort/Retry/Skip
// question and the message that records the failure. PromptSystemError runs on the
// thread that met the error and takes no lock.
#pragma once

#include <string>

#include "engine/comparison_context.h"
#include "engine/comparison_stats.h"
#include "engine/host.h"
#include "platform/error_codes.h"
#include "platform/file_system.h"
#include "settings/settings.h"

namespace qs {

// The system text of a code; 34 has a fixed text whatever the system says.
[[nodiscard]] std::string SystemTextOf(ErrorCode code);
// The same, followed by the line of the file system's own details of `code` at `path`
// where it has any (FileSystem::ErrorDetails). `path` may be null.
[[nodiscard]] std::string SystemTextOf(const FileSystem& fs, ErrorCode code,
                                       const std::string* path);

// Every run of control characters becomes one space; leading ones vanish.
[[nodiscard]] std::string SqueezeControlChars(const std::string& text);

// Asks Abort, Retry (and Skip when offered) and counts the answer into `stats`
// (Abort: cancelled and systemErrors; Skip: systemErrors and filesSkipped). In quiet mode
// returns PromptNotShown at once, showing and counting nothing, unless Skip is offered and
// SkipOnError is on: then it counts and returns Skip without a prompt. `path` may be null.
int PromptSystemError(Host& host, const RunSwitches& switches, ComparisonStats& stats,
                      const FileSystem& fs, ErrorCode code, const std::string* path, bool offerSkip,
                      PromptOwner owner);
int PromptSystemError(ComparisonContext& ctx, ErrorCode code, const std::string* path,
                      bool offerSkip, PromptOwner owner);

// Adds " System Error %d: <squeezed text>" (SystemTextOf with the details) under `path` (flags 2049
// when skipped, else 1) and returns AddMessage's count.
int RecordSystemError(ComparisonContext& ctx, ErrorCode code, const std::string& path,
                      bool isFolder, bool skipped);

}  // namespace qs
