// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The pool of comparison workers against a walk that compares one entry at a time: seeded
// random tree pairs with planted differences, failures from the fault-injecting file
// system answered from a script, message limits and Stop at chosen points give the same
// messages, counters, status totals and prompts with any number of workers; a pause lets
// no result from before it stand; Pause, Resume and Stop from another thread at any moment
// leave a run that a one-at-a-time run could have given.
#include "engine/comparison_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "compare_support.h"
#include "engine/comparison_thread.h"
#include "engine/event_flags.h"
#include "engine/folder_pool.h"
#include "engine/run_comparison.h"
#include "engine_fixture.h"
#include "support/fault_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

using Texts = std::vector<std::string>;

// A file's two sides get this same time, so a time difference shows up just where BuildFolder
// plants one by adding seven seconds to the target.
constexpr int64_t kOldTime = 1500000000;

// Fails the first `count` lookups or opens of a path made on the walk's thread, and every
// one made on another thread: a failure that goes away after a Retry, met in the same
// order whichever thread meets it first.
class PassingFailures final : public ForwardingFileSystem {
  public:
    // The thread that constructs the object counts as the walk's thread from then on. It must
    // therefore be built on the thread that later calls RunComparison, as RunScenario does;
    // otherwise the walk's own calls would be treated as a worker's and a planted failure would
    // not go away on Retry.
    explicit PassingFailures(FileSystem& inner)
        : ForwardingFileSystem(inner), walkThread_(std::this_thread::get_id()) {
        AllowSpeculation(true);
    }

    // Setting a rule twice for the same call and path replaces the count instead of adding to it.
    // The lock is the one Failing takes, because workers look rules up while the walk counts them
    // down.
    void Fail(FsOp op, const std::string& path, int count) {
        const std::lock_guard lock(mutex_);
        left_[{op, path}] = count;
    }

    // A planned failure returns before the inner file system is asked, so the layer below neither
    // sees nor counts that call.
    ErrorCode Lookup(const std::string& path, FindData& entry) override {
        if (Failing(FsOp::Lookup, path)) {
            return ERROR_SHARING_VIOLATION;
        }
        return inner_.Lookup(path, entry);
    }
    ErrorCode OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
        if (Failing(FsOp::OpenForReading, path)) {
            return ERROR_SHARING_VIOLATION;
        }
        return inner_.OpenForReading(path, file);
    }

  private:
    // Decides whether one call fails, and uses up a failure if the walk made it. With a count of
    // 1, the walk's first lookup fails and its second succeeds, while a worker's lookup fails
    // before, between and after them.
    bool Failing(FsOp op, const std::string& path) {
        const std::lock_guard lock(mutex_);
        const auto rule = left_.find({op, path});
        if (rule == left_.end()) {
            return false;
        }
        // This test has to come before the count is looked at. If a worker could use up a failure,
        // the walk might not meet it, and whether a prompt appears would depend on which thread
        // came first.
        if (std::this_thread::get_id() != walkThread_) {
            return true;
        }
        if (rule->second == 0) {
            return false;
        }
        --rule->second;
        return true;
    }

    const std::thread::id walkThread_;
    std::mutex mutex_;
    // A rule that has run down to zero stays in the map, because its presence is what keeps calls
    // from other threads failing.
    std::map<std::pair<FsOp, std::string>, int> left_;
};

// A scripted host that stops the run while it shows its nth prompt, as a user pressing
// Stop while a question is up.
class StoppingHost final : public ScriptedHost {
  public:
    StoppingHost(const Settings& settings, RunFlags& flags)
        : ScriptedHost(settings), flags_(flags) {}

    int stopAtPrompt = 0;  // 1-based; 0: never

    int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                        PromptOwner owner) override {
        // The base class answers first, so the prompt is recorded and its scripted answer used up
        // before the run is stopped. The answer still goes back to the engine, which then has both
        // an answer and a stop to deal with.
        const int answer = ScriptedHost::ShowErrorPrompt(text, details, offerSkip, owner);
        // The count is raised before it is compared, so the first prompt is number 1 and a
        // stopAtPrompt of 0 matches none.
        if (++shown_ == stopAtPrompt) {
            flags_.SetRunActive(false);
        }
        return answer;
    }

  private:
    RunFlags& flags_;
    int shown_ = 0;
};

// One seeded case: the tree pair, the failures, the answers and where the run ends.
struct Scenario {
    std::vector<std::pair<FsOp, std::string>> failures;  // every call fails
    std::vector<std::pair<FsOp, std::string>> passing;   // fails until retried
    std::vector<int> answers;
    int messageLimit = 0;  // 0: no limit
    bool quiet = false;
    bool skipOnError = false;
    bool targetOnly = false;
    int stopAtPrompt = 0;
    std::size_t stopAtFolder = 0;  // 1-based among the folders the walk lists (at most the
                                   // last); 0: never
    bool contents = true;          // false: a metadata run, which reads no file
};

// Changes one byte and keeps the length. XOR with a nonzero value cannot give the same byte back,
// so the result surely differs at that place. The position must lie inside the string, which is
// why callers leave out empty files.
std::string Flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x21);
    return bytes;
}

