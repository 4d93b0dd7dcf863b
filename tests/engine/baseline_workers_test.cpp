// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Baselines under the folder workers: recording a pair, judging it against an earlier
// baseline and verifying its target against that baseline alone give the same rows, the
// same messages and the same verdicts with one worker, with several and with one per
// core, over a tree with differences of every kind planted since the baseline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "baseline/baseline_file_system.h"
#include "baseline/baseline_observers.h"
#include "baseline/baseline_recording.h"
#include "baseline/baseline_store.h"
#include "engine/run_comparison.h"
#include "engine/session.h"
#include "platform/real_file_system.h"
#include "support/scripted_host.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

constexpr int64_t kTime = 1700000000;
constexpr int kFolders = 12;
constexpr int kFiles = 14;

std::string Bytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Name(int folder, int file) {
    return "d" + std::to_string(folder) + "/f" + std::to_string(file);
}

// The checks a copy can pass: no creation or access times, no folder times (planting
// changes them).
void CopyChecks(Settings& settings) {
    settings.report.CheckFileCreationTime = 0;
    settings.report.CheckFileAccessTime = 0;
    settings.report.CheckDirCreationTime = 0;
    settings.report.CheckDirAccessTime = 0;
    settings.report.CheckDirModTime = 0;
    settings.UseMessageLimit = 0;
}

// Every row of the latest baseline of `file`, as one line each.
std::vector<std::string> Rows(const std::string& file) {
    BaselineReader reader;
    BaselineInfo info;
    std::vector<BaselineEntry> entries;
    EXPECT_TRUE(reader.Open(file).Ok());
    EXPECT_TRUE(reader.Latest(info, entries).Ok());
    std::vector<std::string> rows;
    for (const BaselineEntry& entry : entries) {
        std::string digest;
        for (const unsigned char byte : entry.digest) {
            digest += std::to_string(byte) + ".";
        }
        rows.push_back(entry.path + "|" + std::to_string(static_cast<int>(entry.kind)) + "|" +
                       std::to_string(entry.size) + "|" + std::to_string(entry.mode) + "|" +
                       std::to_string(entry.writeTime) + "|" + (entry.hasDigest ? digest : "none"));
    }
    return rows;
}

// A run of `source` against `target` through `fs` with `workers`, observed by `observer`;
// its messages with their verdicts.
std::vector<std::string> Compare(FileSystem& fs, const std::string& source,
                                 const std::string& target, int workers, EntryObserver* observer,
                                 ComparisonStats* stats = nullptr) {
    RealClock clock;
    Session session(fs, clock, "/");
    CopyChecks(session.settings);
    session.settings.careful.Workers = workers;
    session.PublishLiveSettings();
    session.observer = observer;
    session.flags.SetRunActive(true);
    ScriptedHost host(session.settings);
    host.BoxModel(Box::Source).text = source;
    host.BoxModel(Box::Target).text = target;
    host.BoxModel(Box::Filter).text = "*";
    ComparisonContext ctx = session.Context(host);
    RunComparison(ctx);
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < session.store.Count(); ++i) {
        const MessageRecord* m = session.store.At(i);
        messages.push_back(m->path + "|" + m->message + "|" +
                           std::to_string(static_cast<int>(m->verdict)));
    }
    if (stats != nullptr) {
        *stats = session.stats;
    }
    return messages;
}

// Records `source` against `target` into `file` (judged by `judge` when given); the
// messages of the run.
std::vector<std::string> Record(FileSystem& fs, const std::string& source,
                                const std::string& target, int workers, const std::string& file,
                                EntryObserver* judge = nullptr) {
    BaselineRecording recording;
    EXPECT_EQ(recording.Begin(fs, file, judge), "");
    ComparisonStats stats;
    std::vector<std::string> messages =
        Compare(fs, source, target, workers, recording.Observer(), &stats);
    EXPECT_EQ(recording.Finish(stats, false), "");
    return messages;
}

BaselineVerdict VerdictOf(const std::vector<std::string>& messages, const std::string& path) {
    for (const std::string& message : messages) {
        if (message.find(path + "|") != std::string::npos) {
            return static_cast<BaselineVerdict>(message.back() - '0');
        }
    }
    return BaselineVerdict::None;
}

struct Observed {
    std::vector<std::string> recordedRows;
    std::vector<std::string> recordMessages;
    std::vector<std::string> judged;
    std::vector<std::string> alone;
};

