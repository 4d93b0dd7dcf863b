// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Sorting a list of one million messages and writing it as a report, the two things the
// window thread does with the messages once a large run has ended.
//
// Benchmarks (wall time of the measured call only; the store is filled once):
//   BM_SortMessages/<key>/<descending>  SortMessages on the arrival order, the order a run
//                                       leaves, by each of the five keys. Counters:
//                                       ns_per_message, out_of_order (adjacent pairs that
//                                       CompareMessages puts the other way round after the
//                                       sort; 0 unless the key is not a consistent order)
//   BM_WriteReport                      WriteReportText of the summary and every message
//                                       into a FileSink over a file in the folder the
//                                       program runs in (page cache, no sync). Counters:
//                                       MB_per_s (10^6 bytes), report_bytes
//
// With --lines=FILE the program writes the same million messages as text lines instead,
// for bench/sort_compare.sh, which times `sort` on them:
//   path TAB message TAB arrival number TAB name TAB type
// (name and type are the texts the file name and file type keys order by, so that
// `sort -k` can be given the same keys).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_engine.h"
#include "engine/add_message.h"
#include "engine/event_flags.h"
#include "results/compare_messages.h"
#include "results/file_sink.h"
#include "results/report_text.h"

namespace qs {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kMessages = 1000000;
constexpr std::size_t kFolderEvery = 40;  // one message in 40 is about a folder

const char* const kFileTexts[] = {
    " Last Modification Time Different",
    " Contents Different",
    " Size, Last Modification Time Different",
    " Target File Not Found",
    " Attributes Different",
    " Contents, Size Different",
    " Last Access Time Different",
    " Target File Not Found",
};
constexpr uint32_t kFileFlags[] = {
    EF_MOD_TIME,   EF_CONTENTS,           EF_SIZE | EF_MOD_TIME, EF_FILE_NOT_FOUND,
    EF_ATTRIBUTES, EF_CONTENTS | EF_SIZE, EF_ACCESS_TIME,        EF_FILE_NOT_FOUND,
};
constexpr std::size_t kFileKinds = sizeof kFileTexts / sizeof kFileTexts[0];

struct Message {
    std::string path;
    const char* text;
    uint32_t flags;
    bool isFolder;
};

// A million findings spread over a tree of 5 top folders, 1,000 folders and mixed names,
// in the order a walk would meet them; folder paths end in "/".
std::vector<Message> MakeMessages() {
    static const char* const kTops[] = {"projects/Quarterly", "photos/2023/summer", "mail/archive",
                                        "src/engine/tests", "Documents"};
    static const char* const kExtensions[] = {".txt", ".JPEG", ".cpp", ".docx", ".h", ""};
    static const char* const kStems[] = {"report_", "IMG_", "notes-", "Budget ", "data."};
    std::vector<Message> messages;
    messages.reserve(kMessages);
    char buffer[192];
    uint32_t state = 2463534242u;  // xorshift: names that do not arrive sorted
    for (std::size_t i = 0; i < kMessages; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const std::size_t folder = i / 1000;
        const char* top = kTops[folder % 5];
        if (i % kFolderEvery == 0) {
            std::snprintf(buffer, sizeof buffer, "/srv/backup/target/%s/d%03zu/sub%02u/", top,
                          folder, state % 100);
            messages.push_back({buffer, " Target Directory Not Found", EF_DIR_NOT_FOUND, true});
            continue;
        }
        std::snprintf(buffer, sizeof buffer, "/srv/backup/target/%s/d%03zu/%s%07u%s", top, folder,
                      kStems[state % 5], state % 9999991u, kExtensions[(state >> 8) % 6]);
        const std::size_t kind = (state >> 12) % kFileKinds;
        messages.push_back({buffer, kFileTexts[kind], kFileFlags[kind], false});
    }
    return messages;
}

// The engine with the million messages in the store, and their arrival order.
struct Engine : BenchEngine {
    std::vector<const MessageRecord*> arrivalOrder;
    StoreView arrivalView;

    Engine() {
        EntryData source;
        source.attributes = FILE_ATTRIBUTE_NORMAL | (0644u << PERMISSION_SHIFT);
        source.writeTime = 133500000000000000ULL;
        source.size = 8200;
        EntryData target = source;
        target.writeTime += 10000000;
        std::string text;
        for (const Message& message : MakeMessages()) {
            text = message.text;
            const bool found = (message.flags & (EF_FILE_NOT_FOUND | EF_DIR_NOT_FOUND)) == 0;
            AddMessage(ctx, message.path, text, message.isFolder, message.flags, &source,
                       found ? &target : nullptr);
        }
        stats.sourcePath = "/srv/backup/source";
        stats.targetPath = "/srv/backup/target";
        stats.filter = "*.*";
        stats.summaryReady = 1;
        StoreView view;
        if (store.OrderCopy(arrivalOrder, view)) {
            arrivalView = view;
        }
    }