// Fills tree/src and tree/dst below `folder` with random entries and plants differences
// and failures in `scenario`.
void BuildFolder(const TempDir& tree, std::mt19937& random, const std::string& folder, int depth,
                 Scenario& scenario) {
    // Each call draws from the shared generator, so the tree depends on the order and number of
    // draws. One draw added or left out changes the entries that come after it for the same seed.
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    // The sizes sit on and beside the edges of 16 KiB blocks: empty, a part of a block, one byte
    // below, at and above one block, exactly two blocks, and some longer files that end inside a
    // block.
    const uint64_t sizes[] = {0, 1, 700, 16383, 16384, 16385, 32768, 50001, 200000};
    const int files = std::uniform_int_distribution<int>(4, 30)(random);
    for (int i = 0; i < files; ++i) {
        const std::string name = (chance(5) ? "." : "") + std::string("f") + std::to_string(i);
        const std::string rel = folder + name;
        uint64_t size = sizes[std::uniform_int_distribution<std::size_t>(0, 8)(random)];
        if (chance(3)) {
            size = 1500000;  // read in pieces, the target ahead on a helper thread
        }
        const std::string bytes = Pattern(size, static_cast<uint32_t>(random()));
        tree.WriteFile("src/" + rel, bytes);
        tree.SetTimes("src/" + rel, kOldTime, kOldTime);
        // One roll picks the kind of difference: 0-7 no target, 8-9 a folder in its place, 10-16 a
        // changed byte, 17-20 a byte more, 21-22 a byte less, 23-26 a later time, and the rest
        // equal. An empty source has no byte to change, so for it 10-16 fall through to the longer
        // target, and 21-22 leave an equal one.
        const int plant = std::uniform_int_distribution<int>(0, 99)(random);
        const std::string target = tree / ("dst/" + rel);
        if (plant < 8) {
            continue;  // not found
        }
        if (plant < 10) {
            tree.MakeDir("dst/" + rel);
            continue;
        }
        std::string copy = bytes;
        if (plant < 17 && size > 0) {
            copy = Flipped(bytes, std::uniform_int_distribution<std::size_t>(0, size - 1)(random));
        } else if (plant < 21) {
            copy += 'x';
        } else if (plant < 23 && size > 0) {
            copy.pop_back();
        }
        tree.WriteFile("dst/" + rel, copy);
        tree.SetTimes("dst/" + rel, kOldTime, plant < 27 && plant >= 23 ? kOldTime + 7 : kOldTime);
        const std::string source = tree / ("src/" + rel);
        // Failures are planted after the early continues, so they concern files whose target was
        // written as a file. The else keeps a lasting failure and a passing one off the same
        // entry. A failing Lookup is put on the target, while the other operations may hit either
        // side.
        if (chance(6)) {
            const FsOp ops[] = {FsOp::Lookup, FsOp::OpenForReading, FsOp::Read};
            const FsOp op = ops[std::uniform_int_distribution<int>(0, 2)(random)];
            scenario.failures.push_back({op, op == FsOp::Lookup || chance(50) ? target : source});
        } else if (chance(6)) {
            scenario.passing.push_back({chance(50) ? FsOp::Lookup : FsOp::OpenForReading, target});
        }
    }
    if (chance(30)) {
        tree.WriteFile("dst/" + folder + "only-target", "t");
    }
    // The depth bounds the recursion. Starting at 2 with at most three subfolders each, a tree has
    // no more than 1 + 3 + 9 = 13 source folders.
    if (depth == 0) {
        return;
    }
    const int folders = std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < folders; ++i) {
        const std::string sub = folder + "d" + std::to_string(i) + "/";
        tree.MakeDir("src/" + sub);
        if (!chance(12)) {
            tree.MakeDir("dst/" + sub);
        }
        BuildFolder(tree, random, sub, depth - 1, scenario);
    }
}

// Builds the tree on disk and returns the failures, answers and limits that go with it. Everything
// comes from one generator seeded here, and the tree is drawn before the answers, so a change to
// BuildFolder also shifts the script and the limits of the same seed.
Scenario BuildScenario(const TempDir& tree, uint32_t seed) {
    std::mt19937 random(seed);
    Scenario scenario;
    tree.MakeDir("src");
    tree.MakeDir("dst");
    BuildFolder(tree, random, "", 2, scenario);
    // Mostly Skip, some Retry, now and then Abort; Abort once the script runs out.
    const int answers = std::uniform_int_distribution<int>(10, 40)(random);
    for (int i = 0; i < answers; ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 99)(random);
        // Of the hundred possible picks, 0-69 give Skip, 70-95 give Retry and 96-99 give Abort.
        scenario.answers.push_back(pick < 70 ? PromptSkip : pick < 96 ? PromptRetry : PromptAbort);
    }
    // The remainder chooses how the run is limited. Seeds 1 to 24 meet each of the six cases four
    // times, so a different seed range in the test changes how often each is covered.
    switch (seed % 6) {
        case 0:
            break;
        case 1:
            scenario.messageLimit = std::uniform_int_distribution<int>(1, 12)(random);
            break;
        case 2:
            scenario.quiet = true;
            scenario.skipOnError = true;
            scenario.targetOnly = true;
            break;
        case 3:
            scenario.stopAtPrompt = std::uniform_int_distribution<int>(1, 3)(random);
            // The random script is replaced by plain Skips, since an Abort in it could end the run
            // before the chosen prompt is reached. Eight are enough for a stop at prompt three at
            // the latest.
            scenario.answers.assign(8, PromptSkip);
            break;
        case 4:
            scenario.stopAtFolder = std::uniform_int_distribution<std::size_t>(3, 10)(random);
            break;
        case 5:
            scenario.quiet = true;
            scenario.messageLimit = std::uniform_int_distribution<int>(3, 30)(random);
            break;
    }
    return scenario;
}

