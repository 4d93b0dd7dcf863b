// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Walks with workers comparing ahead of them, one worker and several, against walks that
// make every call themselves: every kind of entry, failures met ahead, Stop, and a
// target missing for every second file give the run of a walk without work ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "compare_support.h"
#include "engine/comparison_thread.h"
#include "engine/run_comparison.h"
#include "engine_fixture.h"
#include "support/fault_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::ContentsOnly;
using test::EngineFixture;
using test::ForwardingFileSystem;
using test::TempDir;

using Texts = std::vector<std::string>;

// Real files behind a file system that allows work ahead. It fails chosen calls (on every
// thread, or only on threads other than the one that created it, which runs the walk),
// counts the calls made off that thread, counts the files it has open, and calls a hook
// before each open, on whichever thread makes it.
class ProbeFileSystem final : public ForwardingFileSystem {
  public:
    explicit ProbeFileSystem(FileSystem& inner)
        : ForwardingFileSystem(inner), walkThread_(std::this_thread::get_id()) {
        AllowSpeculation(true);
    }

    void Fail(FsOp op, const std::string& path, ErrorCode code, bool aheadOnly) {
        const std::lock_guard lock(mutex_);
        rules_[{op, path}] = {code, aheadOnly};
    }
    std::function<void(const std::string&)> onOpen;

    [[nodiscard]] int AheadCalls(FsOp op) {
        const std::lock_guard lock(mutex_);
        return aheadCalls_[op];
    }
    [[nodiscard]] int OpenFiles() const { return openFiles_.load(); }

    ErrorCode Check(FsOp op, const std::string& path) {
        const bool onWalk = std::this_thread::get_id() == walkThread_;
        const std::lock_guard lock(mutex_);
        if (!onWalk) {
            ++aheadCalls_[op];
        }
        const auto rule = rules_.find({op, path});
        if (rule == rules_.end() || (rule->second.aheadOnly && onWalk)) {
            return ERROR_SUCCESS;
        }
        return rule->second.code;
    }

    ErrorCode Lookup(const std::string& path, FindData& entry) override {
        if (const ErrorCode code = Check(FsOp::Lookup, path); code != ERROR_SUCCESS) {
            return code;
        }
        return inner_.Lookup(path, entry);
    }
    ErrorCode OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
        if (onOpen) {
            onOpen(path);
        }
        if (const ErrorCode code = Check(FsOp::OpenForReading, path); code != ERROR_SUCCESS) {
            return code;
        }
        std::unique_ptr<InputFile> opened;
        const ErrorCode code = inner_.OpenForReading(path, opened);
        if (code == ERROR_SUCCESS) {
            file = std::make_unique<CountedFile>(*this, path, std::move(opened));
        }
        return code;
    }

  private:
    class CountedFile final : public InputFile {
      public:
        CountedFile(ProbeFileSystem& fs, std::string path, std::unique_ptr<InputFile> inner)
            : fs_(fs), path_(std::move(path)), inner_(std::move(inner)) {
            ++fs_.openFiles_;
        }
        ~CountedFile() override { --fs_.openFiles_; }
        ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
            bytesRead = 0;
            if (const ErrorCode code = fs_.Check(FsOp::Read, path_); code != ERROR_SUCCESS) {
                return code;
            }
            return inner_->Read(buffer, size, bytesRead);
        }
        ErrorCode Tell(uint64_t& position) override { return inner_->Tell(position); }
        ErrorCode Seek(uint64_t position) override { return inner_->Seek(position); }
        [[nodiscard]] bool KeepsAccessTime() const override { return inner_->KeepsAccessTime(); }

      private:
        ProbeFileSystem& fs_;
        std::string path_;
        std::unique_ptr<InputFile> inner_;
    };
    struct Rule {
        ErrorCode code;
        bool aheadOnly;
    };

    const std::thread::id walkThread_;
    std::mutex mutex_;
    std::map<std::pair<FsOp, std::string>, Rule> rules_;
    std::map<FsOp, int> aheadCalls_;
    std::atomic<int> openFiles_{0};
};

std::string Bytes(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i * 7 + i / 4096);
    }
    return bytes;
}

