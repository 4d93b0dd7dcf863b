// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Writing the messages of a large run in the console's machine-readable forms.
//
// Benchmarks (wall time of the measured call only; the store is filled once with a million
// messages: paths in 1,000 folders, one in 40 about a folder, one in 50 a skipped system
// error, the others findings with source and target data):
//   BM_WriteJsonLines  WriteJsonLines (run object, every message, summary) into a FileSink
//                      over a file in the current folder (page cache, no sync)
//   BM_WriteCsv        WriteCsv of every message, likewise
// Counters: MB_per_s (10^6 bytes of output per second), output_bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/add_message.h"
#include "engine/event_flags.h"
#include "results/csv_writer.h"
#include "results/file_sink.h"
#include "results/json_lines_writer.h"

namespace qs {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Serves both as the fill count and as the number TimeWriter expects in the store, so a fill that
// lost messages is never timed as a full one. With 1,000 messages per folder, folder numbers run
// from 0 to 999 and fit the three digits of the paths.
constexpr std::size_t kMessages = 1000000;

// The base constructor has already turned the message limit off when this one starts to fill the
// store.
struct Engine : BenchEngine {
    Engine() {
        static const char* const kTexts[] = {
            " Last Modification Time Different", " Contents Different",
            " Size, Last Modification Time Different", " Target File Not Found"};
        // Parallel to kTexts: one index picks both the text and its flags, so the two arrays must
        // keep the same order and length.
        static const uint32_t kFlags[] = {EF_MOD_TIME, EF_CONTENTS, EF_SIZE | EF_MOD_TIME,
                                          EF_FILE_NOT_FOUND};
        EntryData source;
        source.attributes = FILE_ATTRIBUTE_NORMAL | (0644u << PERMISSION_SHIFT);
        source.creationTime = 133400000000000000ULL;
        source.accessTime = 133500000000000000ULL;
        source.writeTime = 133500000000000000ULL;
        source.size = 8200;
        // The target differs from the source in its write time alone, even for findings whose text
        // speaks of size or contents.
        EntryData target = source;
        target.writeTime += 10000000;
        char path[192];
        // Xorshift state with a fixed seed, so each run gets the same paths. It must not be zero,
        // since zero would stay zero at every step.
        uint32_t state = 2463534242u;
        for (std::size_t i = 0; i < kMessages; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const std::size_t folder = i / 1000;
            // This case and the skipped errors below never meet: multiples of 40 are even, while i
            // % 50 == 1 holds only for odd i. That makes 25,000 folders, 20,000 errors and 955,000
            // other findings.
            if (i % 40 == 0) {
                std::snprintf(path, sizeof path, "/srv/backup/target/photos/d%03zu/sub%02u/",
                              folder, state % 100);
                AddMessage(ctx, path, " Target Directory Not Found", true, EF_DIR_NOT_FOUND,
                           &source, nullptr);
                continue;
            }
            std::snprintf(path, sizeof path, "/srv/backup/target/photos/d%03zu/IMG_%07u.JPEG",
                          folder, state % 9999991u);
            if (i % 50 == 1) {
                AddMessage(ctx, path, " System Error 5: Access is denied. ", false,
                           EF_SYSTEM_ERROR | EF_SKIPPED, nullptr, nullptr);
                continue;
            }
            const std::size_t kind = (state >> 12) % 4;
            // Kind 3, the file not found, passes no target data; kinds 0 to 2 pass both sides.
            AddMessage(ctx, path, kTexts[kind], false, kFlags[kind], &source,
                       kFlags[kind] == EF_FILE_NOT_FOUND ? nullptr : &target);
        }
        // No comparison runs here, so the summary fields are set by hand.
        stats.sourcePath = "/srv/backup/source";
        stats.targetPath = "/srv/backup/target";
        stats.filter = "*.*";
        stats.summaryReady = 1;
        stats.messagesWritten = static_cast<int>(kMessages);
    }
};

// Filled on the first call, outside the timed part, and then shared by both benchmarks.
Engine& SharedEngine() {
    static Engine engine;
    return engine;
}

void TimeWriter(benchmark::State& state, const std::function<void(ReportSink&)>& write) {
    Engine& engine = SharedEngine();
    if (engine.store.Count() != kMessages) {
        state.SkipWithError("the store did not keep every message");
        return;
    }
    const std::string path = "machine_output_bench.out";
    uint64_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<OutputFile> file;
        if (engine.fs.OpenForWriting(path, WriteMode::CreateAlways, file) != ERROR_SUCCESS) {
            state.SkipWithError("cannot write machine_output_bench.out here");
            return;
        }
        const auto start = SteadyClock::now();
        {
            // The inner scope ends the sink before the clock is read and before the file it refers
            // to is released. Flushing first lets FirstError also cover output that was still
            // buffered.
            FileSink sink(*file);
            write(sink);
            sink.Flush();
            if (sink.FirstError() != ERROR_SUCCESS) {
                state.SkipWithError("a write failed");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
        // The file object goes before its size is read, and both steps fall outside the measured
        // time.
        file.reset();
        if (std::FILE* written = std::fopen(path.c_str(), "rb")) {
            std::fseek(written, 0, SEEK_END);
            bytes = static_cast<uint64_t>(std::ftell(written));
            std::fclose(written);
        }
    }
    std::remove(path.c_str());
    // The size from the last iteration stands for all of them, which holds because each one writes
    // the same messages.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["output_bytes"] = static_cast<double>(bytes);
    // The rate divides the total by the measured time: 10 iterations of 200,000,000 bytes are
    // 2,000 MB, and over 4 seconds that gives 500.
    state.counters["MB_per_s"] = benchmark::Counter(
        static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
}

void BM_WriteJsonLines(benchmark::State& state) {
    Engine& engine = SharedEngine();
    const std::string commandLine = "/S:/srv/backup/source /T:/srv/backup/target --format=json";
    const std::vector<GivenOption> options{{"format", "json"}};
    // Built once, so the local time is the same text in every iteration. The command line and
    // options outlive the whole measurement.
    const MachineOutputInput input{
        engine.stats, engine.store, commandLine, options, engine.clock.LocalTime(), 0,
        false,        false};
    TimeWriter(state, [&](ReportSink& sink) { WriteJsonLines(sink, input); });
}

void BM_WriteCsv(benchmark::State& state) {
    Engine& engine = SharedEngine();
    TimeWriter(state, [&](ReportSink& sink) { WriteCsv(sink, engine.store); });
}

// Manual time makes the benchmark count only what SetIterationTime reports, also towards the
// two-second minimum.
BENCHMARK(BM_WriteJsonLines)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