struct Observed {
    Texts messages;
    Texts prompts;
    std::vector<int64_t> counters;
    Texts folders;        // the folders listed on the walk's thread, in order
    int listedAhead = 0;  // folders listed on other threads
};

bool StartsWith(const Texts& texts, const Texts& start) {
    return start.size() <= texts.size() && std::equal(start.begin(), start.end(), texts.begin());
}

// Real: the workers go through the real file system itself, with its lookups relative to
// open folders (no failures planted, no stop at a folder); the other modes go through the
// fault-injecting file system, which has only the interface's own ways.
enum class Mode { Plain, OneWorker, Workers, Real };

// Runs tree/src against tree/dst under `scenario` with `workers` (Plain: no work ahead at
// all, so that every call is made by the walk in its order), the folder workers taking
// folders of more than `slice` entries in slices of that many (0: their own number).
Observed RunScenario(const TempDir& tree, const Scenario& scenario, Mode mode, int workers,
                     const std::string& stopFolder, std::size_t slice = 0) {
    EngineFixture f;
    NoCreationOrAccessTimes(f.settings);
    f.settings.report.CheckDirModTime = 0;
    f.settings.report.CheckFilesDifferent = scenario.contents ? 1 : 0;
    f.settings.careful.Workers = mode == Mode::Workers || mode == Mode::Real ? workers : 1;
    f.settings.careful.CheckTargetOnly = scenario.targetOnly ? 1 : 0;
    f.settings.UseMessageLimit = scenario.messageLimit > 0 ? 1 : 0;
    f.settings.MaxMessages = scenario.messageLimit > 0 ? scenario.messageLimit : 100;
    f.session.PublishLiveSettings();
    f.switches.QuietMode = scenario.quiet ? 1 : 0;
    f.switches.SkipOnError = scenario.skipOnError ? 1 : 0;

    FaultFileSystem faults(f.realFs);
    faults.AllowSpeculation(mode != Mode::Plain);
    for (const auto& [op, path] : scenario.failures) {
        faults.FailCall(op, path, 0, ERROR_ACCESS_DENIED);
    }
    PassingFailures fs(faults);
    fs.AllowSpeculation(mode != Mode::Plain);
    for (const auto& [op, path] : scenario.passing) {
        fs.Fail(op, path, 1);
    }
    Observed observed;
    const std::thread::id walkThread = std::this_thread::get_id();
    std::mutex listed;
    // The run stops when the folder is first listed, on whichever thread lists it: with
    // workers that may come before the walk reaches it, never after.
    faults.OnCall([&](FsOp op, const std::string& path) {
        if (op != FsOp::FindFirst) {
            return;
        }
        const std::lock_guard lock(listed);
        if (std::this_thread::get_id() == walkThread) {
            observed.folders.push_back(path);
        } else {
            ++observed.listedAhead;
        }
        if (path == stopFolder) {
            f.flags.SetRunActive(false);
        }
    });

    StoppingHost host(f.settings, f.flags);
    host.stopAtPrompt = scenario.stopAtPrompt;
    for (int answer : scenario.answers) {
        host.ScriptAnswers({answer});
    }
    host.BoxModel(Box::Source).text = tree / "src";
    host.BoxModel(Box::Target).text = tree / "dst";
    host.BoxModel(Box::Filter).text = "*.*";
    FileSystem& used = mode == Mode::Real ? static_cast<FileSystem&>(f.realFs) : fs;
    ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                          f.status,   host,       used,    f.clock};
    ctx.sliceEntries = slice;
    RunComparison(ctx);

    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        const MessageRecord& m = f.Message(i);
        observed.messages.push_back(
            m.path + "|" + m.message + "|" + std::to_string(m.eventFlags) + "|" +
            std::to_string(m.sequenceKey) + "|" + std::to_string(m.source.size) + "/" +
            std::to_string(m.target.size) + "|" + std::to_string(m.target.writeTime) + "|" +
            std::to_string(static_cast<int>(m.damageKind)) + "@" + std::to_string(m.damageOffset));
    }
    for (const ShownPrompt& prompt : host.Prompts()) {
        observed.prompts.push_back(prompt.text + "|" + prompt.details + "|" +
                                   std::to_string(prompt.answer));
    }
    const ComparisonStats& s = f.stats;
    const RunStatusSnapshot status = f.status.Snapshot();
    observed.counters = {s.summaryReady,
                         s.cancelled,
                         s.messagesWritten,
                         s.messageLimit,
                         s.sourceDirsFound,
                         s.sourceFilesFound,
                         s.targetDirsNotFound,
                         s.targetFilesNotFound,
                         s.filesSkipped,
                         s.contentsDifferent,
                         s.fileAttributesDifferent,
                         s.fileSizeDifferent,
                         s.fileAccessTimeDifferent,
                         s.fileModTimeDifferent,
                         s.fileCreationTimeDifferent,
                         s.systemErrors,
                         s.fileErrors,
                         s.dirAttributesDifferent,
                         s.dirAccessTimeDifferent,
                         s.dirModTimeDifferent,
                         s.dirCreationTimeDifferent,
                         static_cast<int64_t>(s.bytesCompared),
                         s.sourceDirsNotFound,
                         s.sourceFilesNotFound,
                         s.dotNamesPassedOver,
                         s.directReadsRefused,
                         f.flags.listLimited ? 1 : 0,
                         static_cast<int64_t>(f.store.Count()),
                         static_cast<int64_t>(status.entriesChecked),
                         static_cast<int64_t>(status.bytesCompared)};
    return observed;
}

