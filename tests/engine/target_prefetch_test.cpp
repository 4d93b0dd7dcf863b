/*
 * Checks the look-ahead, in which a helper thread looks up and opens upcoming targets so that the
 * walk can take the results. The first tests drive TargetPrefetch directly: Follow names the work,
 * the peer waits until the helper is idle, and Take hands out a result, so the counts are exact.
 * The later ones run whole comparisons and demand the same messages, prompts and counters with
 * look-ahead as without. Both threads call the same probe file system, which tells them apart by
 * thread id and guards its tables with a mutex.
 */
#include "engine/target_prefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
#include "support/target_prefetch_peer.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

// For the tests that are not about the age limit: a slow machine (or a sanitizer) must not
// make what was done ahead too old to be used.
const PrefetchOptions kUnhurried{16, std::chrono::milliseconds(60000)};

using test::ContentsOnly;
using test::EngineFixture;
using test::ForwardingFileSystem;
using test::TargetPrefetchPeer;
using test::TempDir;

using Texts = std::vector<std::string>;

// Real files behind a file system that allows work ahead. It fails chosen calls (on every
// thread, or only on threads other than the one that created it, which runs the walk),
// counts the calls made off that thread, counts the files it has open, and calls a hook
// before each call made on the walk's thread.
class ProbeFileSystem final : public ForwardingFileSystem {
  public:
    // The creating thread is taken as the walk's thread, so the probe must be built on the thread
    // that will call RunComparison. Otherwise the walk's own calls would be counted as work ahead.
    explicit ProbeFileSystem(FileSystem& inner)
        : ForwardingFileSystem(inner), walkThread_(std::this_thread::get_id()) {
        AllowSpeculation(true);
    }

    // The rule holds for each later call with this operation and path until the object is gone. A
    // second rule for the same pair replaces the first.
    void Fail(FsOp op, const std::string& path, ErrorCode code, bool aheadOnly) {
        const std::lock_guard lock(mutex_);
        rules_[{op, path}] = {code, aheadOnly};
    }
    // May be empty. Set it before the run starts, as it is read without the lock.
    std::function<void(FsOp, const std::string&)> onWalkCall;

    // Looking up an operation that was never counted adds a zero entry to the map, which is why
    // this method is not const and still answers 0.
    [[nodiscard]] int AheadCalls(FsOp op) {
        const std::lock_guard lock(mutex_);
        return aheadCalls_[op];
    }
    [[nodiscard]] int OpenFiles() const { return openFiles_.load(); }

    // Lookups, opens and reads all pass through here before they reach the real file system. Any
    // result other than ERROR_SUCCESS is returned in place of the real call.
    ErrorCode Check(FsOp op, const std::string& path) {
        const bool onWalk = std::this_thread::get_id() == walkThread_;
        // The hook runs before the lock is taken. A hook that asked for AheadCalls while the lock
        // was held would wait for itself, since std::mutex is not recursive.
        if (onWalk && onWalkCall) {
            onWalkCall(op, path);
        }
        const std::lock_guard lock(mutex_);
        // Counted before the rules are looked at, so calls that are made to fail are in the count
        // too.
        if (!onWalk) {
            ++aheadCalls_[op];
        }
        const auto rule = rules_.find({op, path});
        // An aheadOnly rule lets the walk's thread through, so the same path can fail for the
        // helper and work for the walk.
        if (rule == rules_.end() || (rule->second.aheadOnly && onWalk)) {
            return ERROR_SUCCESS;
        }
        return rule->second.code;
    }

