// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A session as the programs build theirs, for the benchmarks: a headless host over the
// real file system and clock, with the message limit off so that a million messages all
// go in. `ctx` is the session's context.
#pragma once

#include <string>

#include "engine/comparison_context.h"
#include "engine/headless_host.h"
#include "engine/session.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"

namespace qs {

struct BenchEngine {
    RealFileSystem fs;
    RealClock clock;
    Session session{fs, clock, StartDirectory(fs)};
    Settings& settings = session.settings;
    ComparisonStats& stats = session.stats;
    MessageStore& store = session.store;
    HeadlessHost host{settings};
    ComparisonContext ctx = session.Context(host);

    BenchEngine() {
        settings.UseMessageLimit = 0;
        session.PublishLiveSettings();
    }

  private:
    static std::string StartDirectory(FileSystem& system) {
        std::string start;
        return PrepareProcess(system, start) == ProcessStart::Ready ? start : std::string("/");
    }
};

}  // namespace qs
