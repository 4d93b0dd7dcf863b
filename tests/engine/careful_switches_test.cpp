// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The switches for careful users on real trees: where contents first differ, reads from
// the disk (and a file written while it is read), entries only the target holds, the time
// window and the DST shift, excludes and names beginning with ".".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "compare_support.h"
#include "engine/event_flags.h"
#include "engine/run_comparison.h"
#include "engine/time_rule.h"
#include "engine_fixture.h"
#include "support/forwarding_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::ContentsOnly;
using test::EngineFixture;
using test::ForwardingFileSystem;
using test::Pattern;
using test::TempDir;

using Texts = std::vector<std::string>;

// Runs on the fixture's own context, so settings must be made before the call; messages and counts
// are then found in f.store and f.stats. Tests that put another file system underneath build a
// context themselves instead.
void RunPair(EngineFixture& f, const std::string& source, const std::string& target,
             const std::string& filter = "*.*") {
    f.SetBoxes(source, target, filter);
    RunComparison(f.ctx);
}

// "path|message" of every message, relative to `root`, sorted.
Texts Messages(const EngineFixture& f, const std::string& root) {
    // Sorting frees the tests from the order in which messages arrive, but expected lists must
    // then stand in byte order of the joined text. "dst/extra.txt|" comes before "dst/extra|"
    // because "." sorts below "|".
    Texts texts;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        std::string path = f.Message(i).path;
        // A prefix test: rfind from position 0 can match at the start alone. The slash is part of
        // the match, so it is erased too, and a path outside root stays whole.
        if (path.rfind(root + "/", 0) == 0) {
            path.erase(0, root.size() + 1);
        }
        texts.push_back(path + "|" + f.Message(i).message);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// --- Where contents first differ -------------------------------------------------------

struct DamageCase {
    const char* name;
    uint64_t sourceSize;
    uint64_t targetSize;  // the target is the source's first bytes, or longer
    int64_t flippedAt;    // a byte of the target changed there; -1 for none
    DamageKind kind;
    // Counted from zero. Where the sizes differ and no byte was flipped, it equals the shorter
    // size, the first position that just one side holds.
    uint64_t offset;
};

// Positions sit on both sides of the 16384-byte block edge, since an offset put together from a
// block number and a place within the block goes wrong there first. 262144 is 16 such blocks.
const DamageCase kDamageCases[] = {
    {"first byte", 40000, 40000, 0, DamageKind::Differs, 0},
    {"last byte of the first block", 40000, 40000, 16383, DamageKind::Differs, 16383},
    {"first byte of the second block", 40000, 40000, 16384, DamageKind::Differs, 16384},
    {"second byte of the second block", 40000, 40000, 16385, DamageKind::Differs, 16385},
    {"last byte", 40000, 40000, 39999, DamageKind::Differs, 39999},
    {"first byte past a read piece", 300000, 300000, 262144, DamageKind::Differs, 262144},
    {"target ends at a block edge", 40000, 16384, -1, DamageKind::TargetEndsEarly, 16384},
    {"target ends inside a block", 40000, 16385, -1, DamageKind::TargetEndsEarly, 16385},
    {"target runs on past a block edge", 16384, 20000, -1, DamageKind::TargetRunsOn, 16384},
    {"target runs on inside a block", 100, 150, -1, DamageKind::TargetRunsOn, 100},
    {"source empty", 0, 10, -1, DamageKind::TargetRunsOn, 0},
    {"target empty", 10, 0, -1, DamageKind::TargetEndsEarly, 0},
};

TEST(ContentsDamage, TheFirstDifferingByteIsRecordedExactlyInBothReadModes) {
    for (const int fromDisk : {0, 1}) {
        for (const DamageCase& c : kDamageCases) {
            SCOPED_TRACE(std::string(c.name) + (fromDisk ? ", from disk" : ""));
            TempDir tree;
            // Both files are cut from one pattern, so they agree as far as the shorter one
            // reaches. For sizes 16384 and 20000 the source gets the first 16384 bytes and the
            // target all 20000.
            const std::string bytes = Pattern(std::max(c.sourceSize, c.targetSize));
            std::string target = bytes.substr(0, c.targetSize);
            if (c.flippedAt >= 0) {
                // XOR with a value other than zero changes the byte whatever it held, so the
                // planted difference cannot vanish.
                target[static_cast<std::size_t>(c.flippedAt)] ^= 0x5a;
            }
            tree.WriteFile("s", bytes.substr(0, c.sourceSize));
            tree.WriteFile("t", target);
            EngineFixture f;
            ContentsOnly(f.settings);
            f.settings.careful.ReadFromDisk = fromDisk;
            RunPair(f, tree / "s", tree / "t");
            // ASSERT rather than EXPECT: without a stored message there is no Message(0) to look
            // at below.
            ASSERT_EQ(f.store.Count(), 1u);
            EXPECT_EQ(f.Message(0).message, " Contents Different");
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(f.Message(0).Damage(), (ContentsDamage{c.kind, c.offset}));
        }
    }
}

TEST(ContentsDamage, OnlyContentsDifferencesFoundByReadingCarryAnOffset) {
    TempDir tree;
    tree.WriteFile("src/size", "abc");
    tree.WriteFile("dst/size", "abcd");
    tree.WriteFile("src/kind", "abc");
    // A file on one side and a folder on the other: they differ, but no bytes were compared, so
    // the record keeps an empty ContentsDamage.
    tree.MakeDir("dst/kind");
    EngineFixture f;
    ContentsOnly(f.settings, true);
    RunPair(f, tree / "src", tree / "dst");
    ASSERT_EQ(f.store.Count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const MessageRecord& record = f.Message(i);
        // The expected value is picked by path, so the test does not depend on which record was
        // stored first. "abc" against "abcd" agrees for 3 bytes, hence the offset 3.
        const ContentsDamage expected = record.path.ends_with("kind")
                                            ? ContentsDamage{}
                                            : ContentsDamage{DamageKind::TargetRunsOn, 3};
        EXPECT_EQ(record.Damage(), expected) << record.path;
    }
}

// --- Reads from the disk ---------------------------------------------------------------

// An open file that hands reads to another and, before its first read returns, lets a
// writer touch the file it reads.
class RacedFile final : public InputFile {
  public:
    RacedFile(std::unique_ptr<InputFile> inner, std::string path)
        : inner_(std::move(inner)), path_(std::move(path)) {}

    // The inner read comes first, so the caller gets bytes and a code from before the write, while
    // the file has been written by the time the call returns. Later reads pass straight through,
    // because raced_ is set on the first.
    ErrorCode Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
        const ErrorCode code = inner_->Read(buffer, size, bytesRead);
        if (!raced_) {
            raced_ = true;
            // The same bytes written again: contents stay equal, the file changed.
            std::string bytes;
            // Goes through this object's own file system, not the one under test, so the writer's
            // opens are never wrapped in another RacedFile.
            EXPECT_EQ(fs_.ReadWholeFile(path_, bytes), ERROR_SUCCESS);
            std::unique_ptr<OutputFile> out;
            EXPECT_EQ(fs_.OpenForWriting(path_, WriteMode::OpenAlways, out), ERROR_SUCCESS);
            EXPECT_EQ(out->Write(bytes.data(), bytes.size()), ERROR_SUCCESS);
            EXPECT_EQ(out->Commit(), ERROR_SUCCESS);
        }
        return code;
    }
    ErrorCode Tell(uint64_t& position) override { return inner_->Tell(position); }
    ErrorCode Seek(uint64_t position) override { return inner_->Seek(position); }
    bool KeepsAccessTime() const override { return inner_->KeepsAccessTime(); }
    bool ReadsFromDisk() const override { return inner_->ReadsFromDisk(); }
    // Asks the inner file at each call and keeps no stamp of its own, so that a stamp taken after
    // the first read can show the writer's change.
    ErrorCode Stamp(FileStamp& stamp) override { return inner_->Stamp(stamp); }

  private:
    std::unique_ptr<InputFile> inner_;
    std::string path_;
    RealFileSystem fs_;
    bool raced_ = false;
};