    ErrorCode Lookup(const std::string& path, FindData& entry) override {
        if (const ErrorCode code = Check(FsOp::Lookup, path)) {
            return code;
        }
        return inner_.Lookup(path, entry);
    }
    ErrorCode OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
        if (const ErrorCode code = Check(FsOp::OpenForReading, path)) {
            return code;
        }
        // Opened into a local first, so the caller's `file` stays as it was when the open fails.
        std::unique_ptr<InputFile> opened;
        const ErrorCode code = inner_.OpenForReading(path, opened);
        if (code == ERROR_SUCCESS) {
            file = std::make_unique<CountedFile>(*this, path, std::move(opened));
        }
        return code;
    }

  private:
    // Wraps each opened file so that its lifetime shows in openFiles_ and its reads can be made to
    // fail. It keeps a reference to the file system, so it must be destroyed before that.
    class CountedFile final : public InputFile {
      public:
        CountedFile(ProbeFileSystem& fs, std::string path, std::unique_ptr<InputFile> inner)
            : fs_(fs), path_(std::move(path)), inner_(std::move(inner)) {
            ++fs_.openFiles_;
        }
        ~CountedFile() override { --fs_.openFiles_; }
        ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
            // Cleared before the check, so a read that is made to fail does not leave an old byte
            // count with the caller.
            bytesRead = 0;
            if (const ErrorCode code = fs_.Check(FsOp::Read, path_)) {
                return code;
            }
            return inner_->Read(buffer, size, bytesRead);
        }
        // Tell and Seek go straight to the inner file: they are neither counted nor open to rules.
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

    // Set once in the constructor and const after that, so both threads may read it without the
    // lock.
    const std::thread::id walkThread_;
    std::mutex mutex_;
    std::map<std::pair<FsOp, std::string>, Rule> rules_;
    std::map<FsOp, int> aheadCalls_;
    // Atomic rather than guarded by mutex_, because files may be opened and closed on either
    // thread while the test reads the count.
    std::atomic<int> openFiles_{0};
};

std::string Bytes(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The byte depends on its position and the seed, not on the size. i * 7 alone repeats
        // every 256 bytes, so i / 4096 shifts the pattern by one for each page: byte 0 is the seed
        // and byte 4096 is the seed plus 1. A page delivered from the wrong place therefore shows.
        bytes[i] = static_cast<char>(seed + i * 7 + i / 4096);
    }
    return bytes;
}

// Reads from the file's current position, not from its start, which the seek test relies on. A
// read may return fewer bytes than asked for; only a read of zero bytes ends the loop.
std::string ReadAll(InputFile& file, std::size_t chunk) {
    std::string all;
    std::string buffer(chunk, '\0');
    for (;;) {
        std::size_t got = 0;
        EXPECT_EQ(file.Read(buffer.data(), chunk, got), ERROR_SUCCESS);
        if (got == 0) {
            return all;
        }
        all.append(buffer, 0, got);
    }
}

TEST(TargetPrefetchThread, KeepsEveryLookupForTheUpcomingNamesEachUsedOnce) {
    TempDir tree;
    tree.WriteFile("t/file", "abc");
    tree.MakeDir("t/folder");
    tree.MakeFifo("t/fifo");
    tree.Symlink("file", "t/link");
    tree.WriteFile("t/.hidden", "x");
    RealFileSystem real;
    ProbeFileSystem fs(real);
    TargetPrefetch prefetch(fs, kUnhurried);
    prefetch.Follow(tree / "t", "current", {"file", "folder", "fifo", "link", "missing", ".hidden"},
                    true);
    // Without this wait, Take could come before the helper had finished, and both its result and
    // the call counts would depend on timing.
    TargetPrefetchPeer::WaitUntilIdle(prefetch);

    // Starts as a failure, so the check for ERROR_SUCCESS fails if Take does not write the code.
    ErrorCode code = ERROR_FILE_NOT_FOUND;
    FindData entry;
    std::unique_ptr<InputFile> file;
    ASSERT_TRUE(prefetch.Take(tree / "t/file", code, entry, file));
    EXPECT_EQ(code, ERROR_SUCCESS);
    FindData direct;
    ASSERT_EQ(real.Lookup(tree / "t/file", direct), ERROR_SUCCESS);
    EXPECT_EQ(entry.name, "file");
    EXPECT_EQ(entry.data, direct.data);
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(*file, 2), "abc");
    EXPECT_FALSE(prefetch.Take(tree / "t/file", code, entry, file)) << "used once";

    for (const char* name : {"folder", "fifo", "link"}) {
        // Dropped first, so that a file found afterwards can only have come from this Take.
        // Opening a fifo for reading can block until a writer appears, which would hang the
        // helper.
        file.reset();
        EXPECT_TRUE(prefetch.Take(tree / ("t/" + std::string(name)), code, entry, file)) << name;
        EXPECT_FALSE(file) << name << " is never opened ahead";
    }
    ASSERT_TRUE(prefetch.Take(tree / "t/missing", code, entry, file)) << "a missing target is kept";
    EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(file);
    EXPECT_FALSE(prefetch.Take(tree / "t/missing", code, entry, file)) << "used once";
    EXPECT_FALSE(prefetch.Take(tree / "t/.hidden", code, entry, file));
    // Six names were given, but the hidden one is not looked up ahead, which leaves file, folder,
    // fifo, link and missing.
    EXPECT_EQ(fs.AheadCalls(FsOp::Lookup), 5);
    EXPECT_EQ(fs.AheadCalls(FsOp::OpenForReading), 1);
    // A taken file belongs to the caller, so the count reaches zero only when the caller lets it
    // go.
    file.reset();
    EXPECT_EQ(fs.OpenFiles(), 0);
}

