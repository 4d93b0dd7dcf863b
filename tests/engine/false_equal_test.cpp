// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Cases in which a real difference must never be reported as equal: a target that holds
// no contents where the source has a file, a target folder that is a link (to the source
// itself, say), a file that grows between its listing and its reading on a file system
// whose reads come back short, and a switch changed while a run is on. And the other way
// round: work done ahead must not itself make a difference, as a read that moves an
// access time before that time is compared would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "compare_support.h"
#include "engine/compare_entry.h"
#include "engine/comparison_thread.h"
#include "engine/contents_comparer.h"
#include "engine/event_flags.h"
#include "engine/run_comparison.h"
#include "support/forwarding_file_system.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace qs {
namespace {

using test::CanRunUnprivileged;
using test::ContentsOnly;
using test::CopyRunSwitches;
using test::EngineFixture;
using test::FileSystemKind;
using test::ForwardingFileSystem;
using test::MakeSocket;
using test::Pattern;
using test::RunUnprivileged;
using test::TempDir;

using Texts = std::vector<std::string>;

// Bytes that differ from block to block.

// Compares tree/src with tree/dst as two folders, the way a run from the boxes does.
void RunWalk(EngineFixture& f, const TempDir& tree, const std::string& filter) {
    f.SetBoxes(tree / "src", tree / "dst", filter);
    RunComparison(f.ctx);
}

Texts RelativePaths(const EngineFixture& f, const std::string& root) {
    Texts paths;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        std::string path = f.Message(i).path;
        if (path.rfind(root + "/", 0) == 0) {
            path.erase(0, root.size() + 1);
        }
        paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A source file whose name the target gives to something that holds no contents: the
// file's bytes are nowhere in the target, so with contents checked the pair must differ
// even when the attribute word and the size, which would show it, are not compared.
TEST(FalseEqual, AFileWhoseTargetHoldsNoContentsDiffersInContents) {
    struct Case {
        const char* name;
        const char* sourceBytes;
        const char* target;  // "folder", "fifo" or "socket"
    };
    const Case cases[] = {
        {"file against a folder", "abc", "folder"},
        {"empty file against a folder", "", "folder"},
        {"file against a fifo", "abc", "fifo"},
        {"file against a socket", "abc", "socket"},
    };
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir source;
        TempDir target;
        source.WriteFile("x", c.sourceBytes);
        const std::string kind = c.target;
        if (kind == "folder") {
            target.MakeDir("x");
        } else if (kind == "fifo") {
            target.MakeFifo("x");
        } else {
            MakeSocket(target / "x");
        }
        EngineFixture fixture(FileSystemKind::Faulty);
        ContentsOnly(fixture.settings);

        EXPECT_EQ(test::CompareOne(fixture, *comparer, source.Path(), target.Path(), "x"),
                  EntryOutcome::Continue);
        EXPECT_EQ(fixture.MessageTexts(), Texts{" Contents Different"});
        // Still never opened: a folder or a FIFO would give a failed open or a blocked run.
        EXPECT_EQ(fixture.faultFs.Calls(FsOp::OpenForReading, target / "x"), 0);
        EXPECT_EQ(fixture.host.Prompts().size(), 0u);
    }
}

// A target folder that is a symbolic link to the source folder holds no copy at all: lose
// the source and the "backup" is gone with it. Every check is on, and the run must not end
// with "0 Messages".
TEST(FalseEqual, ATargetFolderThatLinksToTheSourceIsNotACopy) {
    TempDir tree;
    tree.Build("src/sub/f=data\ndst/");
    tree.Symlink(tree / "src/sub", "dst/sub");
    EngineFixture f;
    RunWalk(f, tree, "*.*");

    EXPECT_NE(f.status.StatusBarText(StatusPart::Count), "0 Messages");
    ASSERT_GE(f.store.Count(), 1u);
    // The folder entry itself: the target has a link where the source has a folder, as a
    // target file in place of a folder is a target folder not found.
    EXPECT_EQ(f.Message(0).path, tree / "dst/sub/");
    EXPECT_EQ(f.Message(0).message, " Target Directory Not Found");
    EXPECT_EQ(f.stats.targetDirsNotFound, 1);
}

// The same link below a filter that does not choose the folder: only the file under it is
// compared, and it must not be found through the link.
TEST(FalseEqual, AFileIsNotFoundThroughATargetFolderLink) {
    TempDir tree;
    tree.Build("src/sub/f=data\ndst/");
    tree.Symlink(tree / "src/sub", "dst/sub");
    EngineFixture f;
    RunWalk(f, tree, "f*");

    EXPECT_EQ(f.stats.sourceFilesFound, 1);
    EXPECT_EQ(RelativePaths(f, tree / "dst"), Texts{"sub/f"});
    EXPECT_EQ(f.MessageTexts(), Texts{" Target File Not Found"});
}

// A file opened for reading whose reads return at most `cap` bytes each, as on a FUSE or
// network file system.
class CappedInputFile final : public InputFile {
  public:
    CappedInputFile(std::unique_ptr<InputFile> inner, std::size_t cap)
        : inner_(std::move(inner)), cap_(cap) {}

    ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        return inner_->Read(buffer, std::min(size, cap_), bytesRead);
    }
    ErrorCode Tell(uint64_t& position) override { return inner_->Tell(position); }
    ErrorCode Seek(uint64_t position) override { return inner_->Seek(position); }
    [[nodiscard]] bool KeepsAccessTime() const override { return inner_->KeepsAccessTime(); }