// Reads of `racedPath` from the disk race a writer.
class RacingFileSystem final : public ForwardingFileSystem {
  public:
    RacingFileSystem(FileSystem& inner, std::string racedPath)
        : ForwardingFileSystem(inner), racedPath_(std::move(racedPath)) {}

    // Files opened through this call are the ones that can race; other ways of opening are left to
    // the base class. The path must match racedPath_ exactly, and a failed open is handed back as
    // it came.
    ErrorCode OpenForReadingFromDisk(const std::string& path,
                                     std::unique_ptr<InputFile>& file) override {
        const ErrorCode code = inner_.OpenForReadingFromDisk(path, file);
        if (code == ERROR_SUCCESS && path == racedPath_) {
            // The wrapper is built, and has taken over the old pointer, before file is given its
            // new value, so the inner file is neither lost nor closed early.
            file = std::make_unique<RacedFile>(std::move(file), path);
        }
        return code;
    }

  private:
    std::string racedPath_;
};

TEST(ReadFromDisk, EqualTreesAreEqualAndARefusedDirectReadIsNotedOnce) {
    TempDir tree;
    tree.Build("src/sub/b=short\nsrc/empty\ndst/sub/b=short\ndst/empty\n");
    tree.WriteFile("src/a", Pattern(70000));
    tree.WriteFile("dst/a", Pattern(70000));
    EngineFixture f;
    ContentsOnly(f.settings, true);
    f.settings.careful.ReadFromDisk = 1;
    RunPair(f, tree / "src", tree / "dst");
    EXPECT_EQ(f.store.Count(), 0u);
    EXPECT_EQ(f.stats.careful.ReadFromDisk, 1);
    // Whether this file system takes reads past the cache decides the note.
    const int fd = ::open((tree / "src/a").c_str(), O_RDONLY | O_DIRECT);
    const bool direct = fd >= 0;
    if (fd >= 0) {
        ::close(fd);
    }
    // One for the whole run, not one for each file: the trees hold three files a side and the
    // count still stops at 1.
    EXPECT_EQ(f.stats.directReadsRefused, direct ? 0 : 1);
}