// With workers the run is the plain one; the walk lists a folder itself only where a
// worker could not. A run stopped when a folder is listed may stop earlier with workers
// (they list ahead): its messages and prompts begin those of the plain run.
void ExpectSame(const Observed& run, const Observed& reference, bool stoppedAtFolder) {
    if (stoppedAtFolder) {
        EXPECT_TRUE(StartsWith(reference.messages, run.messages))
            << ::testing::PrintToString(run.messages);
        EXPECT_TRUE(StartsWith(reference.prompts, run.prompts))
            << ::testing::PrintToString(run.prompts);
        EXPECT_EQ(run.counters[1], reference.counters[1]) << "cancelled";
        EXPECT_EQ(run.counters[2], static_cast<int64_t>(run.messages.size()));
        return;
    }
    EXPECT_EQ(run.messages, reference.messages);
    EXPECT_EQ(run.prompts, reference.prompts);
    EXPECT_EQ(run.counters, reference.counters);
}

// Every seed twice: a run that reads contents and a metadata run. Every second seed has the
// folder workers take slices of a few entries, so that most folders are large ones.
TEST(ComparisonPoolThread, SeededTreePairsGiveTheSameRunWithOneAndWithSeveralWorkers) {
    std::size_t messages = 0;
    std::size_t prompts = 0;
    std::size_t stopped = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        TempDir tree;
        Scenario scenario = BuildScenario(tree, seed);
        const std::size_t slice = seed % 2 == 0 ? 3 + seed % 5 : 0;
        for (const bool contents : {true, false}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (contents ? ", contents" : ", metadata") +
                         ", slices of " + std::to_string(slice));
            scenario.contents = contents;
            std::string stopFolder;
            if (scenario.stopAtFolder > 0) {
                const Observed whole = RunScenario(tree, scenario, Mode::Plain, 1, "");
                if (!whole.folders.empty()) {
                    stopFolder =
                        whole.folders[std::min(scenario.stopAtFolder, whole.folders.size()) - 1];
                }
            }
            const Observed plain = RunScenario(tree, scenario, Mode::Plain, 1, stopFolder);
            const bool atFolder = !stopFolder.empty();
            EXPECT_EQ(plain.listedAhead, 0);
            const Observed one = RunScenario(tree, scenario, Mode::OneWorker, 1, stopFolder, slice);
            ExpectSame(one, plain, atFolder);
            EXPECT_GT(one.listedAhead, 0) << "the worker took whole folders";
            for (int workers : {2, 7}) {
                SCOPED_TRACE(std::to_string(workers) + " workers");
                const Observed run =
                    RunScenario(tree, scenario, Mode::Workers, workers, stopFolder, slice);
                ExpectSame(run, plain, atFolder);
                EXPECT_GT(run.listedAhead, 0) << "the workers took whole folders";
            }
            // Without failures and stops, through the real file system.
            Scenario clean = scenario;
            clean.failures.clear();
            clean.passing.clear();
            clean.stopAtPrompt = 0;
            const Observed cleanPlain = RunScenario(tree, clean, Mode::Plain, 1, "");
            for (int workers : {1, 7}) {
                SCOPED_TRACE(std::to_string(workers) + " workers on the real file system");
                ExpectSame(RunScenario(tree, clean, Mode::Real, workers, "", slice), cleanPlain,
                           false);
            }
            messages += plain.messages.size();
            prompts += plain.prompts.size();
            stopped += plain.counters[1] != 0 || atFolder || scenario.stopAtPrompt > 0;
        }
    }
    // The cases reach what they are meant to: many messages and prompts, and stopped runs.
    EXPECT_GT(messages, 500u);
    EXPECT_GT(prompts, 70u);
    EXPECT_GE(stopped, 8u);
}