  private:
    std::unique_ptr<InputFile> inner_;
    std::size_t cap_;
};

class CappedReads final : public ForwardingFileSystem {
  public:
    CappedReads(FileSystem& inner, std::size_t cap) : ForwardingFileSystem(inner), cap_(cap) {}

    ErrorCode OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
        const ErrorCode code = inner_.OpenForReading(path, file);
        if (code == ERROR_SUCCESS) {
            file = std::make_unique<CappedInputFile>(std::move(file), cap_);
        }
        return code;
    }

  private:
    std::size_t cap_;
};

// One file grows between its listing and its reading, on a file system that reads at most
// 128 KiB per call, and the listed size is a multiple of that. Plain 16 KiB reads see the
// added bytes; a short read that stops at the listed size is no proof of the file's end.
TEST(FalseEqual, AFileThatGrowsAfterItsListingIsNotEqualWhenReadsComeBackShort) {
    constexpr std::size_t kCap = 128 * 1024;
    struct Reader {
        const char* name;
        ContentsOptions options;
    };
    ContentsOptions oneBlock;
    oneBlock.readSize = BLOCK_SIZE;
    oneBlock.readAhead = false;
    ContentsOptions inlineDefault;
    inlineDefault.readAhead = false;
    ContentsOptions ahead;
    ahead.readAheadMinimum = 0;
    const Reader readers[] = {
        {"16 KiB reads", oneBlock}, {"default reads", inlineDefault}, {"read ahead", ahead}};
    for (const Reader& reader : readers) {
        const auto comparer = ContentsComparer::Create(reader.options);
        ASSERT_NE(comparer, nullptr);
        for (const bool sourceGrows : {false, true}) {
            SCOPED_TRACE(std::string(reader.name) + (sourceGrows ? ", source" : ", target"));
            TempDir source;
            TempDir target;
            source.WriteFile("f", Pattern(kCap));
            target.WriteFile("f", Pattern(kCap));
            EngineFixture fixture(FileSystemKind::Faulty);
            ContentsOnly(fixture.settings);
            fixture.faultFs.ResizeBeforeOpen(sourceGrows ? source / "f" : target / "f", kCap + 100);
            CappedReads fs(fixture.faultFs, kCap);
            ComparisonContext ctx{fixture.settings, fixture.switches, fixture.stats, fixture.flags,
                                  fixture.store,    fixture.status,   fixture.host,  fs,
                                  fixture.clock};
            FindData entry;
            ASSERT_EQ(fixture.realFs.Lookup(source / "f", entry), ERROR_SUCCESS);
            CopyRunSwitches(fixture);
            const std::string sourceFolder = source.Path();
            const std::string targetFolder = target.Path();
            const WalkEntry walk{sourceFolder, targetFolder, entry};

            EXPECT_EQ(CompareEntry(ctx, *comparer, walk), EntryOutcome::Continue);
            EXPECT_EQ(fixture.MessageTexts(), Texts{" Contents Different"});
        }
    }
}