// Two trees with every kind of entry the walk meets: equal files of many sizes (around
// the page, the block and the read-ahead limits), and one of each kind of difference.
void BuildMixedTrees(const TempDir& tree) {
    const std::vector<std::size_t> sizes{0,     1,     100,   4095,  4096,  4097,  16383,
                                         16384, 16385, 65535, 65536, 70000, 300000};
    for (const char* folder : {"", "sub/", "sub/deeper/"}) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const std::string name = std::string(folder) + "same" + std::to_string(i);
            tree.WriteFile("src/" + name, Bytes(sizes[i], 'k'));
            tree.WriteFile("dst/" + name, Bytes(sizes[i], 'k'));
        }
    }
    std::string changed = Bytes(20000, 'k');
    tree.WriteFile("src/contents", changed);
    changed[19999] ^= 1;
    tree.WriteFile("dst/contents", changed);
    tree.WriteFile("src/sub/first", "a");
    tree.WriteFile("dst/sub/first", "b");
    tree.WriteFile("src/size", "abc");
    tree.WriteFile("dst/size", "abcd");
    tree.WriteFile("src/missing", "m");
    tree.WriteFile("src/isfolder", "f");
    tree.MakeDir("dst/isfolder");
    tree.WriteFile("src/isfifo", "p");
    tree.MakeFifo("dst/isfifo");
    tree.WriteFile("src/islink", "same");
    tree.WriteFile("dst/linked", "same");
    tree.Symlink("linked", "dst/islink");
    tree.WriteFile("src/.hidden", "1");
    tree.WriteFile("dst/.hidden", "2");
    tree.MakeDir("src/onlysource");
    tree.WriteFile("src/onlysource/inside", "i");
}

struct RunResult {
    Texts messages;
    std::vector<std::string> prompts;
    std::vector<int> counters;
};

// The numbers of workers the walks are run with.
constexpr int kWorkerCounts[] = {1, 3};

// Compares tree/src with tree/dst through `fs` with speculation on or off.
RunResult RunOver(const TempDir& tree, ProbeFileSystem& fs, bool speculation, int workers,
                  std::initializer_list<int> answers = {}) {
    fs.AllowSpeculation(speculation);
    EngineFixture f;
    f.settings.careful.Workers = workers;
    ContentsOnly(f.settings, true);
    f.host.ScriptAnswers(answers);
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
    ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                          f.status,   f.host,     fs,      f.clock};
    RunComparison(ctx);
    RunResult result;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        result.messages.push_back(f.Message(i).path + ":" + f.Message(i).message);
    }
    for (const ShownPrompt& prompt : f.host.Prompts()) {
        result.prompts.push_back(prompt.details);
    }
    const ComparisonStats& s = f.stats;
    result.counters = {s.sourceFilesFound,
                       s.sourceDirsFound,
                       s.targetFilesNotFound,
                       s.targetDirsNotFound,
                       s.contentsDifferent,
                       s.fileSizeDifferent,
                       s.systemErrors,
                       s.filesSkipped,
                       s.fileErrors,
                       s.cancelled,
                       s.messagesWritten,
                       s.summaryReady,
                       static_cast<int>(s.bytesCompared % 1000003)};
    EXPECT_EQ(fs.OpenFiles(), 0) << "nothing opened ahead outlives the run";
    return result;
}

void ExpectSameRun(const RunResult& ahead, const RunResult& plain) {
    EXPECT_EQ(ahead.messages, plain.messages);
    EXPECT_EQ(ahead.prompts, plain.prompts);
    EXPECT_EQ(ahead.counters, plain.counters);
}

TEST(WorkAheadThread, EveryKindOfEntryGivesTheMessagesOfAPlainWalk) {
    TempDir tree;
    BuildMixedTrees(tree);
    RealFileSystem real;
    ProbeFileSystem fs(real);
    const RunResult plain = RunOver(tree, fs, false, 1);
    EXPECT_EQ(fs.AheadCalls(FsOp::Lookup), 0);
    for (const int workers : kWorkerCounts) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const RunResult ahead = RunOver(tree, fs, true, workers);
        ExpectSameRun(ahead, plain);
        EXPECT_EQ(ahead.messages.size(), 9u) << ::testing::PrintToString(ahead.messages);
        for (const std::string& message : ahead.messages) {
            EXPECT_EQ(message.find("/same"), std::string::npos) << message;
        }
    }
    EXPECT_GT(fs.AheadCalls(FsOp::Lookup), 0) << "the workers did compare ahead";
}

