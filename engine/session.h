// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What one program instance holds, built the same way by the console program, the window
// program, the tests and the benchmarks: the settings with the run-time switches, the live
// settings a run reads while it goes on (in the run flags), the record of the last run, the
// run flags, the message store, the run status, and the file system through which every
// relative path (a Source typed as "photos", the log, INI, error and dump files) is
// resolved against the start directory, so that nothing changes the process's current
// directory.
//
// Threads: the session belongs to the thread that owns the windows (the console's main
// thread). A run reads it from the comparison thread only through the runner
// (engine/comparison_runner.h), which hands that thread a copy of the settings.
#pragma once

#include <string>

#include "engine/comparison_context.h"
#include "engine/comparison_stats.h"
#include "engine/message_store.h"
#include "engine/run_flags.h"
#include "engine/run_status.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/start_directory_file_system.h"
#include "settings/settings.h"

namespace qs {

class Session {
  public:
    // `system` is the system's file system (or a test's), `startDirectory` the absolute
    // folder the program was started in; the settings get their defaults with it.
    Session(FileSystem& system, Clock& clock, const std::string& startDirectory);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A context over the session's own settings and `host`, for work on the owner thread:
    // loading and saving the settings, reports, the checks of browse and explore.
    [[nodiscard]] ComparisonContext Context(Host& host);

    // Publishes the settings a running comparison follows as they change (the message
    // limit switch, the message limit and the abbreviations); call after changing them.
    void PublishLiveSettings() { flags.live.Publish(settings); }

    [[nodiscard]] FileSystem& Files() { return fs_; }
    [[nodiscard]] Clock& Time() { return clock_; }

    Settings settings;
    RunSwitches switches;
    ComparisonStats stats;
    RunFlags flags;
    MessageStore store;
    RunStatus status;
    // The baseline the next runs record or are judged against; null for none. The owner
    // keeps it alive while a run uses it.
    EntryObserver* observer = nullptr;

  private:
    StartDirectoryFileSystem fs_;
    Clock& clock_;
};

// How the start-up shared by both programs went.
enum class ProcessStart { Ready, NoStartDirectory };

// The start-up both programs share before they make a session: raises the open-file limit
// (the walk holds one open listing per level of a deep tree) and finds the start directory.
[[nodiscard]] ProcessStart PrepareProcess(FileSystem& system, std::string& startDirectory);

}  // namespace qs