TEST(BaselineWorkersThread, RowsMessagesAndVerdictsAreTheSameForAnyNumberOfFolderWorkers) {
    TempDir tree;
    for (const char* side : {"src/", "dst/"}) {
        for (int folder = 0; folder < kFolders; ++folder) {
            for (int file = 0; file < kFiles; ++file) {
                const std::size_t size = static_cast<std::size_t>((file * 7 + folder) % 9) * 7000 +
                                         (file == 5 ? 1024 * 1024 + 3 : 0);
                tree.WriteFile(side + Name(folder, file),
                               Bytes(size, static_cast<unsigned>(folder * 100 + file)));
                tree.SetTimes(side + Name(folder, file), kTime, kTime);
            }
        }
    }
    RealFileSystem fs;
    const std::string src = tree / "src";
    const std::string dst = tree / "dst";
    const std::string earlier = tree / "earlier.qsb";
    Record(fs, src, dst, 1, earlier);

    // Silent damage on the target: a byte changed, size and times kept.
    std::string damaged = Contents(tree / "dst/d1/f3");
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 1);
    tree.WriteFile("dst/d1/f3", damaged);
    tree.SetTimes("dst/d1/f3", kTime, kTime);
    // An edited source, an edit on both sides, a file added since, a target grown, a target
    // touched, a file and a folder missing, a mode changed.
    tree.WriteFile("src/d2/f4", "edited");
    tree.WriteFile("src/d3/f6", "source side");
    tree.WriteFile("dst/d3/f6", "target side");
    tree.WriteFile("src/d4/new", "new");
    tree.WriteFile("dst/d4/new", "NEW");
    tree.WriteFile("dst/d5/f1", Contents(tree / "dst/d5/f1") + "more");
    tree.SetTimes("dst/d5/f1", kTime, kTime);
    tree.SetTimes("dst/d6/f2", kTime, kTime + 60);
    std::filesystem::remove(tree / "dst/d7/f2");
    std::filesystem::remove_all(tree / "dst/d8");
    tree.Chmod("dst/d9/f3", 0600);

    BaselineReader reader;
    ASSERT_TRUE(reader.Open(earlier).Ok());
    std::unordered_map<std::string, BaselineEntry> merged;
    ASSERT_TRUE(reader.Merged(merged).Ok());
    BaselineInfo info;
    std::vector<BaselineEntry> latest;
    ASSERT_TRUE(reader.Latest(info, latest).Ok());

    std::vector<Observed> runs;
    for (const int workers : {1, 2, 7, 0}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        Observed observed;
        const std::string file = tree / ("w" + std::to_string(workers) + ".qsb");
        BaselineJudge recordJudge(merged, false);
        observed.recordMessages = Record(fs, src, dst, workers, file, &recordJudge);
        observed.recordedRows = Rows(file);
        BaselineJudge judge(merged, false);
        observed.judged = Compare(fs, src, dst, workers, &judge);
        BaselineFileSystem alone(fs, earlier, latest);
        BaselineJudge aloneJudge({}, true);
        observed.alone = Compare(alone, earlier, dst, workers, &aloneJudge);
        runs.push_back(std::move(observed));
    }

    const Observed& one = runs.front();
    EXPECT_EQ(one.recordedRows.size(), std::size_t{kFolders * (kFiles + 1) + 1});
    EXPECT_EQ(VerdictOf(one.judged, "/d1/f3"), BaselineVerdict::TargetChanged);
    EXPECT_EQ(VerdictOf(one.judged, "/d2/f4"), BaselineVerdict::SourceChanged);
    EXPECT_EQ(VerdictOf(one.judged, "/d3/f6"), BaselineVerdict::BothChanged);
    EXPECT_EQ(VerdictOf(one.judged, "/d4/new"), BaselineVerdict::NotInBaseline);
    EXPECT_EQ(VerdictOf(one.judged, "/d5/f1"), BaselineVerdict::TargetChanged);
    EXPECT_EQ(VerdictOf(one.judged, "/d6/f2"), BaselineVerdict::TargetChanged);
    EXPECT_EQ(VerdictOf(one.alone, "/d1/f3"), BaselineVerdict::TargetChanged);
    EXPECT_EQ(one.recordMessages, one.judged);
    EXPECT_GE(one.judged.size(), 9u);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].recordedRows, one.recordedRows) << "run " << i;
        EXPECT_EQ(runs[i].recordMessages, one.recordMessages) << "run " << i;
        EXPECT_EQ(runs[i].judged, one.judged) << "run " << i;
        EXPECT_EQ(runs[i].alone, one.alone) << "run " << i;
    }
}

}  // namespace
}  // namespace qs::test