TEST(TargetPrefetchThread, AFileReadAheadAnswersAsThePlainFile) {
    TempDir tree;
    // Nine files fit in the window of 16, so all of them are held at once. The sizes lie at and
    // around multiples of 4096, where an error at a buffer's edge would show.
    const std::vector<std::size_t> sizes{0, 1, 4095, 4096, 4097, 16384, 65535, 65536, 200000};
    std::vector<std::string> names;
    for (std::size_t size : sizes) {
        names.push_back("f" + std::to_string(size));
        tree.WriteFile("t/" + names.back(), Bytes(size, 'a'));
    }
    RealFileSystem real;
    // The chunks run from less than a page to more than the largest file, so a read may end inside
    // the data read ahead, cross its end or ask for everything at once.
    for (std::size_t chunk : {std::size_t{1000}, std::size_t{16384}, std::size_t{262144}}) {
        TargetPrefetch prefetch(real, kUnhurried);
        prefetch.Follow(tree / "t", "current", names, true);
        TargetPrefetchPeer::WaitUntilIdle(prefetch);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            ErrorCode code = ERROR_FILE_NOT_FOUND;
            FindData entry;
            std::unique_ptr<InputFile> file;
            ASSERT_TRUE(prefetch.Take(tree / ("t/" + names[i]), code, entry, file)) << names[i];
            ASSERT_TRUE(file);
            // An impossible start value. Tell must report 0 even though the helper may already
            // have read from the file.
            uint64_t position = 99;
            EXPECT_EQ(file->Tell(position), ERROR_SUCCESS);
            EXPECT_EQ(position, 0u);
            EXPECT_EQ(ReadAll(*file, chunk), Bytes(sizes[i], 'a')) << names[i] << " " << chunk;
            EXPECT_EQ(file->Tell(position), ERROR_SUCCESS);
            EXPECT_EQ(position, sizes[i]);
            // Goes back after the end was reached. For the 4097-byte file this is position 2048,
            // and the remaining 2049 bytes must come out unchanged.
            ASSERT_EQ(file->Seek(sizes[i] / 2), ERROR_SUCCESS);
            EXPECT_EQ(ReadAll(*file, chunk), Bytes(sizes[i], 'a').substr(sizes[i] / 2));
        }
    }
}