TEST(WorkAheadThread, IdenticalTreesGiveNoMessages) {
    TempDir tree;
    for (int folder = 0; folder < 3; ++folder) {
        for (int i = 0; i < 50; ++i) {
            const std::string name = "d" + std::to_string(folder) + "/f" + std::to_string(i);
            const std::string bytes = Bytes(static_cast<std::size_t>(i) * 397, 'q');
            tree.WriteFile("src/" + name, bytes);
            tree.WriteFile("dst/" + name, bytes);
        }
    }
    RealFileSystem real;
    ProbeFileSystem fs(real);
    for (const int workers : kWorkerCounts) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const RunResult ahead = RunOver(tree, fs, true, workers);
        EXPECT_EQ(ahead.messages, Texts{});
        EXPECT_EQ(ahead.prompts, Texts{});
        EXPECT_EQ(ahead.counters[0], 150);
    }
}

TEST(WorkAheadThread, AFailureMetAheadIsMetAgainAndAskedAboutOnceInTheWalk) {
    TempDir tree;
    BuildMixedTrees(tree);
    RealFileSystem real;
    for (const char* failing : {"src/same5", "dst/same5"}) {
        const std::string path = tree / failing;
        for (FsOp op : {FsOp::Lookup, FsOp::OpenForReading, FsOp::Read}) {
            if (op == FsOp::Lookup && failing[0] == 's') {
                continue;  // a source file is not looked up: its listing gave its data
            }
            for (const int workers : kWorkerCounts) {
                SCOPED_TRACE(std::string(failing) + " " + std::to_string(static_cast<int>(op)) +
                             ", " + std::to_string(workers) + " workers");
                {
                    ProbeFileSystem fs(real);
                    fs.Fail(op, path, ERROR_ACCESS_DENIED, false);
                    const RunResult plain = RunOver(tree, fs, false, workers, {PromptSkip});
                    const RunResult ahead = RunOver(tree, fs, true, workers, {PromptSkip});
                    ExpectSameRun(ahead, plain);
                    ASSERT_EQ(ahead.prompts.size(), 1u);
                    EXPECT_NE(ahead.prompts[0].find(path), std::string::npos);
                    EXPECT_EQ(ahead.counters[7], 1) << "one file skipped";
                }
                {
                    // A failure only the workers meet is not seen at all.
                    ProbeFileSystem fs(real);
                    const RunResult plain = RunOver(tree, fs, false, workers);
                    fs.Fail(op, path, ERROR_ACCESS_DENIED, true);
                    const RunResult ahead = RunOver(tree, fs, true, workers);
                    ExpectSameRun(ahead, plain);
                    EXPECT_EQ(ahead.prompts, Texts{});
                }
            }
        }
    }
}

// Stop pressed while the 20th source file is opened, by the walk or by a worker.
TEST(WorkAheadThread, StopInTheMiddleRecordsNothingMoreAndClosesEverything) {
    TempDir tree;
    for (int i = 0; i < 60; ++i) {
        tree.WriteFile("src/f" + std::to_string(i), "x");
        tree.WriteFile("dst/f" + std::to_string(i), "x");
    }
    RealFileSystem real;
    for (const int workers : kWorkerCounts) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        ProbeFileSystem fs(real);
        EngineFixture f;
        f.settings.careful.Workers = workers;
        ContentsOnly(f.settings, true);
        f.SetBoxes(tree / "src", tree / "dst", "*.*");
        ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                              f.status,   f.host,     fs,      f.clock};
        std::atomic<int> sourceOpens{0};
        fs.onOpen = [&](const std::string& path) {
            if (path.rfind(tree / "src/", 0) == 0 && ++sourceOpens == 20) {
                StopComparison(ctx);
            }
        };
        RunComparison(ctx);
        EXPECT_GE(sourceOpens.load(), 20);
        EXPECT_LE(f.stats.sourceFilesFound, 20) << "the walk reached no entry past the Stop";
        EXPECT_EQ(f.stats.cancelled, 1);
        EXPECT_EQ(f.store.Count(), 0u);
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), "Comparison Cancelled");
        EXPECT_EQ(fs.OpenFiles(), 0);
        // Each worker looks at most one target up past the opens made before the Stop.
        const int aheadLookups = fs.AheadCalls(FsOp::Lookup);
        EXPECT_LE(aheadLookups, sourceOpens.load() + workers);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(fs.AheadCalls(FsOp::Lookup), aheadLookups) << "the workers have ended";
    }
}

