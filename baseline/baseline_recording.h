// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// One run's recording of a new baseline, as both programs make it: Begin opens the file
// and takes its write lock before the run (so that a file that cannot serve, or one
// another run is writing, is refused before anything is compared), the recorder observes
// the run, and Finish commits what it saw, or says why nothing was recorded: a write that
// failed, or a run that ended early, whose baseline would lack what it never reached.
//
// Threads: Begin and Finish on the owner thread; the recorder is called on the comparison
// thread in between.
#pragma once

#include <memory>
#include <string>

#include "baseline/baseline_observers.h"
#include "baseline/baseline_store.h"
#include "engine/comparison_stats.h"
#include "platform/file_system.h"

namespace qs {

// The /D: letters of the checks of `report`.
[[nodiscard]] std::string CheckLetters(const ReportFlags& report);

class BaselineRecording {
  public:
    // `file` must be absolute; `judge`, when given, gives the run's verdicts. The problem's
    // line, or empty.
    [[nodiscard]] std::string Begin(FileSystem& fs, const std::string& file,
                                    EntryObserver* judge = nullptr);
    [[nodiscard]] EntryObserver* Observer() { return recorder_.get(); }
    // The problem's line, or empty when the baseline was committed.
    [[nodiscard]] std::string Finish(const ComparisonStats& stats, bool endedEarly);
    [[nodiscard]] const std::string& File() const { return file_; }

  private:
    std::string file_;
    std::unique_ptr<BaselineWriter> writer_;
    std::unique_ptr<BaselineRecorder> recorder_;
};

}  // namespace qs