// A flat folder of more entries than the old bound on a folder prepared whole (a mail
// folder, a camera's dump), in a metadata run: the folder workers examine it slice by slice,
// several of them, ahead of the walk, and the run is the one-at-a-time run.
TEST(ComparisonPoolThread, WorkersExamineAFolderTooLargeToPrepareWholeSliceBySlice) {
    TempDir tree;
    constexpr int kFiles = 5000;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "m" + std::to_string(10000 + i);
        tree.WriteFile("src/" + name, "x");
        tree.SetTimes("src/" + name, kOldTime, kOldTime);
        if (i % 500 == 7) {
            continue;  // not found
        }
        tree.WriteFile("dst/" + name, i % 700 == 11 ? "xy" : "x");
        tree.SetTimes("dst/" + name, kOldTime, kOldTime);
    }
    const auto run = [&](int workers, std::set<std::thread::id>* lookupThreads, int* ahead) {
        EngineFixture f(FileSystemKind::Faulty);
        NoCreationOrAccessTimes(f.settings);
        f.settings.report.CheckFilesDifferent = 0;
        f.settings.careful.Workers = workers;
        f.faultFs.AllowSpeculation(workers > 1);
        const std::thread::id walkThread = std::this_thread::get_id();
        const std::string targets = tree / "dst/";
        std::mutex mutex;
        f.faultFs.OnCall([&](FsOp op, const std::string& path) {
            if (op != FsOp::Lookup || path.rfind(targets, 0) != 0 ||
                std::this_thread::get_id() == walkThread || lookupThreads == nullptr) {
                return;
            }
            const std::lock_guard lock(mutex);
            lookupThreads->insert(std::this_thread::get_id());
            ++*ahead;
        });
        f.SetBoxes(tree / "src", tree / "dst", "*");
        RunComparison(f.ctx);
        Texts messages;
        for (std::size_t i = 0; i < f.store.Count(); ++i) {
            messages.push_back(f.Message(i).path + "|" + f.Message(i).message);
        }
        EXPECT_EQ(f.stats.sourceFilesFound, kFiles);
        return messages;
    };
    const Texts plain = run(1, nullptr, nullptr);
    EXPECT_EQ(plain.size(), 10u + 8u);
    std::set<std::thread::id> threads;
    int ahead = 0;
    EXPECT_EQ(run(4, &threads, &ahead), plain);
    EXPECT_GT(ahead, kFiles - static_cast<int>(FolderPool::kSliceEntries))
        << "the workers looked up the targets of the slices after the first";
    EXPECT_GE(threads.size(), 2u) << "more than one worker examined the folder";
}

// Fails the filtered listing of one folder once it has given `at` entries: on the walk's
// thread until the walk has been told once, on any other thread every time, so that the
// failure is met where a walk without workers meets it, whoever read the listing before.
class FailingListing final : public ForwardingFileSystem {
  public:
    FailingListing(FileSystem& inner, std::string folder, std::size_t at)
        : ForwardingFileSystem(inner),
          folder_(std::move(folder)),
          at_(at),
          walkThread_(std::this_thread::get_id()) {
        AllowSpeculation(true);
    }

    ErrorCode FindFirst(const std::string& folder, const std::string& pattern, FindData& first,
                        std::unique_ptr<Listing>& listing) override {
        const ErrorCode code = inner_.FindFirst(folder, pattern, first, listing);
        if (code == ERROR_SUCCESS && folder == folder_) {
            listing = std::make_unique<Failing>(*this, std::move(listing));
        }
        return code;
    }

  private:
    class Failing final : public Listing {
      public:
        Failing(FailingListing& fs, std::unique_ptr<Listing> inner)
            : fs_(fs), inner_(std::move(inner)) {}
        ErrorCode Next(FindData& entry) override {
            if (given_ + 1 == fs_.at_) {
                const bool onWalk = std::this_thread::get_id() == fs_.walkThread_;
                if (!onWalk || !fs_.told_.exchange(true)) {
                    return ERROR_ACCESS_DENIED;
                }
            }
            const ErrorCode code = inner_->Next(entry);
            given_ += code == ERROR_SUCCESS ? 1 : 0;
            return code;
        }

      private:
        FailingListing& fs_;
        std::unique_ptr<Listing> inner_;
        std::size_t given_ = 1;  // the first came with FindFirst
    };

    const std::string folder_;
    const std::size_t at_;
    const std::thread::id walkThread_;
    std::atomic<bool> told_{false};
};