    void RestoreArrivalOrder() { (void)store.ApplyOrder(arrivalOrder, arrivalView); }
};

Engine& SharedEngine() {
    static Engine engine;
    return engine;
}

void BM_SortMessages(benchmark::State& state) {
    Engine& engine = SharedEngine();
    if (engine.store.Count() != kMessages) {
        state.SkipWithError("the store did not keep every message");
        return;
    }
    engine.settings.SortKey = static_cast<int>(state.range(0));
    engine.settings.SortDescending = static_cast<int>(state.range(1));
    for (auto _ : state) {
        engine.RestoreArrivalOrder();
        const auto start = SteadyClock::now();
        SortMessages(engine.store, engine.settings);
        state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
    }
    int64_t outOfOrder = 0;
    std::vector<const MessageRecord*> records;
    StoreView view;
    (void)engine.store.OrderCopy(records, view);
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (CompareMessages(*records[i - 1], *records[i], engine.settings.SortKey,
                            engine.settings.SortDescending) > 0) {
            ++outOfOrder;
        }
    }
    engine.RestoreArrivalOrder();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMessages));
    state.counters["ns_per_message"] =
        benchmark::Counter(static_cast<double>(kMessages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["out_of_order"] = static_cast<double>(outOfOrder);
}

BENCHMARK(BM_SortMessages)
    ->ArgNames({"key", "descending"})
    ->Args({kSortKeyEventTime, 0})
    ->Args({kSortKeyFilePath, 0})
    ->Args({kSortKeyFilePath, 1})
    ->Args({kSortKeyFileName, 0})
    ->Args({kSortKeyFileType, 0})
    ->Args({kSortKeyEventType, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_WriteReport(benchmark::State& state) {
    Engine& engine = SharedEngine();
    const std::string path = "sort_report_bench.log";
    const std::string commandLine = "/S:/srv/backup/source /T:/srv/backup/target /R /X /Q";
    const ReportInput input{engine.stats, engine.store, 0, &commandLine, nullptr, engine.clock};
    uint64_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<OutputFile> file;
        if (engine.fs.OpenForWriting(path, WriteMode::CreateAlways, file) != ERROR_SUCCESS) {
            state.SkipWithError("cannot write sort_report_bench.log here");
            return;
        }
        const auto start = SteadyClock::now();
        {
            FileSink sink(*file);
            WriteReportText(sink, MessageScope::AllMessages, true, false, input);
            sink.Flush();
            if (sink.FirstError() != ERROR_SUCCESS) {
                state.SkipWithError("a write failed");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
        file.reset();
        std::FILE* written = std::fopen(path.c_str(), "rb");
        if (written != nullptr) {
            std::fseek(written, 0, SEEK_END);
            bytes = static_cast<uint64_t>(std::ftell(written));
            std::fclose(written);
        }
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["report_bytes"] = static_cast<double>(bytes);
    state.counters["MB_per_s"] = benchmark::Counter(
        static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
}

BENCHMARK(BM_WriteReport)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the file name key orders by: the text after the last "/", of a folder its own name.
std::string_view NameOf(const Message& message) {
    std::string_view path = message.path;
    if (message.isFolder && !path.empty()) {
        path.remove_suffix(1);
    }
    const std::size_t last = path.rfind('/');
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

// From the last "." of the whole path; empty for a folder or a path without a dot.
std::string_view TypeOf(const Message& message) {
    if (message.isFolder) {
        return {};
    }
    const std::string_view path = message.path;
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : path.substr(dot);
}

int WriteLines(const char* fileName) {
    std::FILE* out = std::fopen(fileName, "wb");
    if (out == nullptr) {
        std::perror(fileName);
        return 1;
    }
    std::size_t arrival = 0;
    for (const Message& message : MakeMessages()) {
        const std::string_view name = NameOf(message);
        const std::string_view type = TypeOf(message);
        std::fprintf(out, "%s\t%s\t%zu\t%.*s\t%.*s\n", message.path.c_str(), message.text,
                     ++arrival, static_cast<int>(name.size()), name.data(),
                     static_cast<int>(type.size()), type.data());
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace
}  // namespace qs

int main(int argc, char** argv) {
    constexpr std::string_view kLinesOption = "--lines=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, kLinesOption.size()) == kLinesOption) {
            return qs::WriteLines(argv[i] + kLinesOption.size());
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