TEST(TargetPrefetchThread, HoldsNoMoreThanItsWindowAndNothingPastClearOrItsEnd) {
    TempDir tree;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("f" + std::to_string(i));
        tree.WriteFile("t/" + names.back(), "x");
        tree.WriteFile("u/" + names.back(), "y");
    }
    RealFileSystem real;
    ProbeFileSystem fs(real);
    {
        TargetPrefetch prefetch(fs, PrefetchOptions{8, std::chrono::milliseconds(60000)});
        prefetch.Follow(tree / "t", names[0], {names.begin() + 1, names.end()}, true);
        TargetPrefetchPeer::WaitUntilIdle(prefetch);
        // The current name f0 is not looked up ahead. The window of 8 covers f1 to f8, and all of
        // them are plain files that stay open.
        EXPECT_EQ(fs.AheadCalls(FsOp::Lookup), 8);
        EXPECT_EQ(fs.OpenFiles(), 8);

        // The walk moves on by three: what it passed is dropped, the window moves along.
        prefetch.Follow(tree / "t", names[3], {names.begin() + 4, names.end()}, true);
        TargetPrefetchPeer::WaitUntilIdle(prefetch);
        // The window is now f4 to f11. Of these f4 to f8 are already held, so only f9, f10 and f11
        // are new: 8 + 3 = 11.
        EXPECT_EQ(fs.AheadCalls(FsOp::Lookup), 11);
        // The eight files of the window, and f3, which may still be held because it is the current
        // name and can yet be taken.
        EXPECT_LE(fs.OpenFiles(), 9);
        ErrorCode code = ERROR_FILE_NOT_FOUND;
        FindData entry;
        std::unique_ptr<InputFile> file;
        EXPECT_FALSE(prefetch.Take(tree / "t/f2", code, entry, file));
        EXPECT_TRUE(prefetch.Take(tree / "t/f3", code, entry, file));
        EXPECT_TRUE(prefetch.Take(tree / "t/f8", code, entry, file));
        // Closes the f8 taken above, which would otherwise add one to the open files counted for
        // the next folder.
        file.reset();

        // Another folder replaces everything.
        prefetch.Follow(tree / "u", names[0], {names.begin() + 1, names.begin() + 3}, true);
        TargetPrefetchPeer::WaitUntilIdle(prefetch);
        EXPECT_EQ(fs.OpenFiles(), 2);
        EXPECT_FALSE(prefetch.Take(tree / "t/f9", code, entry, file));
        prefetch.Clear();
        // No wait comes before this check: Clear itself must have closed the files by the time it
        // returns.
        EXPECT_EQ(fs.OpenFiles(), 0);
        EXPECT_FALSE(prefetch.Take(tree / "u/f1", code, entry, file));

        // Starts new work just before the scope ends, so the destructor has to stop a helper that
        // may still be busy and close what it opened.
        prefetch.Follow(tree / "t", names[0], {names.begin() + 1, names.end()}, true);
    }
    EXPECT_EQ(fs.OpenFiles(), 0) << "nothing outlives the object";
}

TEST(TargetPrefetchThread, WhatWaitedPastTheAgeLimitIsNotUsed) {
    TempDir tree;
    tree.WriteFile("t/a", "x");
    RealFileSystem real;
    ProbeFileSystem fs(real);
    TargetPrefetch prefetch(fs, PrefetchOptions{4, std::chrono::milliseconds(0)});
    prefetch.Follow(tree / "t", "current", {"a"}, true);
    TargetPrefetchPeer::WaitUntilIdle(prefetch);
    // With a limit of 0 ms, a short sleep makes sure that the entry is older than the limit, even
    // on a coarse clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ErrorCode code = ERROR_FILE_NOT_FOUND;
    FindData entry;
    std::unique_ptr<InputFile> file;
    EXPECT_FALSE(prefetch.Take(tree / "t/a", code, entry, file));
    EXPECT_FALSE(file);
    // The refused Take must also have closed the outdated file, since the caller never received
    // it.
    EXPECT_EQ(fs.OpenFiles(), 0);
}

// Two trees with every kind of entry the walk meets: equal files of many sizes (around
// the page, the block and the read-ahead limits), and one of each kind of difference.
void BuildMixedTrees(const TempDir& tree) {
    const std::vector<std::size_t> sizes{0,     1,     100,   4095,  4096,  4097,  16383,
                                         16384, 16385, 65535, 65536, 70000, 300000};
    // The equal pairs are all called "same" and a number, 13 in each of three folders. A test can
    // then spot a false difference by looking for "/same" in the messages.
    for (const char* folder : {"", "sub/", "sub/deeper/"}) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const std::string name = std::string(folder) + "same" + std::to_string(i);
            tree.WriteFile("src/" + name, Bytes(sizes[i], 'k'));
            tree.WriteFile("dst/" + name, Bytes(sizes[i], 'k'));
        }
    }
    std::string changed = Bytes(20000, 'k');
    tree.WriteFile("src/contents", changed);
    // Flips one bit in the last of 20000 bytes. Size and all earlier bytes agree, so the
    // difference is found only by comparing to the very end.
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
    // Hidden names are not looked up ahead, so the walk has to find this difference through calls
    // of its own.
    tree.WriteFile("src/.hidden", "1");
    tree.WriteFile("dst/.hidden", "2");
    tree.MakeDir("src/onlysource");
    tree.WriteFile("src/onlysource/inside", "i");
}