// A small file is read past the cache, a large one through it once dropped from it: the
// race is seen either way.
TEST(ReadFromDisk, AFileWrittenWhileItIsReadIsNeverCalledEqual) {
    // One size for each way of reading. The odd 5 bytes make the large file end off any block
    // edge, so its last read is a short one.
    for (const std::size_t size : {std::size_t{50000}, std::size_t{3 * 1024 * 1024 + 5}}) {
        for (const char* raced : {"src/a", "dst/a"}) {
            SCOPED_TRACE(std::string(raced) + ", " + std::to_string(size) + " bytes");
            TempDir tree;
            tree.WriteFile("src/a", Pattern(size));
            tree.WriteFile("dst/a", Pattern(size));
            EngineFixture f;
            ContentsOnly(f.settings);
            f.settings.careful.ReadFromDisk = 1;
            RacingFileSystem fs(f.realFs, tree / raced);
            // Built by hand to put the racing file system in the place of the fixture's own. The
            // remaining members are the fixture's, so the results still arrive in f.store and
            // f.stats.
            ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                                  f.status,   f.host,     fs,      f.clock};
            f.SetBoxes(tree / "src", tree / "dst", "*.*");
            RunComparison(ctx);
            ASSERT_EQ(f.store.Count(), 1u);
            // The message names the side that was written to, so a change in the source is
            // reported under the source path and not under the target's.
            EXPECT_EQ(f.Message(0).path, tree / raced);
            EXPECT_EQ(f.Message(0).message, " File Error: File Changed While It Was Read");
            EXPECT_EQ(f.Message(0).eventFlags, EF_FILE_ERROR);
            EXPECT_EQ(f.stats.fileErrors, 1);
        }
    }
}

TEST(ReadFromDisk, WithoutItTheSameRaceIsNotLookedFor) {
    TempDir tree;
    tree.WriteFile("src/a", Pattern(50000));
    tree.WriteFile("dst/a", Pattern(50000));
    EngineFixture f;
    ContentsOnly(f.settings);
    RacingFileSystem fs(f.realFs, tree / "dst/a");
    ComparisonContext ctx{f.settings, f.switches, f.stats, f.flags, f.store,
                          f.status,   f.host,     fs,      f.clock};
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
    RunComparison(ctx);
    EXPECT_EQ(f.store.Count(), 0u);
    // Unlike the equal-trees test, this needs no probe of the file system: with the switch off the
    // count is 0 wherever the tree lies.
    EXPECT_EQ(f.stats.directReadsRefused, 0);
}