TEST(WorkAheadThread, FaultFileSystemLooksAheadOnlyWhenAllowed) {
    TempDir tree;
    tree.Build("src/a=1\nsrc/b=2\nsrc/c=3\ndst/a=1\ndst/b=2\ndst/c=3");
    for (bool allowed : {false, true}) {
        EngineFixture f(test::FileSystemKind::Faulty);
        f.settings.careful.Workers = 1;
        f.faultFs.AllowSpeculation(allowed);
        ContentsOnly(f.settings, true);
        f.SetBoxes(tree / "src", tree / "dst", "*.*");
        RunComparison(f.ctx);
        EXPECT_EQ(f.store.Count(), 0u);
        const int lookups = f.faultFs.Calls(FsOp::Lookup, tree / "dst/c");
        if (allowed) {
            EXPECT_GE(lookups, 1);
        } else {
            EXPECT_EQ(lookups, 1) << "exactly the walk's own lookup";
        }
    }
}

// Half the targets are missing and one cannot be looked up: each target is looked up at
// most once ahead (the window past the prompt once more) and at most once by the walk, the
// walk makes again the one lookup whose failure it asks about, and the run is the one a
// walk without work ahead makes.
TEST(WorkAheadThread, AMissingTargetIsLookedUpOnceAndAFailureAgainByTheWalk) {
    TempDir tree;
    constexpr int kFiles = 80;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "d/f" + std::to_string(100 + i);
        tree.WriteFile("src/" + name, Bytes(static_cast<std::size_t>(i) * 211, 'h'));
        if (i % 2 == 0) {
            tree.WriteFile("dst/" + name, Bytes(static_cast<std::size_t>(i) * 211, 'h'));
        }
    }
    const std::string denied = tree / "dst/d/f150";
    struct Counts {
        int ahead = 0;
        int walk = 0;
    };
    auto runOnce = [&](bool speculation, bool contents, int workers,
                       std::map<std::string, Counts>& lookups) {
        EngineFixture f(test::FileSystemKind::Faulty);
        f.settings.careful.Workers = workers;
        f.faultFs.AllowSpeculation(speculation);
        f.faultFs.FailCall(FsOp::Lookup, denied, 0, ERROR_ACCESS_DENIED);
        const std::thread::id walkThread = std::this_thread::get_id();
        std::mutex mutex;
        f.faultFs.OnCall([&](FsOp op, const std::string& path) {
            if (op == FsOp::Lookup && path.rfind(tree / "dst/d/f", 0) == 0) {
                const std::lock_guard lock(mutex);
                Counts& counts = lookups[path];
                ++(std::this_thread::get_id() == walkThread ? counts.walk : counts.ahead);
            }
        });
        ContentsOnly(f.settings, true);
        f.settings.report.CheckFilesDifferent = contents ? 1 : 0;
        f.host.ScriptAnswers({PromptSkip});
        f.SetBoxes(tree / "src", tree / "dst", "*.*");
        RunComparison(f.ctx);
        RunResult result;
        for (std::size_t i = 0; i < f.store.Count(); ++i) {
            result.messages.push_back(f.Message(i).path + ":" + f.Message(i).message);
        }
        for (const ShownPrompt& prompt : f.host.Prompts()) {
            result.prompts.push_back(prompt.details);
        }
        result.counters = {f.stats.targetFilesNotFound, f.stats.systemErrors, f.stats.filesSkipped,
                           static_cast<int>(f.stats.bytesCompared)};
        return result;
    };
    for (const int workers : kWorkerCounts) {
        for (bool contents : {true, false}) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " +
                         (contents ? "contents" : "metadata only"));
            std::map<std::string, Counts> plainLookups;
            std::map<std::string, Counts> aheadLookups;
            const RunResult plain = runOnce(false, contents, workers, plainLookups);
            const RunResult ahead = runOnce(true, contents, workers, aheadLookups);
            ExpectSameRun(ahead, plain);
            ASSERT_EQ(ahead.prompts.size(), 1u);
            EXPECT_NE(ahead.prompts[0].find(denied), std::string::npos);
            EXPECT_EQ(ahead.counters[0], kFiles / 2);
            EXPECT_EQ(aheadLookups.size(), static_cast<std::size_t>(kFiles));
            // A prompt lets time pass, so the window past it is looked up ahead once more.
            int lookedUpAgain = 0;
            for (const auto& [path, counts] : aheadLookups) {
                EXPECT_LE(counts.ahead, 2) << path;
                EXPECT_LE(counts.walk, 1) << path;
                EXPECT_GE(counts.ahead + counts.walk, 1) << path;
                lookedUpAgain += counts.ahead == 2 ? 1 : 0;
            }
            EXPECT_LE(lookedUpAgain, 16) << "only the window past the prompt";
            EXPECT_EQ(aheadLookups[denied].walk, 1) << "the failure asked about is the walk's own";
        }
    }
}