// Reads that come back short below the listed size (here 1000 bytes, which no block or
// piece is a multiple of) go on to the listed size: every reader finds what plain 16 KiB
// reads find, and counts the same bytes.
TEST(FalseEqual, ShortReadsBelowTheListedSizeStillReachTheDifference) {
    struct Case {
        const char* name;
        uint64_t sourceSize;
        uint64_t targetSize;
        uint64_t differAt;  // a byte of the target changed; UINT64_MAX for none
        const char* message;
        uint32_t bytesCompared;
    };
    constexpr uint64_t kNone = UINT64_MAX;
    const Case cases[] = {
        {"equal", 300000, 300000, kNone, "", 300000},
        {"last byte", 300000, 300000, 299999, " Contents Different", 300000},
        {"first byte of the second block", 300000, 300000, 16384, " Contents Different", 32768},
        {"target shorter, same leading bytes", 300000, 290000, kNone, " Contents Different",
         294912},
        {"target longer, same leading bytes", 290000, 300000, kNone, " Contents Different", 290000},
    };
    ContentsOptions oneBlock;
    oneBlock.readSize = BLOCK_SIZE;
    oneBlock.readAhead = false;
    ContentsOptions inlineDefault;
    inlineDefault.readAhead = false;
    ContentsOptions ahead;
    ahead.readAheadMinimum = 0;
    for (const ContentsOptions& options : {oneBlock, inlineDefault, ahead}) {
        const auto comparer = ContentsComparer::Create(options);
        ASSERT_NE(comparer, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", read size " + std::to_string(options.readSize) +
                         (options.readAhead ? ", ahead" : ""));
            TempDir source;
            TempDir target;
            source.WriteFile("f", Pattern(c.sourceSize));
            std::string bytes = Pattern(c.targetSize);
            if (c.differAt != kNone) {
                bytes[c.differAt] = static_cast<char>(bytes[c.differAt] ^ 0x21);
            }
            target.WriteFile("f", bytes);
            EngineFixture fixture;
            ContentsOnly(fixture.settings);
            CappedReads fs(fixture.realFs, 1000);
            ComparisonContext ctx{fixture.settings, fixture.switches, fixture.stats, fixture.flags,
                                  fixture.store,    fixture.status,   fixture.host,  fs,
                                  fixture.clock};
            FindData entry;
            ASSERT_EQ(fixture.realFs.Lookup(source / "f", entry), ERROR_SUCCESS);
            CopyRunSwitches(fixture);
            const std::string sourceFolder = source.Path();
            const std::string targetFolder = target.Path();
            const WalkEntry walk{sourceFolder, targetFolder, entry};

            EXPECT_EQ(CompareEntry(ctx, *comparer, walk), EntryOutcome::Continue);
            EXPECT_EQ(fixture.MessageTexts(), *c.message != 0 ? Texts{c.message} : Texts{});
            EXPECT_EQ(fixture.stats.bytesCompared, c.bytesCompared);
        }
    }
}

// The source listing matches the filter ignoring case, but the target is looked up by the
// exact name: a target that holds a name only in another case does not hold that file.
TEST(FalseEqual, NamesThatDifferOnlyInCaseAreDifferentEntries) {
    TempDir tree;
    tree.Build(
        "src/notes.txt=1\nsrc/Notes.txt=1\nsrc/Dir/in.txt=1\n"
        "dst/notes.txt=1\ndst/dir/in.txt=1");
    EngineFixture f;
    ContentsOnly(f.settings);
    RunWalk(f, tree, "*.TXT");

    EXPECT_EQ(f.stats.sourceFilesFound, 3);
    EXPECT_EQ(RelativePaths(f, tree / "dst"), (Texts{"Dir/in.txt", "Notes.txt"}));
    EXPECT_EQ(f.MessageTexts(), (Texts{" Target File Not Found", " Target File Not Found"}));
}

// Two files named directly as Source and Target are what the user asked to compare; when
// both paths are links with the same text (a "current" link in each tree), the files they
// lead to are compared, not the two texts. A named folder path is followed the same way.
TEST(FalseEqual, TwoNamedFilesThatAreLinksAreComparedByWhatTheyLeadTo) {
    TempDir tree;
    tree.Build("a/v2=one\nb/v2=two");
    tree.Symlink("v2", "a/current");
    tree.Symlink("v2", "b/current");
    EngineFixture f;
    ContentsOnly(f.settings);
    f.SetBoxes(tree / "a/current", tree / "b/current", "*.*");
    RunComparison(f.ctx);

    EXPECT_EQ(f.stats.sourceIsFile, 1);
    EXPECT_EQ(f.stats.targetIsFile, 1);
    EXPECT_EQ(f.MessageTexts(), Texts{" Contents Different"});
}

// Subdirectories switched off while a run is on: the run copied the switch when it began,
// and its summary says that subfolders were compared, so they must be.
TEST(FalseEqual, SubdirectoriesSwitchedOffDuringARunAreStillWalked) {
    TempDir tree;
    tree.Build("src/a/y=1\ndst/a/");
    EngineFixture f(FileSystemKind::Faulty);
    ContentsOnly(f.settings);
    f.faultFs.OnCall([&f](FsOp op, const std::string&) {
        if (op == FsOp::Lookup) {
            f.settings.UseSubDirs = 0;  // as command 40017 would during the run
        }
    });
    RunWalk(f, tree, "*.*");

    EXPECT_EQ(f.stats.UseSubDirs, 1);
    EXPECT_EQ(RelativePaths(f, tree / "dst"), Texts{"a/y"});
    EXPECT_EQ(f.MessageTexts(), Texts{" Target File Not Found"});
}