// --- Entries only the target holds -----------------------------------------------------

const char* const kTargetOnlyTree =
    "src/same=1\nsrc/sub/inner=2\nsrc/note.txt=3\n"
    "dst/same=1\ndst/sub/inner=2\ndst/note.txt=3\n"
    "dst/extra=4\ndst/extra.txt=5\ndst/newdir/deep=6\ndst/sub/late=7\ndst/sub/late.txt=8\n"
    "dst/.hidden=9\ndst/cache.tmp=10\n";

struct TargetOnlyCase {
    const char* name;
    const char* filter;
    int useSubDirs;
    int dotNames;
    const char* exclude;  // "" for none
    // Must be in the order Messages() sorts into, as the two lists are compared whole.
    Texts messages;
    int dirs;
    int files;
};

TEST(CheckTargetOnly, EveryTargetEntryWithoutASourceEntryIsReportedOnce) {
    // "newdir/deep" is absent on purpose: a folder that only the target has is reported once,
    // without its contents. ".hidden" is absent because dot-names are off in the rows using this
    // list.
    const Texts allFiles = {
        "dst/cache.tmp| Source File Not Found",    "dst/extra.txt| Source File Not Found",
        "dst/extra| Source File Not Found",        "dst/newdir/| Source Directory Not Found",
        "dst/sub/late.txt| Source File Not Found", "dst/sub/late| Source File Not Found"};
    // Without subfolders "newdir/" is still reported, as it lies in the top folder, but the two
    // "late" files are not, which leaves 3 files of 5. The "*.txt" filter drops "newdir/" as well.
    // In the last row ".hidden" comes in and "cache.tmp" goes out, so the count is 3 again.
    const TargetOnlyCase cases[] = {
        {"everything", "*.*", 1, 0, "", allFiles, 1, 5},
        {"top folder only",
         "*.*",
         0,
         0,
         "",
         {"dst/cache.tmp| Source File Not Found", "dst/extra.txt| Source File Not Found",
          "dst/extra| Source File Not Found", "dst/newdir/| Source Directory Not Found"},
         1,
         3},
        {"the filter holds",
         "*.txt",
         1,
         0,
         "",
         {"dst/extra.txt| Source File Not Found", "dst/sub/late.txt| Source File Not Found"},
         0,
         2},
        {"dot-names too",
         "*.*",
         0,
         1,
         "*.tmp",
         {"dst/.hidden| Source File Not Found", "dst/extra.txt| Source File Not Found",
          "dst/extra| Source File Not Found", "dst/newdir/| Source Directory Not Found"},
         1,
         3},
    };
    for (const TargetOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        tree.Build(kTargetOnlyTree);
        EngineFixture f;
        ContentsOnly(f.settings, true);
        f.settings.careful.CheckTargetOnly = 1;
        f.settings.UseSubDirs = c.useSubDirs;
        f.settings.careful.IncludeDotNames = c.dotNames;
        // An empty string stands for no pattern here, so Exclude keeps its default instead of
        // receiving a list with one empty entry.
        if (*c.exclude != '\0') {
            f.settings.careful.Exclude = {c.exclude};
        }
        RunPair(f, tree / "src", tree / "dst", c.filter);
        EXPECT_EQ(Messages(f, tree.Path()), c.messages);
        EXPECT_EQ(f.stats.sourceDirsNotFound, c.dirs);
        EXPECT_EQ(f.stats.sourceFilesNotFound, c.files);
        for (std::size_t i = 0; i < f.store.Count(); ++i) {
            const MessageRecord& record = f.Message(i);
            // Folder messages carry a path that ends in a slash, which tells them from file
            // messages without consulting the flags being checked.
            const bool folder = record.path.ends_with("/");
            EXPECT_EQ(record.eventFlags,
                      folder ? EF_SOURCE_DIR_NOT_FOUND : EF_SOURCE_FILE_NOT_FOUND);
            EXPECT_EQ(record.IsFolder(), folder);
            // No source entry exists to describe, so that side stays at its default while the
            // target side must be filled in.
            EXPECT_EQ(record.source, EntryData{});
            EXPECT_NE(record.target, EntryData{});
        }
    }
}

