// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Fills the message store with one million messages through AddMessage, as a run with a
// million findings would, and empties it again with ResetMessageStore.
//
// Counters of BM_AddMessageMillion (averages over the iterations):
//   ns_per_message    wall time of one AddMessage (icon, record, store, count text)
//   bytes_per_record  heap growth per message beyond the two texts' own blocks: the record
//                     header, the pointer slot and the allocator's overhead (goal < 200)
//   reset_call_ms     time ResetMessageStore takes on the calling thread
//   freeing_done_ms   time from that call until the freeing thread has finished
// Single-threaded apart from the store's own freeing thread.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/add_message.h"
#include "engine/event_flags.h"

namespace qs {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kMessages = 1000000;

struct Finding {
    const char* text;
    uint32_t flags;
    bool hasTarget;
};

// The mix of a typical large run: mostly metadata differences, some not found.
constexpr Finding kFindings[] = {
    {" Last Modification Time Different", EF_MOD_TIME, true},
    {" Contents Different", EF_CONTENTS, true},
    {" Size, Last Modification Time Different", EF_SIZE | EF_MOD_TIME, true},
    {" Target File Not Found", EF_FILE_NOT_FOUND, false},
    {" Attributes Different", EF_ATTRIBUTES, true},
    {" Contents, Size Different", EF_CONTENTS | EF_SIZE, true},
    {" Creation Time Different", EF_CREATION_TIME, true},
    {" Target File Not Found", EF_FILE_NOT_FOUND, false},
};
constexpr std::size_t kFindingKinds = sizeof kFindings / sizeof kFindings[0];

// Target paths of about 60 bytes, varied in length like real trees.
const std::vector<std::string>& Paths() {
    static const std::vector<std::string> paths = [] {
        static const char* const kFolders[] = {"projects/quarterly", "photos/2023/summer",
                                               "mail/archive", "src/engine/tests", "documents"};
        static const char* const kExtensions[] = {".txt", ".jpeg", ".cpp", ".docx", ".h"};
        std::vector<std::string> made;
        made.reserve(kMessages);
        char buffer[160];
        for (std::size_t i = 0; i < kMessages; ++i) {
            std::snprintf(buffer, sizeof buffer, "/srv/backup/target/%s/d%03zu/report_%07zu%s",
                          kFolders[i % 5], (i / 50) % 1000, i, kExtensions[(i / 3) % 5]);
            made.emplace_back(buffer);
        }
        return made;
    }();
    return paths;
}

// Every byte the allocator has handed out and not yet taken back, mapped blocks included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a block for `length` characters and a terminator costs on its own, as the
// allocator counts it (usable size plus its size word).
std::size_t TextBlockSize(std::size_t length) {
    static std::map<std::size_t, std::size_t> sizes;
    auto found = sizes.find(length);
    if (found == sizes.end()) {
        void* block = std::malloc(length + 1);
        const std::size_t size = malloc_usable_size(block) + sizeof(std::size_t);
        std::free(block);
        found = sizes.emplace(length, size).first;
    }
    return found->second;
}

using Engine = BenchEngine;

void BM_AddMessageMillion(benchmark::State& state) {
    const std::vector<std::string>& paths = Paths();
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < kMessages; ++i) {
        textBytes +=
            TextBlockSize(paths[i].size()) +
            TextBlockSize(std::char_traits<char>::length(kFindings[i % kFindingKinds].text));
    }
    const std::string texts[kFindingKinds] = {
        kFindings[0].text, kFindings[1].text, kFindings[2].text, kFindings[3].text,
        kFindings[4].text, kFindings[5].text, kFindings[6].text, kFindings[7].text};
    EntryData source;
    source.attributes = FILE_ATTRIBUTE_NORMAL | (0644u << PERMISSION_SHIFT);
    source.writeTime = 133500000000000000ULL;
    source.size = 8200;
    EntryData target = source;
    target.writeTime += 10000000;

    Engine engine;
    double fillSeconds = 0;
    double recordBytes = 0;
    double resetSeconds = 0;
    double freeingSeconds = 0;
    for (auto _ : state) {
        engine.stats = ComparisonStats{};
        const std::size_t heapBefore = HeapInUse();
        const auto fillStart = SteadyClock::now();
        for (std::size_t i = 0; i < kMessages; ++i) {
            const Finding& finding = kFindings[i % kFindingKinds];
            AddMessage(engine.ctx, paths[i], texts[i % kFindingKinds], false, finding.flags,
                       &source, finding.hasTarget ? &target : nullptr);
        }
        const auto fillEnd = SteadyClock::now();
        const std::size_t heapAfter = HeapInUse();
        const double fill = std::chrono::duration<double>(fillEnd - fillStart).count();
        state.SetIterationTime(fill);
        fillSeconds += fill;
        recordBytes += (static_cast<double>(heapAfter) - static_cast<double>(heapBefore) -
                        static_cast<double>(textBytes)) /
                       kMessages;
        if (engine.store.Count() != kMessages) {
            state.SkipWithError("the store did not keep every message");
            break;
        }

        const auto resetStart = SteadyClock::now();
        engine.store.ResetMessageStore();
        const auto resetEnd = SteadyClock::now();
        engine.store.WaitForFreeing();
        const auto freeingEnd = SteadyClock::now();
        resetSeconds += std::chrono::duration<double>(resetEnd - resetStart).count();
        freeingSeconds += std::chrono::duration<double>(freeingEnd - resetStart).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations == 0) {
        return;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMessages));
    state.counters["ns_per_message"] = fillSeconds * 1e9 / kMessages / iterations;
    state.counters["bytes_per_record"] = recordBytes / iterations;
    state.counters["reset_call_ms"] = resetSeconds * 1e3 / iterations;
    state.counters["freeing_done_ms"] = freeingSeconds * 1e3 / iterations;
}

BENCHMARK(BM_AddMessageMillion)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
