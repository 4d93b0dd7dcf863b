// Everything a run hands the engine, for the benchmarks: a headless host over the real file
// system and clock, with the message limit off so that a million messages all go in.
#pragma once

#include "config/settings.h"
#include "engine/comparison_context.h"
#include "engine/comparison_stats.h"
#include "engine/headless_host.h"
#include "engine/message_store.h"
#include "engine/run_flags.h"
#include "engine/run_status.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"

namespace qs {

struct BenchEngine {
    Settings settings;
    RunSwitches switches;
    ComparisonStats stats;
    RunFlags flags;
    MessageStore store;
    RunStatus status;
    HeadlessHost host{settings};
    RealFileSystem fs;
    RealClock clock;
    ComparisonContext ctx{settings, switches, stats, flags, store, status, host, fs, clock};

    BenchEngine() { settings.UseMessageLimit = 0; }
};

}  // namespace qs