// "gone" exists in the source alone, so it yields the two target-missing messages and nothing from
// the search for target-only entries. That search still reports x1 to x3 beside it.
TEST(CheckTargetOnly, AMissingTargetFolderAddsNothingAndTheLimitStopsTheWalk) {
    TempDir tree;
    tree.Build("src/gone/a=1\ndst/x1\ndst/x2\ndst/x3\n");
    EngineFixture f;
    ContentsOnly(f.settings);
    f.settings.careful.CheckTargetOnly = 1;
    RunPair(f, tree / "src", tree / "dst");
    EXPECT_EQ(Messages(f, tree.Path()),
              (Texts{"dst/gone/a| Target File Not Found", "dst/gone/| Target Directory Not Found",
                     "dst/x1| Source File Not Found", "dst/x2| Source File Not Found",
                     "dst/x3| Source File Not Found"}));

    EngineFixture limited;
    ContentsOnly(limited.settings);
    limited.settings.careful.CheckTargetOnly = 1;
    // Set directly in the live values the run consults. The same tree gives five messages without
    // a limit, so stopping at 2 shows that the limit holds with CheckTargetOnly on.
    limited.flags.live.messageLimit.store(2);
    RunPair(limited, tree / "src", tree / "dst");
    EXPECT_EQ(limited.store.Count(), 2u);
    EXPECT_TRUE(limited.flags.listLimited);
}

// --- Time window and DST shift ---------------------------------------------------------

TEST(TimeRule, TimesWithinTheWindowAndAnHourApartWithTheShift) {
    // Signed copies of the tick constants, so that the table can hold targets older than their
    // source as negative differences.
    constexpr int64_t kSecond = static_cast<int64_t>(kTicksPerSecond);
    constexpr int64_t kHour = static_cast<int64_t>(kTicksPerHour);
    // The window includes its edge in both directions: 2 seconds is equal, one tick more is not.
    // The shift allows one hour either way, and the window then applies around that hour: an hour
    // and 2 seconds passes, one tick more or two full hours does not.
    const struct {
        int window;
        int dst;
        int64_t delta;  // target minus source, in ticks
        bool equal;
    } cases[] = {
        {0, 0, 0, true},
        {0, 0, 1, false},
        {2, 0, 2 * kSecond - 1, true},
        {2, 0, 2 * kSecond, true},
        {2, 0, 2 * kSecond + 1, false},
        {2, 0, -2 * kSecond, true},
        {2, 0, -2 * kSecond - 1, false},
        {0, 0, kHour, false},
        {0, 1, kHour, true},
        {0, 1, -kHour, true},
        {0, 1, kHour + 1, false},
        {2, 1, kHour + 2 * kSecond, true},
        {2, 1, kHour - 2 * kSecond, true},
        {2, 1, kHour + 2 * kSecond + 1, false},
        {2, 1, -kHour - 2 * kSecond - 1, false},
        {2, 1, 2 * kHour, false},
    };
    const FileTime base = 133'500'000'000'000'000ULL;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "window " << c.window << " dst " << c.dst << " delta " << c.delta);
        const TimeRule rule = TimeRule::FromSettings(c.window, c.dst);
        // The sum is made in signed arithmetic because delta may be negative, then turned back
        // into a FileTime. The base is far larger than any delta in the table, so the result stays
        // positive.
        EXPECT_EQ(rule.Equal(base, static_cast<FileTime>(static_cast<int64_t>(base) + c.delta)),
                  c.equal);
    }
}