// A folder whose listing fails part of the way through, in the first slice, at the edge
// of one, in a later one and at its last entry, answered with Retry or Skip: the prompt
// comes at the same entry and the run is the one without workers, whether the workers
// listed the folder whole or in slices.
TEST(ComparisonPoolThread, AListingThatFailsInASliceIsAskedAboutAtTheSameEntry) {
    TempDir tree;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "big/f" + std::to_string(i);
        tree.WriteFile("src/" + name, Pattern(100 + i));
        tree.SetTimes("src/" + name, kOldTime, kOldTime);
        if (i % 9 != 4) {
            tree.WriteFile("dst/" + name, Pattern(i % 7 == 0 ? 99 + i : 100 + i));
            tree.SetTimes("dst/" + name, kOldTime, kOldTime);
        }
    }
    tree.WriteFile("src/big/sub/after", "a");
    tree.WriteFile("src/later/f", "b");
    const auto run = [&](bool contents, int workers, std::size_t slice, std::size_t at,
                         int answer) {
        EngineFixture f;
        NoCreationOrAccessTimes(f.settings);
        f.settings.report.CheckDirModTime = 0;
        f.settings.report.CheckFilesDifferent = contents ? 1 : 0;
        f.settings.careful.Workers = workers;
        FailingListing fs(f.realFs, tree / "src/big", at);
        fs.AllowSpeculation(workers > 0);
        f.host.ScriptAnswers({answer});
        f.SetBoxes(tree / "src", tree / "dst", "*");
        ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                              f.status,   f.host,     fs,      f.clock};
        ctx.sliceEntries = slice;
        RunComparison(ctx);
        Texts seen;
        for (std::size_t i = 0; i < f.store.Count(); ++i) {
            seen.push_back(f.Message(i).path + "|" + f.Message(i).message);
        }
        for (const ShownPrompt& prompt : f.host.Prompts()) {
            seen.push_back("prompt " + prompt.details + "|" + std::to_string(prompt.answer));
        }
        seen.push_back(std::to_string(f.stats.sourceFilesFound) + " files, " +
                       std::to_string(f.stats.systemErrors) + " errors");
        return seen;
    };
    for (const bool contents : {true, false}) {
        for (const std::size_t at : {3u, 8u, 9u, 21u, 40u}) {
            for (const int answer : {PromptRetry, PromptSkip}) {
                SCOPED_TRACE(std::string(contents ? "contents" : "metadata") + ", failing at " +
                             std::to_string(at) + (answer == PromptRetry ? ", Retry" : ", Skip"));
                const Texts plain = run(contents, 0, 0, at, answer);
                EXPECT_NE(std::find_if(plain.begin(), plain.end(),
                                       [](const std::string& text) {
                                           return text.rfind("prompt ", 0) == 0;
                                       }),
                          plain.end());
                for (const int workers : {1, 3}) {
                    SCOPED_TRACE(std::to_string(workers) + " workers");
                    EXPECT_EQ(run(contents, workers, 8, at, answer), plain);
                    EXPECT_EQ(run(contents, workers, 0, at, answer), plain);
                }
            }
        }
    }
}

// The threads of this process now.
std::size_t ThreadsNow() {
    std::size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        static_cast<void>(task);
        ++count;
    }
    return count;
}

// A run over one small folder with eight workers allowed starts only the threads it has
// work for, no more than with one worker: one folder worker in a metadata run; in a run
// that reads contents, one more for its one large file (with its read-ahead helper), none
// for the small files.
TEST(ComparisonPoolThread, ASmallTreeStartsOnlyTheWorkersItHasWorkFor) {
    TempDir tree;
    for (const char* name : {"a", "b", "c"}) {
        tree.WriteFile(std::string("src/") + name, "same");
        tree.WriteFile(std::string("dst/") + name, "same");
    }
    const std::string large = Pattern(3 << 20);
    // The most threads the process had beyond those before the run, while it ran.
    const auto run = [&](bool contents, int workers) {
        EngineFixture f(FileSystemKind::Faulty);
        f.faultFs.AllowSpeculation(true);
        f.settings.careful.Workers = workers;
        ContentsOnly(f.settings, contents);
        const std::size_t before = ThreadsNow();
        std::mutex mutex;
        std::size_t most = before;
        f.faultFs.OnCall([&](FsOp op, const std::string& path) {
            if (op == FsOp::Lookup || op == FsOp::Read) {
                const std::lock_guard lock(mutex);
                most = std::max(most, ThreadsNow());
            }
            static_cast<void>(path);
        });
        f.SetBoxes(tree / "src", tree / "dst", "*");
        RunComparison(f.ctx);
        EXPECT_EQ(f.store.Count(), 0u);
        EXPECT_EQ(f.stats.sourceFilesFound, contents ? 4 : 3);
        return most - before;
    };
    for (const bool contents : {false, true}) {
        SCOPED_TRACE(contents ? "contents" : "metadata");
        if (contents) {
            tree.WriteFile("src/large", large);
            tree.WriteFile("dst/large", large);
        }
        const std::size_t one = run(contents, 1);
        const std::size_t eight = run(contents, 8);
        EXPECT_LE(eight, one);
        EXPECT_LE(eight, contents ? 4u : 2u);
    }
}

// The default follows the processors the process may run on, not those the machine has:
// a run narrowed to two of them (taskset, a container's cpuset) starts two workers.
TEST(WorkerCount, TheDefaultIsOnePerProcessorTheProcessMayRunOnUpToSixteen) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    const int usable = CPU_COUNT(&all);
    EXPECT_EQ(WorkerCount(0), static_cast<std::size_t>(std::min(usable, 16)));
    EXPECT_EQ(WorkerCount(5), 5u);
    EXPECT_EQ(WorkerCount(40), 40u) << "a number chosen is taken as it is";
    if (usable < 3) {
        GTEST_SKIP() << "fewer than three processors to narrow the run to";
    }
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    }
    std::size_t narrowed = 0;
    std::thread run([&] {
        ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof two, &two), 0);
        narrowed = WorkerCount(0);
    });
    run.join();
    EXPECT_EQ(narrowed, 2u);
}