// A folder whose later siblings were all prepared ahead (each quick to list, holding only
// folders) still has its own subfolders prepared side by side: the folders waiting for the
// walk leave the workers room for the ones it needs first, or make way for them when they
// fill the window (two workers take 64 folders). A worker holds its listing of a subfolder
// of the first folder whose subfolders the workers list until a second one is listed at the
// same time, or two seconds have passed.
TEST(WorkAheadThread, TheSubfoldersOfTheWalksFolderArePreparedSideBySide) {
    for (const int siblings : {40, 70}) {
        SCOPED_TRACE(std::to_string(siblings) + " folders");
        TempDir tree;
        for (int i = 0; i < siblings; ++i) {
            for (int j = 0; j < 4; ++j) {
                const std::string name =
                    "d" + std::to_string(100 + i) + "/c" + std::to_string(j) + "/f";
                tree.WriteFile("src/" + name, "same");
                tree.WriteFile("dst/" + name, "same");
            }
        }
        EngineFixture f(test::FileSystemKind::Faulty);
        f.settings.careful.Workers = 2;
        f.faultFs.AllowSpeculation(true);
        const std::thread::id walkThread = std::this_thread::get_id();
        const std::string source = tree / "src/";
        std::mutex mutex;
        std::condition_variable arrived;
        std::string held;  // the folder whose subfolders are held
        int inside = 0;
        int mostInside = 0;
        f.faultFs.OnCall([&](FsOp op, const std::string& path) {
            if (op != FsOp::FindFirst || std::this_thread::get_id() == walkThread ||
                path.rfind(source, 0) != 0) {
                return;
            }
            const std::size_t slash = path.find('/', source.size());
            if (slash == std::string::npos) {
                return;
            }
            std::unique_lock lock(mutex);
            const std::string parent = path.substr(0, slash);
            if (held.empty()) {
                held = parent;
            }
            if (parent != held) {
                return;
            }
            mostInside = std::max(mostInside, ++inside);
            arrived.notify_all();
            arrived.wait_for(lock, std::chrono::seconds(2), [&] { return mostInside >= 2; });
            --inside;
        });
        ContentsOnly(f.settings, false);
        f.SetBoxes(tree / "src", tree / "dst", "*.*");
        RunComparison(f.ctx);
        EXPECT_EQ(f.store.Count(), 0u);
        EXPECT_EQ(f.stats.sourceFilesFound, 4 * siblings);
        EXPECT_EQ(mostInside, 2) << "two subfolders of " << held << " listed at once";
    }
}

}  // namespace
}  // namespace qs