// All that two runs must agree on. The fields are plain values, so a result outlives the fixture
// it was read from.
struct RunResult {
    Texts messages;
    std::vector<std::string> prompts;
    std::vector<int> counters;
};

// Compares tree/src with tree/dst through `fs` with speculation on or off.
RunResult RunOver(const TempDir& tree, ProbeFileSystem& fs, bool speculation,
                  std::initializer_list<int> answers = {}) {
    fs.AllowSpeculation(speculation);
    EngineFixture f;
    f.settings.Workers = 1;  // the look-ahead serves a walk without workers
    ContentsOnly(f.settings, true);
    f.host.ScriptAnswers(answers);
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
    // Built by hand from the fixture's parts, so that the caller's probe takes the place of the
    // fixture's own file system.
    ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                          f.status,   f.host,     fs,      f.clock};
    RunComparison(ctx);
    RunResult result;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        // Path and text are joined in store order, so comparing two lists also compares the order
        // of the messages.
        result.messages.push_back(f.Message(i).path + ":" + f.Message(i).message);
    }
    for (const ShownPrompt& prompt : f.host.Prompts()) {
        result.prompts.push_back(prompt.details);
    }
    const ComparisonStats& s = f.stats;
    // The order matters: tests read index 0 as source files found and index 7 as files skipped.
    // bytesCompared is reduced by a modulus so that it fits into an int.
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

TEST(DirectoryWalkPrefetchThread, EveryKindOfEntryGivesTheMessagesOfAPlainWalk) {
    TempDir tree;
    BuildMixedTrees(tree);
    RealFileSystem real;
    ProbeFileSystem fs(real);
    // The plain run must come first. The probe's counts add up over its whole life, so the zero
    // checked next could not hold after a run with look-ahead.
    const RunResult plain = RunOver(tree, fs, false);
    EXPECT_EQ(fs.AheadCalls(FsOp::Lookup), 0);
    const RunResult ahead = RunOver(tree, fs, true);
    ExpectSameRun(ahead, plain);
    EXPECT_EQ(ahead.messages.size(), 9u) << ::testing::PrintToString(ahead.messages);
    for (const std::string& message : ahead.messages) {
        EXPECT_EQ(message.find("/same"), std::string::npos) << message;
    }
}

TEST(DirectoryWalkPrefetchThread, IdenticalTreesGiveNoMessages) {
    TempDir tree;
    for (int folder = 0; folder < 3; ++folder) {
        for (int i = 0; i < 50; ++i) {
            const std::string name = "d" + std::to_string(folder) + "/f" + std::to_string(i);
            // Sizes go from an empty file to 49 * 397 = 19453 bytes, so the files differ in how
            // many reads they need.
            const std::string bytes = Bytes(static_cast<std::size_t>(i) * 397, 'q');
            tree.WriteFile("src/" + name, bytes);
            tree.WriteFile("dst/" + name, bytes);
        }
    }
    RealFileSystem real;
    ProbeFileSystem fs(real);
    const RunResult ahead = RunOver(tree, fs, true);
    EXPECT_EQ(ahead.messages, Texts{});
    EXPECT_EQ(ahead.prompts, Texts{});
    EXPECT_EQ(ahead.counters[0], 150);
}