// The user pauses the run once a worker has opened a file's target, and that target
// changes before the run goes on (rewritten in place, or replaced by a new file as copying
// tools do). A run without workers opens and reads it after the pause and finds the
// difference; what a worker read or opened before the pause must not stand in for it,
// whether the worker had the file with its whole folder or alone (a large one).
TEST(ComparisonPoolThread, ATargetThatChangesDuringAPauseIsComparedAsItIsAfterThePause) {
    struct Case {
        std::size_t size;
        bool replace;
    };
    const Case cases[] = {{1000, false}, {1000, true}, {100000, true}, {3000000, true}};
    const Texts names{"a", "b", "c", "d", "e", "f"};
    for (const int workers : {1, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(c.size) +
                         (c.replace ? " replaced" : " rewritten in place"));
            TempDir tree;
            for (const std::string& name : names) {
                tree.WriteFile("src/" + name, Pattern(c.size));
                tree.WriteFile("dst/" + name, Pattern(c.size));
            }
            EngineFixture f;
            f.settings.careful.Workers = workers;
            ContentsOnly(f.settings, true);
            FaultFileSystem fs(f.realFs);
            fs.AllowSpeculation(true);
            std::mutex mutex;
            std::string openedAhead;  // the first target a worker opened
            const std::thread::id walkThread = std::this_thread::get_id();
            std::thread user;
            ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                                  f.status,   f.host,     fs,      f.clock};
            fs.OnCall([&](FsOp op, const std::string& path) {
                if (op != FsOp::OpenForReading || std::this_thread::get_id() == walkThread ||
                    path.rfind(tree / "dst/", 0) != 0) {
                    return;
                }
                const std::lock_guard lock(mutex);
                if (!openedAhead.empty()) {
                    return;
                }
                openedAhead = path.substr((tree / "dst/").size());
                ASSERT_TRUE(PauseComparison(ctx));
                user = std::thread([&tree, &ctx, c, changed = openedAhead] {
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(c.size > 1000 ? 300 : 50));
                    const std::string bytes = Flipped(Pattern(c.size), c.size / 2);
                    if (c.replace) {
                        tree.WriteFile("dst/new", bytes);
                        EXPECT_EQ(std::rename((tree / "dst/new").c_str(),
                                              (tree / ("dst/" + changed)).c_str()),
                                  0);
                    } else {
                        tree.WriteFile("dst/" + changed, bytes);
                    }
                    ResumeComparison(ctx);
                });
            });
            f.SetBoxes(tree / "src", tree / "dst", "*.*");
            RunComparison(ctx);
            if (user.joinable()) {
                user.join();
            }
            EXPECT_EQ(f.stats.sourceFilesFound, 6);
            ASSERT_EQ(f.store.Count(), 1u);
            EXPECT_EQ(f.Message(0).path, tree / ("dst/" + openedAhead));
            EXPECT_EQ(f.Message(0).message, " Contents Different");
        }
    }
}

