// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the console does with baselines (--record, --baseline, --export-sums, --from-sums).
// A run that records or is judged against a baseline, or verifies a target against one
// alone, is prepared before anything is compared: every file is opened and checked then,
// so that a file that is not a baseline, one of a newer schema, a damaged one, one whose
// recorded root does not fit the target, or one that another run is writing is refused
// with one line before the comparison. After the run the new baseline is committed (or the
// reason it could not be written is given) and the sums are written.
//
// Threads: the owner thread; the observers it hands out are called on the comparison
// thread while the run goes on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "baseline/baseline_file_system.h"
#include "baseline/baseline_observers.h"
#include "baseline/baseline_recording.h"
#include "baseline/baseline_store.h"
#include "cli/long_options.h"
#include "engine/comparison_stats.h"
#include "platform/file_system.h"

namespace qs {

// Why the baseline options do not fit the Source and Target given, empty when they do;
// nothing when the usual rule (a Source and a Target) decides.
[[nodiscard]] std::optional<std::string> BaselineArgumentsProblem(const ConsoleOptions& options,
                                                                  bool hasSource, bool hasTarget);

// Whether the options ask for work on baseline files alone, without a comparison
// (--export-sums of a --baseline, --from-sums into a --record).
[[nodiscard]] bool IsBaselineCommand(const ConsoleOptions& options, bool hasSource, bool hasTarget);

// Does that work; the exit code (0, or 255 with one line on standard error).
[[nodiscard]] int RunBaselineCommand(const ConsoleOptions& options, FileSystem& fs,
                                     const std::string& startDirectory,
                                     const std::optional<std::string>& source);

class BaselineRun {
  public:
    // Opens and checks what the options name; the refusal's line, or empty.
    [[nodiscard]] std::string Prepare(const ConsoleOptions& options, FileSystem& fs,
                                      const std::string& startDirectory, bool hasSource,
                                      const std::optional<std::string>& target);

    // The file system the run compares through: the baseline's when verifying alone.
    [[nodiscard]] FileSystem& Files(FileSystem& fs) { return files_ ? *files_ : fs; }
    [[nodiscard]] EntryObserver* Observer();
    [[nodiscard]] bool VerifiesAlone() const { return files_ != nullptr; }
    [[nodiscard]] bool Judged() const { return judge_ != nullptr; }
    // The Source a run verifying alone compares with: the baseline file's own path.
    [[nodiscard]] const std::string& SourceRoot() const { return root_; }

    // Commits the recorded baseline and writes the sums; the problem's line, or empty.
    // A run that ended early records nothing.
    [[nodiscard]] std::string Finish(const ComparisonStats& stats, bool endedEarly, FileSystem& fs);

  private:
    std::string recordPath_;
    std::string sumsPath_;
    std::string root_;
    BaselineRecording recording_;
    std::unique_ptr<BaselineJudge> judge_;
    std::unique_ptr<BaselineFileSystem> files_;
};

}  // namespace qs