TEST(TimeRule, TheWalkComparesFileAndFolderTimesByTheRule) {
    // The same edges on real files: 1.9999999 seconds is inside a window of 2, exactly 2 is still
    // inside, and 100 nanoseconds more is outside. In the last row, 3601 seconds and 500
    // nanoseconds is an hour plus little more than one second, within the window around the shift.
    const struct {
        int window;
        int dst;
        int64_t seconds;  // target minus source
        long nanoseconds;
        bool differs;
    } cases[] = {
        {0, 0, 0, 100, true},     {2, 0, 1, 999999900, false}, {2, 0, 2, 0, false},
        {2, 0, 2, 100, true},     {0, 1, 3600, 0, false},      {0, 0, 3600, 0, true},
        {2, 1, 3601, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << "/" << c.dst << "/" << c.seconds);
        TempDir tree;
        tree.Build("src/d/f=x\ndst/d/f=x\n");
        const int64_t when = 1'700'000'000;
        // Times are set after the tree is complete, because creating an entry in a folder changes
        // that folder's own modification time.
        for (const char* path : {"src/d/f", "src/d"}) {
            tree.SetTimes(path, when, when, 0);
        }
        for (const char* path : {"dst/d/f", "dst/d"}) {
            // Access times stay equal on both sides; the modification time alone moves by the
            // case's difference.
            tree.SetTimes(path, when, when + c.seconds, c.nanoseconds);
        }
        EngineFixture f;
        test::NoCreationOrAccessTimes(f.settings);
        f.settings.careful.TimeWindow = c.window;
        f.settings.careful.IgnoreDstShift = c.dst;
        RunPair(f, tree / "src", tree / "dst");
        // File and folder were given the same difference, so both must be reported or neither: the
        // rule has to hold for the two kinds alike.
        const Texts expected = c.differs ? Texts{"dst/d/f| Last Modification Time Different",
                                                 "dst/d/| Last Modification Time Different"}
                                         : Texts{};
        EXPECT_EQ(Messages(f, tree.Path()), expected);
    }
}

// --- Excludes and names beginning with "." ---------------------------------------------

TEST(NameRules, ExcludesAndDotNamesPassOverNamesAndWholeFolders) {
    // The target folder is empty, so a source entry the walk visits shows up as missing there. A
    // path that does not appear in the messages was therefore passed over.
    const char* const kTree =
        "src/keep.txt\nsrc/a.tmp\nsrc/.profile\nsrc/.git/config\nsrc/build/out.o\n"
        "src/sub/b.TMP\nsrc/sub/c.txt\nsrc/sub/.cache/x\ndst/\n";
    const struct {
        const char* name;
        int dotNames;
        std::vector<std::string> excludes;
        Texts paths;
        // Counts names passed over for their dot, not files lost by it: ".profile", ".git" and
        // "sub/.cache" make 3, and ".git/config" adds nothing. Names dropped by a pattern are not
        // counted, so excluding ".git" with dot-names on leaves 0.
        int passedOver;
    } cases[] = {
        {"defaults",
         0,
         {},
         {"build/", "build/out.o", "keep.txt", "a.tmp", "sub/", "sub/b.TMP", "sub/c.txt"},
         3},
        {"a pattern, in its own case only, at every depth",
         0,
         {"*.tmp"},
         {"build/", "build/out.o", "keep.txt", "sub/", "sub/b.TMP", "sub/c.txt"},
         3},
        {"a folder with all below it",
         0,
         {"build", "*.tmp", "*.TMP"},
         {"keep.txt", "sub/", "sub/c.txt"},
         3},
        {"dot-names",
         1,
         {"build", "?.tmp", "*.TMP"},
         {".git/", ".git/config", ".profile", "keep.txt", "sub/", "sub/.cache/", "sub/.cache/x",
          "sub/c.txt"},
         0},
        {"dot-names, one excluded",
         1,
         {".git"},
         {".profile", "a.tmp", "build/", "build/out.o", "keep.txt", "sub/", "sub/.cache/",
          "sub/.cache/x", "sub/b.TMP", "sub/c.txt"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        tree.Build(kTree);
        EngineFixture f;
        f.settings.careful.IncludeDotNames = c.dotNames;
        f.settings.careful.Exclude = c.excludes;
        RunPair(f, tree / "src", tree / "dst");
        Texts paths;
        for (std::size_t i = 0; i < f.store.Count(); ++i) {
            // Cuts off the target folder and its slash, leaving paths in the form the table uses;
            // folders keep their closing slash.
            paths.push_back(f.Message(i).path.substr((tree / "dst/").size()));
        }
        std::sort(paths.begin(), paths.end());
        Texts expected = c.paths;
        // The table lists paths in no particular order, so both sides are sorted before they are
        // compared.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(paths, expected);
        EXPECT_EQ(f.stats.dotNamesPassedOver, c.passedOver);
    }
}

}  // namespace
}  // namespace qs