// Two trees of small files with a few large (sparse) ones between them, every file with
// the same old access and modification times, so that any read without O_NOATIME would
// move an access time.
constexpr int kSmallFiles = 40;
constexpr uint64_t kLargeSize = 1 << 20;

void BuildTimedTrees(const TempDir& tree) {
    for (const char* side : {"src/", "dst/"}) {
        for (int i = 0; i < kSmallFiles; ++i) {
            const std::string name = std::string(side) + "f" + std::to_string(i);
            tree.WriteFile(name, std::string(100, static_cast<char>('a' + i % 26)));
            if (i % 10 == 5) {
                const std::string large = std::string(side) + "large" + std::to_string(i);
                tree.WriteFile(large, "");
                ASSERT_EQ(::truncate((tree / large).c_str(), kLargeSize), 0);
            }
        }
    }
    for (const char* side : {"src", "dst"}) {
        for (const auto& entry : std::filesystem::directory_iterator(tree / side)) {
            tree.SetTimes(std::string(side) + "/" + entry.path().filename().string(), 1000000000,
                          1200000000);
        }
    }
}

// Compares tree/`source` with tree/`target` with `workers` comparing ahead of the walk,
// with every file check but the creation time (a copy's birth time cannot be set) and no
// folder times (listing a folder moves its access time). The first read of each large file
// is slow, so that the workers run well ahead of the walk meanwhile. Returns the number of
// messages (0 to 250).
int MessagesLookingAhead(const TempDir& tree, const std::string& source, const std::string& target,
                         bool refuseNoAccessTime, int workers) {
    EngineFixture f(FileSystemKind::Faulty);
    f.settings.careful.Workers = workers;
    f.settings.report.CheckFileCreationTime = 0;
    f.settings.report.CheckDirAttributes = 0;
    f.settings.report.CheckDirCreationTime = 0;
    f.settings.report.CheckDirAccessTime = 0;
    f.settings.report.CheckDirModTime = 0;
    f.faultFs.AllowSpeculation(true);
    f.faultFs.RefuseNoAccessTime(refuseNoAccessTime);
    std::mutex mutex;
    std::set<std::string> slowed;
    f.faultFs.OnCall([&](FsOp op, const std::string& path) {
        if (op != FsOp::Read || path.find("/large") == std::string::npos) {
            return;
        }
        {
            const std::lock_guard lock(mutex);
            if (!slowed.insert(path).second) {
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    });
    f.SetBoxes(tree / source, tree / target, "*");
    RunComparison(f.ctx);
    return static_cast<int>(std::min<std::size_t>(f.store.Count(), 250));
}

// A user who may not keep access times (the files are another's), simulated: what is read
// ahead must not move a time the walk has yet to take, in two trees and in one folder
// compared with itself (or trees of hard links, which are the same files).
TEST(FalseDifferenceThread, LookingAheadMovesNoAccessTimeWhereItCannotBeKept) {
    for (const int workers : {1, 4}) {
        for (const bool sameFolder : {false, true}) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " +
                         (sameFolder ? "one folder with itself" : "two trees"));
            TempDir tree;
            BuildTimedTrees(tree);
            EXPECT_EQ(MessagesLookingAhead(tree, "src", sameFolder ? "src" : "dst", true, workers),
                      0);
        }
    }
}

// The same as a real user who owns none of the files, so that the kernel refuses
// O_NOATIME.
TEST(FalseDifferenceThread, LookingAheadMovesNoAccessTimeOfAnotherUsersFiles) {
    if (!CanRunUnprivileged()) {
        GTEST_SKIP() << "needs root to become a user who owns none of the files";
    }
    for (const int workers : {1, 4}) {
        for (const bool sameFolder : {false, true}) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " +
                         (sameFolder ? "one folder with itself" : "two trees"));
            TempDir tree;
            BuildTimedTrees(tree);
            tree.Chmod(".", 0755);
            const std::string target = sameFolder ? "src" : "dst";
            const auto messages = RunUnprivileged(
                [&] { return MessagesLookingAhead(tree, "src", target, false, workers); });
            ASSERT_TRUE(messages.has_value());
            EXPECT_EQ(*messages, 0);
        }
    }
}

}  // namespace
}  // namespace qs