// The walk waits for a worker that compares a large file: the status shows that entry and
// the worker's progress through it, as a walk comparing it itself would.
TEST(ComparisonPoolThread, TheStatusShowsTheWalksEntryAndItsProgressWhileAWorkerComparesIt) {
    TempDir tree;
    for (int i = 0; i < 8; ++i) {
        tree.WriteFile("src/f" + std::to_string(i), "same");
        tree.WriteFile("dst/f" + std::to_string(i), "same");
    }
    const std::string big = Pattern(5 << 20);
    tree.WriteFile("src/big", big);
    tree.WriteFile("dst/big", big);
    EngineFixture f(FileSystemKind::Faulty);
    f.faultFs.AllowSpeculation(true);
    f.settings.careful.Workers = 3;
    ContentsOnly(f.settings, true);
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
    const std::string source = tree / "src/big";
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    f.faultFs.OnCall([&](FsOp op, const std::string& path) {
        if (op != FsOp::Read || path != source || f.faultFs.Calls(FsOp::Read, source) != 3) {
            return;
        }
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    std::thread run([&] { RunComparison(f.ctx); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
    }
    RunStatusSnapshot shown;
    for (int i = 0; i < 500; ++i) {
        shown = f.status.Snapshot();
        if (shown.sourcePath == source && shown.progressPosition > 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(shown.sourcePath, source);
    EXPECT_EQ(shown.targetPath, tree / "dst/big");
    EXPECT_EQ(shown.sizeText, std::to_string(big.size()));
    EXPECT_EQ(shown.progressRange, (5u << 20) / BLOCK_SIZE + 1);
    EXPECT_GT(shown.progressPosition, 0u);
    EXPECT_GT(shown.checkedBytes, 0);
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    run.join();
    EXPECT_EQ(f.store.Count(), 0u);
    EXPECT_EQ(f.status.Snapshot().entriesChecked, 9u);
}

// A tree of many small files and a few large ones, with differences spread through it.
void BuildBusyTree(const TempDir& tree) {
    // Gives 480 source files, of which i = 7, 47 and 87 in each folder are large. Seven per folder
    // have no target (3, 20, 37 and so on), and nine others differ (5, 18, 31 and so on). The two
    // series do not meet below 120, so the tree yields 28 missing targets and 36 differences.
    for (int folder = 0; folder < 4; ++folder) {
        for (int i = 0; i < 120; ++i) {
            const std::string name = "d" + std::to_string(folder) + "/f" + std::to_string(i);
            const std::size_t size = i % 40 == 7 ? 1200000 : static_cast<std::size_t>(i) * 211;
            const std::string bytes = Pattern(size, static_cast<uint32_t>(i + 1));
            tree.WriteFile("src/" + name, bytes);
            if (i % 17 == 3) {
                continue;
            }
            tree.WriteFile("dst/" + name,
                           i % 13 == 5 && size > 0 ? Flipped(bytes, size - 1) : bytes);
        }
    }
}

Observed RunBusy(const TempDir& tree, int workers,
                 const std::function<void(ComparisonContext&)>& user, std::size_t slice = 0) {
    EngineFixture f;
    f.ctx.sliceEntries = slice;
    ContentsOnly(f.settings, true);
    f.settings.careful.Workers = workers;
    f.settings.UseMessageLimit = 0;
    f.session.PublishLiveSettings();
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
    std::atomic<bool> done{false};
    std::thread other;
    if (user) {
        other = std::thread([&] {
            while (!done.load() && f.flags.walkerIdle.load()) {
                std::this_thread::yield();
            }
            user(f.ctx);
        });
    }
    RunComparison(f.ctx);
    done = true;
    if (other.joinable()) {
        other.join();
    }
    Observed observed;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        observed.messages.push_back(f.Message(i).path + "|" + f.Message(i).message);
    }
    observed.counters = {f.stats.messagesWritten,     static_cast<int64_t>(f.store.Count()),
                         f.stats.sourceFilesFound,    f.stats.contentsDifferent,
                         f.stats.targetFilesNotFound, static_cast<int64_t>(f.stats.bytesCompared)};
    return observed;
}

// Many workers under contention, a user pausing and resuming all the while: the run is
// the one-at-a-time run, with whole folders and with folders taken in slices.
TEST(ComparisonPoolThread, PausesAndResumesAtAnyMomentChangeNothing) {
    TempDir tree;
    BuildBusyTree(tree);
    const Observed alone = RunBusy(tree, 1, nullptr);
    EXPECT_EQ(alone.counters[3], 36);
    const std::pair<int, std::size_t> cases[] = {{3, 0}, {16, 0}, {3, 16}, {16, 7}};
    for (const auto& [workers, slice] : cases) {
        SCOPED_TRACE(std::to_string(workers) + " workers, slices of " + std::to_string(slice));
        std::atomic<int> pauses{0};
        const Observed pooled = RunBusy(
            tree, workers,
            [&](ComparisonContext& ctx) {
                std::mt19937 random(static_cast<uint32_t>(workers));
                while (!ctx.flags.walkerIdle.load()) {
                    if (PauseComparison(ctx)) {
                        ++pauses;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(
                        std::uniform_int_distribution<int>(0, 300)(random)));
                    ResumeComparison(ctx);
                    std::this_thread::sleep_for(std::chrono::microseconds(
                        std::uniform_int_distribution<int>(0, 2000)(random)));
                }
            },
            slice);
        EXPECT_EQ(pooled.messages, alone.messages);
        EXPECT_EQ(pooled.counters, alone.counters);
        EXPECT_GT(pauses.load(), 0);
    }
}

// Stop at a random moment: the messages are the first ones of the whole run, counted as
// such, and nothing found past the stop is kept, with whole folders and with slices.
TEST(ComparisonPoolThread, AStopAtAnyMomentKeepsTheFirstMessagesOfTheRunAndNoMore) {
    TempDir tree;
    BuildBusyTree(tree);
    const Observed whole = RunBusy(tree, 1, nullptr);
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const int delay = std::uniform_int_distribution<int>(0, 40000)(random);
        SCOPED_TRACE(delay);
        const Observed stopped = RunBusy(
            tree, 8,
            [delay](ComparisonContext& ctx) {
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
                StopComparison(ctx);
            },
            attempt % 2 == 0 ? 0 : 10);
        ASSERT_LE(stopped.messages.size(), whole.messages.size());
        EXPECT_EQ(
            stopped.messages,
            Texts(whole.messages.begin(),
                  whole.messages.begin() + static_cast<std::ptrdiff_t>(stopped.messages.size())));
        EXPECT_EQ(stopped.counters[0], stopped.counters[1]) << "every message counted once";
        EXPECT_EQ(stopped.counters[3] + stopped.counters[4], stopped.counters[0]);
    }
}

}  // namespace
}  // namespace qs::test