TEST(DirectoryWalkPrefetchThread, AFailureMetAheadIsMetAgainAndAskedAboutOnceInTheWalk) {
    TempDir tree;
    BuildMixedTrees(tree);
    // same5 is the pair of 4097 bytes in the top folder. Its contents are equal, so the only
    // trouble it can cause is the failure set below.
    const std::string path = tree / "dst/same5";
    RealFileSystem real;
    for (FsOp op : {FsOp::Lookup, FsOp::OpenForReading, FsOp::Read}) {
        SCOPED_TRACE(static_cast<int>(op));
        {
            ProbeFileSystem fs(real);
            fs.Fail(op, path, ERROR_ACCESS_DENIED, false);
            // The script gives one answer to each run. With an empty script the host would answer
            // Abort and end the comparison at this file.
            const RunResult plain = RunOver(tree, fs, false, {PromptSkip});
            const RunResult ahead = RunOver(tree, fs, true, {PromptSkip});
            ExpectSameRun(ahead, plain);
            // The helper and the walk both meet the failure with look-ahead on, but only the walk
            // may ask, so there is one prompt and not two.
            ASSERT_EQ(ahead.prompts.size(), 1u);
            EXPECT_NE(ahead.prompts[0].find(path), std::string::npos);
            EXPECT_EQ(ahead.counters[7], 1) << "one file skipped";
        }
        {
            // A failure only the helper meets is not seen at all.
            ProbeFileSystem fs(real);
            const RunResult plain = RunOver(tree, fs, false);
            // The walk's own call on this path succeeds. The helper's failure must therefore be
            // dropped and the call made again, or the run would ask about an error that the walk
            // never has.
            fs.Fail(op, path, ERROR_ACCESS_DENIED, true);
            const RunResult ahead = RunOver(tree, fs, true);
            ExpectSameRun(ahead, plain);
            EXPECT_EQ(ahead.prompts, Texts{});
        }
    }
}

TEST(DirectoryWalkPrefetchThread, StopInTheMiddleRecordsNothingMoreAndClosesEverything) {
    TempDir tree;
    for (int i = 0; i < 60; ++i) {
        tree.WriteFile("src/f" + std::to_string(i), "x");
        tree.WriteFile("dst/f" + std::to_string(i), "x");
    }
    RealFileSystem real;
    ProbeFileSystem fs(real);
    EngineFixture f;
    f.settings.Workers = 1;  // the look-ahead serves a walk without workers
    ContentsOnly(f.settings, true);
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
    ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                          f.status,   f.host,     fs,      f.clock};
    // A plain int is enough, because the hook runs only on the walk's thread, which is also the
    // one that reads the count later.
    int sourceOpens = 0;
    fs.onWalkCall = [&](FsOp op, const std::string& path) {
        // The tests are ordered so that sourceOpens goes up only for opens below src. The stop
        // comes just before the 20th source file is opened, in the middle of its comparison.
        if (op == FsOp::OpenForReading && path.rfind(tree / "src/", 0) == 0 &&
            ++sourceOpens == 20) {
            StopComparison(ctx);
        }
    };
    RunComparison(ctx);
    // Still 20 after the run, so no further source file was opened once the stop had been asked
    // for.
    EXPECT_EQ(sourceOpens, 20);
    EXPECT_EQ(f.stats.sourceFilesFound, 20);
    EXPECT_EQ(f.stats.cancelled, 1);
    EXPECT_EQ(f.store.Count(), 0u);
    EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), "Comparison Cancelled");
    EXPECT_EQ(fs.OpenFiles(), 0);
    const int aheadLookups = fs.AheadCalls(FsOp::Lookup);
    EXPECT_LE(aheadLookups, 20 + 16) << "no further than the window ahead";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The count has not moved after the wait, so the helper ended with the run and did not go on
    // in the background.
    EXPECT_EQ(fs.AheadCalls(FsOp::Lookup), aheadLookups) << "the helper has ended";
}

TEST(DirectoryWalkPrefetchThread, FaultFileSystemLooksAheadOnlyWhenAllowed) {
    TempDir tree;
    tree.Build("src/a=1\nsrc/b=2\nsrc/c=3\ndst/a=1\ndst/b=2\ndst/c=3");
    for (bool allowed : {false, true}) {
        EngineFixture f(test::FileSystemKind::Faulty);
        f.settings.Workers = 1;  // the look-ahead serves a walk without workers
        f.faultFs.AllowSpeculation(allowed);
        ContentsOnly(f.settings, true);
        f.SetBoxes(tree / "src", tree / "dst", "*.*");
        RunComparison(f.ctx);
        EXPECT_EQ(f.store.Count(), 0u);
        const int lookups = f.faultFs.Calls(FsOp::Lookup, tree / "dst/c");
        if (allowed) {
            // The walk looks the target up itself if the helper's result is not ready or not
            // usable, so the exact number depends on timing.
            EXPECT_GE(lookups, 1);
        } else {
            EXPECT_EQ(lookups, 1) << "exactly the walk's own lookup";
        }
    }
}

