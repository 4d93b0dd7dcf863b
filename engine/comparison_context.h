// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Everything one comparison works on, handed to the engine explicitly: no globals.
// The owner (the application object, the console front end or a test) keeps each part
// alive for as long as the context is used.
#pragma once

#include <cstddef>

#include "engine/comparison_stats.h"
#include "engine/entry_observer.h"
#include "engine/host.h"
#include "engine/message_store.h"
#include "engine/run_flags.h"
#include "engine/run_status.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "settings/settings.h"

namespace qs {

struct ComparisonContext {
    Settings& settings;
    const RunSwitches& switches;
    ComparisonStats& stats;
    RunFlags& flags;
    MessageStore& store;
    RunStatus& status;
    Host& host;
    FileSystem& fs;
    Clock& clock;
    // Told of every compared source entry: a baseline being recorded or judged against.
    EntryObserver* observer = nullptr;
    // The entries the folder workers take at a time from a large folder (0: their own
    // number); a test makes it small so that a small tree has large folders.
    std::size_t sliceEntries = 0;

    // The same run reading through `files`: every other part stays the one given, so that
    // nothing the run was handed (a baseline's observer) is lost on the way.
    [[nodiscard]] ComparisonContext ReadingThrough(FileSystem& files) const {
        ComparisonContext with{settings, switches, stats, flags, store, status, host, files, clock};
        with.observer = observer;
        with.sliceEntries = sliceEntries;
        return with;
    }
};

}  // namespace qs