// Half the targets are missing and one cannot be looked up: each target is looked up at
// most once ahead (the window past the prompt once more) and at most once by the walk, the
// walk makes again the one lookup whose failure it asks about, and the run is the one a
// walk without look-ahead makes.
TEST(DirectoryWalkPrefetchThread, AMissingTargetIsLookedUpOnceAndAFailureAgainByTheWalk) {
    TempDir tree;
    constexpr int kFiles = 80;
    for (int i = 0; i < kFiles; ++i) {
        // Starting at 100 keeps all names at three digits, f100 to f179, so sorting by name gives
        // the same order as counting.
        const std::string name = "d/f" + std::to_string(100 + i);
        tree.WriteFile("src/" + name, Bytes(static_cast<std::size_t>(i) * 211, 'h'));
        if (i % 2 == 0) {
            tree.WriteFile("dst/" + name, Bytes(static_cast<std::size_t>(i) * 211, 'h'));
        }
    }
    // f150 comes from i = 50, which is even, so the target exists and is not one of the missing
    // ones. It also lies in the middle, with names before and after the prompt.
    const std::string denied = tree / "dst/d/f150";
    struct Counts {
        int ahead = 0;
        int walk = 0;
    };
    // Makes one complete run with its own fixture and adds up the lookups of each target, kept
    // apart by thread. `contents` switches the comparison of file contents on or off.
    auto runOnce = [&](bool speculation, bool contents, std::map<std::string, Counts>& lookups) {
        EngineFixture f(test::FileSystemKind::Faulty);
        f.settings.Workers = 1;  // the look-ahead serves a walk without workers
        f.faultFs.AllowSpeculation(speculation);
        f.faultFs.FailCall(FsOp::Lookup, denied, 0, ERROR_ACCESS_DENIED);
        const std::thread::id walkThread = std::this_thread::get_id();
        // The hook is called from the helper as well as from the walk, and both write to the same
        // map.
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
    for (bool contents : {true, false}) {
        SCOPED_TRACE(contents ? "contents" : "metadata only");
        std::map<std::string, Counts> plainLookups;
        std::map<std::string, Counts> aheadLookups;
        const RunResult plain = runOnce(false, contents, plainLookups);
        const RunResult ahead = runOnce(true, contents, aheadLookups);
        ExpectSameRun(ahead, plain);
        ASSERT_EQ(ahead.prompts.size(), 1u);
        EXPECT_NE(ahead.prompts[0].find(denied), std::string::npos);
        // The 40 odd numbers have no target. The denied file is skipped and not counted as
        // missing, so the result stays 80 / 2.
        EXPECT_EQ(ahead.counters[0], kFiles / 2);
        // Missing targets are in the map as well, since looking them up is how their absence is
        // found.
        EXPECT_EQ(aheadLookups.size(), static_cast<std::size_t>(kFiles));
        // A prompt lets time pass, so the window past it is looked up ahead once more.
        int lookedUpAgain = 0;
        for (const auto& [path, counts] : aheadLookups) {
            EXPECT_LE(counts.ahead, 2) << path;
            EXPECT_LE(counts.walk, 1) << path;
            // Either thread may do the lookup, but one of them must, or the run would have judged
            // a target it never looked at.
            EXPECT_GE(counts.ahead + counts.walk, 1) << path;
            // Counts the targets that the helper looked up twice, to compare them with the window
            // size of 16.
            lookedUpAgain += counts.ahead == 2 ? 1 : 0;
        }
        EXPECT_LE(lookedUpAgain, 16) << "only the window past the prompt";
        EXPECT_EQ(aheadLookups[denied].walk, 1) << "the failure asked about is the walk's own";
    }
}

}  // namespace
}  // namespace qs
