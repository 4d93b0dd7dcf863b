// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/contents_comparer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compare_support.h"
#include "engine/comparison_thread.h"
#include "engine/event_flags.h"
#include "engine/run_comparison.h"
#include "engine/system_error.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::CompareOne;
using test::ContentsOnly;
using test::EngineFixture;
using test::FileSystemKind;
using test::MakeSocket;
using test::Pattern;
using test::TempDir;

// The expected counts below mix literal multiples of 16384 with sums such as r + kBlock. They
// agree as long as a block is 16 KiB.
constexpr uint64_t kBlock = BLOCK_SIZE;
// The largest 64-bit value can't be an offset inside these small files, so it can't be mistaken
// for a real position, whereas 0 is used as one.
constexpr uint64_t kNoDifference = UINT64_MAX;

// Bytes that differ from block to block, so that a block compared against the wrong one
// of the other side shows.

struct BoundaryCase {
    std::string name;
    uint64_t sourceSize;
    uint64_t targetSize;
    uint64_t differAt;  // a byte of the target changed, or kNoDifference
    // Handed to ContentsOnly. A size mismatch is a contents difference either way; with this on,
    // the message names the size too and the size counter goes up.
    bool checkSize;
    std::string message;  // "" when the files compare equal
    // Counts source bytes of each block pair compared, including the pair that differs. So 150
    // against 100 bytes gives 150, 100 against 150 gives 100, and an empty source against one byte
    // gives 0.
    uint64_t bytesCompared;
};

// Builds the table for one read size, since several rows sit on the edges of a read. The read size
// has to be a whole number of blocks: a change at r - 1 is expected to end the count at exactly r,
// and one at r at r + kBlock.
std::vector<BoundaryCase> BoundaryCases(uint64_t readSize) {
    const uint64_t r = readSize;
    // Three full reads plus a part block, so the last block is short in these rows. With r = 16384
    // this is 54152 bytes, and a change in the last byte counts all 54152 rather than a rounded-up
    // block.
    const uint64_t big = 3 * r + 5000;
    // The comparison stops after the block holding the first difference, so the count is that
    // block's end, capped by the source size. Offset 20000 lies in the second block (16384 to
    // 32767) and gives 32768; offset 16383 is the last byte of the first block and gives 16384;
    // offset 99999 of 100000 lies in a short last block and gives 100000.
    return {
        {"both empty", 0, 0, kNoDifference, false, "", 0},
        {"equal 100", 100, 100, kNoDifference, false, "", 100},
        {"100 then 150, size off", 100, 150, kNoDifference, false, " Contents Different", 100},
        {"100 then 150, size on", 100, 150, kNoDifference, true, " Contents, Size Different", 100},
        {"150 then 100", 150, 100, kNoDifference, false, " Contents Different", 150},
        {"empty source", 0, 1, kNoDifference, false, " Contents Different", 0},
        {"empty target", 1, 0, kNoDifference, false, " Contents Different", 1},
        {"differ at 20000", 100000, 100000, 20000, false, " Contents Different", 32768},
        {"differ at 16383", 100000, 100000, 16383, false, " Contents Different", 16384},
        {"differ at 16384", 100000, 100000, 16384, false, " Contents Different", 32768},
        {"differ at 16385", 100000, 100000, 16385, false, " Contents Different", 32768},
        {"differ in last byte", 100000, 100000, 99999, false, " Contents Different", 100000},
        {"differ in first byte", 100000, 100000, 0, false, " Contents Different", 16384},
        {"exactly one block", 16384, 16384, kNoDifference, false, "", 16384},
        {"exactly two blocks", 32768, 32768, kNoDifference, false, "", 32768},
        {"one block, target longer", 16384, 16385, kNoDifference, false, " Contents Different",
         16384},
        {"one block, source longer", 16385, 16384, kNoDifference, false, " Contents Different",
         16385},
        {"past the read size, equal", big, big, kNoDifference, false, "", big},
        {"just before the read size", big, big, r - 1, false, " Contents Different", r},
        {"at the read size", big, big, r, false, " Contents Different", r + kBlock},
        {"just past the read size", big, big, r + 1, false, " Contents Different", r + kBlock},
        {"just past two read sizes", big, big, 2 * r + 1, false, " Contents Different",
         2 * r + kBlock},
        {"past the read size, last byte", big, big, big - 1, false, " Contents Different", big},
        {"target shorter past the read size", big, 2 * r, kNoDifference, false,
         " Contents Different", 2 * r + kBlock},
    };
}

struct ReaderConfig {
    // Used in trace messages, and in the suites below also as the GoogleTest parameter name. There
    // it must be unique and made of letters, digits or underscores, so a name with spaces works
    // only for a plain loop.
    const char* name;
    ContentsOptions options;
};

// One comparer for every case, as a run shares one between its files.
void RunBoundaryTable(const ContentsOptions& options) {
    const auto comparer = ContentsComparer::Create(options);
    // ASSERT macros return from the enclosing function, which must therefore return void. Here
    // that stops the table before the null pointer is dereferenced.
    ASSERT_NE(comparer, nullptr);
    const uint64_t readSize = options.readSize;
    for (const BoundaryCase& c : BoundaryCases(readSize)) {
        SCOPED_TRACE(c.name);
        TempDir source;
        TempDir target;
        // Both files come from the same generator. The rows with unequal sizes expect the first
        // difference at the end of the shorter file, which holds only if the shorter pattern is a
        // prefix of the longer one.
        source.WriteFile("f", Pattern(c.sourceSize));
        std::string targetBytes = Pattern(c.targetSize);
        // Without this guard the rows with no changed byte would index the string at UINT64_MAX.
        // XOR with a nonzero value changes the byte whatever it held, so the difference is
        // certain.
        if (c.differAt != kNoDifference) {
            targetBytes[c.differAt] = static_cast<char>(targetBytes[c.differAt] ^ 0x5a);
        }
        target.WriteFile("f", targetBytes);
        // A new fixture for each row starts the counters and the message store afresh, so the
        // checks below can use absolute values although the comparer is shared.
        EngineFixture fixture;
        ContentsOnly(fixture.settings, c.checkSize);

        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
                  EntryOutcome::Continue);
        // The narrowing loses nothing at these sizes: with 4 MiB reads the largest count is 3 *
        // 4194304 + 5000 = 12587912. Counts past 32 bits are checked by the sparse file test at
        // the end.
        EXPECT_EQ(fixture.stats.bytesCompared, static_cast<uint32_t>(c.bytesCompared));
        if (c.message.empty()) {
            EXPECT_EQ(fixture.store.Count(), 0u);
            EXPECT_EQ(fixture.stats.contentsDifferent, 0);
        } else {
            // This has to be an ASSERT, since the checks that follow read record 0.
            ASSERT_EQ(fixture.store.Count(), 1u);
            EXPECT_EQ(fixture.Message(0).message, c.message);
            EXPECT_EQ(fixture.Message(0).path, target / "f");
            // Tested as one bit rather than by equality, because the row that checks sizes reports
            // a size difference in the same record.
            EXPECT_TRUE(fixture.Message(0).eventFlags & EF_CONTENTS);
            // Where the contents first differ: the changed byte, or the end of the shorter.
            const uint64_t firstDifference =
                c.differAt != kNoDifference ? c.differAt : std::min(c.sourceSize, c.targetSize);
            // The offset is exact to the byte, unlike the count, which moves in blocks. For a
            // change at 20000 the offset is 20000 while the count is 32768; for 100 against 150
            // bytes the offset is 100, the first position that one side lacks.
            EXPECT_EQ(fixture.Message(0).damageOffset, firstDifference);
            EXPECT_EQ(fixture.stats.contentsDifferent, 1);
            // Works because the one row with checkSize on also has unequal sizes. A new row that
            // checks sizes but changes a byte in files of equal length would need a different
            // expectation here.
            EXPECT_EQ(fixture.stats.fileSizeDifferent, c.checkSize ? 1 : 0);
        }
        // Equal or not, a finished comparison must leave the status with a blank size text and a
        // checked count of -1, so no progress of this file stays on show.
        EXPECT_EQ(fixture.status.Snapshot().sizeText, " ");
        EXPECT_EQ(fixture.status.Snapshot().checkedBytes, -1);
    }
}

// Turns read ahead off whatever the file size, so the size threshold plays no part.
ContentsOptions Inline(std::size_t readSize) {
    ContentsOptions options;
    options.readSize = readSize;
    options.readAhead = false;
    return options;
}

// Leaves readAhead at its default and lowers only the threshold. If that default were off, the
// suites using this would repeat the inline ones.
ContentsOptions Ahead(std::size_t readSize) {
    ContentsOptions options;
    options.readSize = readSize;
    options.readAheadMinimum = 0;  // every file is read ahead
    return options;
}

// Empty because the whole test body is in RunBoundaryTable. The read ahead suite has a class of
// its own, which gives it a separate suite name that a GoogleTest filter can select.
class ContentsBoundary : public testing::TestWithParam<ReaderConfig> {};

// The read size must not show in any result: a read may hold one block or, at 4 MiB, 256 of them,
// yet counts and offsets still follow the 16 KiB block.
TEST_P(ContentsBoundary, SixteenKibBlocksDecideEveryOutcome) {
    RunBoundaryTable(GetParam().options);
}

// With three blocks to a read, r is 49152. The row that differs at 20000 then falls in the middle
// block of a read, and the row that differs at r in the first block of the second read, so stops
// inside and at the start of a read are both covered.
INSTANTIATE_TEST_SUITE_P(Readers, ContentsBoundary,
                         testing::Values(ReaderConfig{"OneBlock", Inline(16384)},
                                         ReaderConfig{"ThreeBlocks", Inline(3 * 16384)},
                                         ReaderConfig{"Default",
                                                      Inline(ContentsOptions{}.readSize)},
                                         ReaderConfig{"FourMiB", Inline(4 * 1024 * 1024)}),
                         [](const auto& info) { return std::string(info.param.name); });

class ThreadContentsBoundary : public testing::TestWithParam<ReaderConfig> {};

// Runs the same table with the same expected values, so bytes fetched past the first difference
// must not reach bytesCompared.
TEST_P(ThreadContentsBoundary, ReadingAheadGivesTheSameOutcomes) {
    RunBoundaryTable(GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(ThreadReaders, ThreadContentsBoundary,
                         testing::Values(ReaderConfig{"OneBlock", Ahead(16384)},
                                         ReaderConfig{"ThreeBlocks", Ahead(3 * 16384)},
                                         ReaderConfig{"Default", Ahead(ContentsOptions{}.readSize)},
                                         ReaderConfig{"FourMiB", Ahead(4 * 1024 * 1024)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that change between their listing and their reading.
TEST(ContentsFileErrors, DataThatDisagreesWithTheListedSize) {
    struct Case {
        const char* name;
        uint64_t sourceSize;
        uint64_t targetSize;
        bool resizeSource;
        uint64_t newSize;
        const char* message;
        // Which file the record must name. It is looked at for file errors alone; a contents
        // difference is checked against the target path, so the value in the last row has no
        // effect.
        bool onSource;
    };
    // The listed size decides the outcome. Cut to 32768, a file ends exactly after two equal
    // blocks and the missing third is a file error. Grown from 100 to 20000 bytes, it is a file
    // error too, not a contents difference. Cut to 50000, it ends 848 bytes into the fourth block
    // (49152 + 848), so that short block is compared with a full one and differs.
    const Case cases[] = {
        {"source shrinks to a block end", 100000, 100000, true, 32768,
         " File Error: Unexpected End Of Source File", true},
        {"source grows", 100, 100, true, 20000,
         " File Error: Expected End-Of-File Marker Not Found", true},
        {"target shrinks to a block end", 100000, 100000, false, 32768,
         " File Error: Unexpected End Of Target File", false},
        {"target grows", 100, 100, false, 20000,
         " File Error: Expected End-Of-File Marker Not Found", false},
        // Ending inside a block, the shorter block pair differs first.
        {"source shrinks inside a block", 100000, 100000, true, 50000,
         " Contents, Last Modification Time Different", false},
    };
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir source;
        TempDir target;
        source.WriteFile("f", Pattern(c.sourceSize));
        target.WriteFile("f", Pattern(c.targetSize));
        source.SetTimes("f", 1600000000, 1600000000);
        // Gives every case a modification time difference as well, so the checks can tell whether
        // it is kept, as with a contents difference, or dropped, as with a file error.
        target.SetTimes("f", 1600000000, 1700000000);
        EngineFixture fixture(FileSystemKind::Faulty);
        ContentsOnly(fixture.settings);
        fixture.settings.report.CheckFileModTime = 1;
        // The resize has to come after the listing and before the open. Done earlier, the listed
        // size would already be the new one and nothing would disagree.
        fixture.faultFs.ResizeBeforeOpen(c.resizeSource ? source / "f" : target / "f", c.newSize);

        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
                  EntryOutcome::Continue);
        ASSERT_EQ(fixture.store.Count(), 1u);
        const MessageRecord& record = fixture.Message(0);
        EXPECT_EQ(record.message, c.message);
        // Compared for equality, so a file error that still carried the modification time flag
        // would fall into the other branch and fail there.
        if (record.eventFlags == EF_FILE_ERROR) {
            EXPECT_EQ(record.path, c.onSource ? source / "f" : target / "f");
            EXPECT_EQ(fixture.stats.fileErrors, 1);
            EXPECT_EQ(fixture.stats.fileModTimeDifferent, 0);  // metadata flags dropped
            // A file error record carries no listed data: the source entry must equal a default
            // one.
            EXPECT_EQ(record.source, EntryData{});
        } else {
            EXPECT_EQ(record.eventFlags, EF_CONTENTS | EF_MOD_TIME);
            EXPECT_EQ(record.path, target / "f");
            EXPECT_EQ(fixture.stats.fileErrors, 0);
        }
    }
}

// The files of the fault tests: 200000 bytes that differ at 150000 (in block 10), or not.
struct FaultPair {
    // Byte 150000 is in the tenth block, which covers 147456 to 163839, so a comparison that finds
    // the difference has counted 163840 bytes.
    explicit FaultPair(bool differ) {
        source.WriteFile("f", Pattern(200000));
        std::string bytes = Pattern(200000);
        if (differ) {
            bytes[150000] = static_cast<char>(bytes[150000] ^ 1);
        }
        target.WriteFile("f", bytes);
    }
    TempDir source;
    TempDir target;
};

constexpr ErrorCode kDeviceError = ERROR_IO_DEVICE;

TEST(ContentsReadErrors, RetryGoesBackToTheBlockStartAndGivesTheUndisturbedResult) {
    struct Case {
        const char* name;
        bool differ;
        bool onSource;
        // Counted from 1, per file. Reads here are 49152 bytes, so the first three end at 147456,
        // and each failure comes before the difference at 150000 is reached.
        int failingRead;
    };
    const Case cases[] = {
        {"source, second read", true, true, 2},   {"target, second read", true, false, 2},
        {"target, first read", true, false, 1},   {"source, equal files", false, true, 3},
        {"target, equal files", false, false, 3},
    };
    const auto comparer = ContentsComparer::Create(Inline(3 * 16384));
    ASSERT_NE(comparer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultPair files(c.differ);
        EngineFixture fixture(FileSystemKind::Faulty);
        ContentsOnly(fixture.settings);
        const std::string failing = c.onSource ? files.source / "f" : files.target / "f";
        // Fails that one numbered read and no later one, so the read made after Retry succeeds and
        // one scripted answer is enough.
        fixture.faultFs.FailCall(FsOp::Read, failing, c.failingRead, kDeviceError);
        fixture.host.ScriptAnswers({PromptRetry});

        EXPECT_EQ(CompareOne(fixture, *comparer, files.source.Path(), files.target.Path(), "f"),
                  EntryOutcome::Continue);
        const auto prompts = fixture.host.Prompts();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_TRUE(prompts[0].errorPrompt);
        EXPECT_EQ(prompts[0].owner, PromptOwner::StatusWindow);
        EXPECT_TRUE(prompts[0].buttons & PromptSkip);
        EXPECT_NE(prompts[0].details.find(failing), std::string::npos);
        // An error that a Retry clears leaves no trace in the totals or the store.
        EXPECT_EQ(fixture.stats.systemErrors, 0);
        // Both files were set back, each once.
        EXPECT_EQ(fixture.faultFs.Calls(FsOp::Seek, files.source / "f"), 1);
        EXPECT_EQ(fixture.faultFs.Calls(FsOp::Seek, files.target / "f"), 1);
        // Blocks read again after the files are set back must not be counted twice. The totals are
        // therefore those of a run without a failure: ten blocks up to the difference, or the full
        // 200000 bytes.
        if (c.differ) {
            ASSERT_EQ(fixture.store.Count(), 1u);
            EXPECT_EQ(fixture.Message(0).message, " Contents Different");
            EXPECT_EQ(fixture.stats.bytesCompared, 163840u);  // ten blocks
        } else {
            EXPECT_EQ(fixture.store.Count(), 0u);
            EXPECT_EQ(fixture.stats.bytesCompared, 200000u);
        }
    }
}

TEST(ContentsReadErrors, AFailedPositionCallIsAskedLikeAFailedRead) {
    FaultPair files(true);
    EngineFixture fixture(FileSystemKind::Faulty);
    ContentsOnly(fixture.settings);
    const auto comparer = ContentsComparer::Create(Inline(16384));
    // Two failures in a chain: the source's fourth one-block read, at offset 49152, brings the
    // first prompt. Its Retry sets both files back, and the target's first seek then fails and
    // brings the second, so two answers are needed.
    fixture.faultFs.FailCall(FsOp::Read, files.source / "f", 4, kDeviceError);
    fixture.faultFs.FailCall(FsOp::Seek, files.target / "f", 1, ERROR_INVALID_PARAMETER);
    fixture.host.ScriptAnswers({PromptRetry, PromptRetry});

    EXPECT_EQ(CompareOne(fixture, *comparer, files.source.Path(), files.target.Path(), "f"),
              EntryOutcome::Continue);
    const auto prompts = fixture.host.Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_NE(prompts[0].details.find(files.source / "f"), std::string::npos);
    // The second prompt must name the file whose seek failed, not the one whose read started the
    // retry.
    EXPECT_NE(prompts[1].details.find(files.target / "f"), std::string::npos);
    ASSERT_EQ(fixture.store.Count(), 1u);
    EXPECT_EQ(fixture.Message(0).message, " Contents Different");
    EXPECT_EQ(fixture.stats.bytesCompared, 163840u);
}

TEST(ContentsReadErrors, SkipAbortAndQuietModeRecordTheFailingFile) {
    struct Case {
        const char* name;
        int answer;  // 0: quiet mode
        uint32_t flags;
        EntryOutcome outcome;
        int systemErrors;
        int filesSkipped;
        int cancelled;
    };
    // All three store a record, but they differ in what follows. Skip counts the error and the
    // skipped file and goes on. Abort counts the error and a cancelled run, and stops. Quiet mode
    // asks nothing and stops, with none of these counters raised.
    const Case cases[] = {
        {"skip", PromptSkip, EF_SYSTEM_ERROR | EF_SKIPPED, EntryOutcome::Continue, 1, 1, 0},
        {"abort", PromptAbort, EF_SYSTEM_ERROR, EntryOutcome::Stop, 1, 0, 1},
        {"quiet", 0, EF_SYSTEM_ERROR, EntryOutcome::Stop, 0, 0, 0},
    };
    const auto comparer = ContentsComparer::Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultPair files(false);
        files.source.SetTimes("f", 1600000000, 1600000000);
        files.target.SetTimes("f", 1600000000, 1700000000);
        EngineFixture fixture(FileSystemKind::Faulty);
        ContentsOnly(fixture.settings);
        // Together with the differing times set above, this gives each case a metadata difference
        // that the system error must displace.
        fixture.settings.report.CheckFileModTime = 1;
        fixture.faultFs.FailCall(FsOp::Read, files.target / "f", 1, kDeviceError);
        if (c.answer == 0) {
            fixture.switches.QuietMode = 1;
        } else {
            fixture.host.ScriptAnswers({c.answer});
        }

        EXPECT_EQ(CompareOne(fixture, *comparer, files.source.Path(), files.target.Path(), "f"),
                  c.outcome);
        EXPECT_EQ(fixture.host.Prompts().size(), c.answer == 0 ? 0u : 1u);
        ASSERT_EQ(fixture.store.Count(), 1u);
        const MessageRecord& record = fixture.Message(0);
        // The system text is built with the same helpers the engine offers instead of being
        // spelled out, so the check doesn't depend on its wording. Only the number, 1117 for
        // ERROR_IO_DEVICE, is fixed.
        EXPECT_EQ(record.message,
                  " System Error 1117: " + SqueezeControlChars(SystemTextOf(kDeviceError)));
        EXPECT_EQ(record.path, files.target / "f");
        EXPECT_EQ(record.eventFlags, c.flags);  // the time difference is dropped
        EXPECT_EQ(fixture.stats.fileModTimeDifferent, 0);
        EXPECT_EQ(fixture.stats.systemErrors, c.systemErrors);
        EXPECT_EQ(fixture.stats.filesSkipped, c.filesSkipped);
        EXPECT_EQ(fixture.stats.cancelled, c.cancelled);
    }
}

// With both files failing in the same block, the source is asked about first; with read
// ahead, the target's failure read early is never reported.
void SourceFailureComesFirst(const ContentsOptions& options) {
    FaultPair files(false);
    EngineFixture fixture(FileSystemKind::Faulty);
    ContentsOnly(fixture.settings);
    const auto comparer = ContentsComparer::Create(options);
    fixture.faultFs.FailCall(FsOp::Read, files.source / "f", 2, kDeviceError);
    fixture.faultFs.FailCall(FsOp::Read, files.target / "f", 2, kDeviceError);
    // One answer for two failures: skipping the source's failure ends this file, so the target's
    // must never lead to a second prompt.
    fixture.host.ScriptAnswers({PromptSkip});

    EXPECT_EQ(CompareOne(fixture, *comparer, files.source.Path(), files.target.Path(), "f"),
              EntryOutcome::Continue);
    ASSERT_EQ(fixture.host.Prompts().size(), 1u);
    ASSERT_EQ(fixture.store.Count(), 1u);
    EXPECT_EQ(fixture.Message(0).path, files.source / "f");
    EXPECT_EQ(fixture.Message(0).eventFlags, EF_SYSTEM_ERROR | EF_SKIPPED);
    // The first read of each file succeeds and holds three blocks, all compared before the second
    // read's failure is met.
    EXPECT_EQ(fixture.stats.bytesCompared, 3u * 16384u);
}

TEST(ContentsReadErrors, TheSourceIsAskedAboutBeforeTheTarget) {
    SourceFailureComesFirst(Inline(3 * 16384));
}

TEST(ThreadContentsReadErrors, TheSourceIsAskedAboutBeforeATargetFailureReadAhead) {
    SourceFailureComesFirst(Ahead(3 * 16384));
}

TEST(ThreadContentsReadErrors, AnErrorReadAheadPastTheFirstDifferenceIsNeverReported) {
    TempDir source;
    TempDir target;
    const uint64_t size = 4 * 1024 * 1024;
    source.WriteFile("f", Pattern(size));
    std::string bytes = Pattern(size);
    // Byte 100 is in the first block, so the result is settled before anything from the target's
    // second read is needed.
    bytes[100] = static_cast<char>(bytes[100] ^ 1);
    target.WriteFile("f", bytes);
    EngineFixture fixture(FileSystemKind::Faulty);
    ContentsOnly(fixture.settings);
    const auto comparer = ContentsComparer::Create();  // large files are read ahead
    fixture.faultFs.FailCall(FsOp::Read, target / "f", 2, kDeviceError);

    EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
              EntryOutcome::Continue);
    EXPECT_TRUE(fixture.host.Prompts().empty());
    ASSERT_EQ(fixture.store.Count(), 1u);
    EXPECT_EQ(fixture.Message(0).message, " Contents Different");
    // Holds whether or not the reader had already run into the failing second read when the
    // comparison ended after one block.
    EXPECT_EQ(fixture.stats.bytesCompared, 16384u);
}

TEST(ThreadContentsReadErrors, RetryOfATargetReadAheadGivesTheUndisturbedResult) {
    TempDir source;
    TempDir target;
    // The extra 777 bytes leave a short last block, so the final count also shows that the tail is
    // read properly after the Retry.
    const uint64_t size = 4 * 1024 * 1024 + 777;
    source.WriteFile("f", Pattern(size));
    target.WriteFile("f", Pattern(size));
    EngineFixture fixture(FileSystemKind::Faulty);
    ContentsOnly(fixture.settings);
    const auto comparer = ContentsComparer::Create();
    fixture.faultFs.FailCall(FsOp::Read, target / "f", 3, kDeviceError);
    fixture.host.ScriptAnswers({PromptRetry});

    EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
              EntryOutcome::Continue);
    EXPECT_EQ(fixture.host.Prompts().size(), 1u);
    EXPECT_EQ(fixture.store.Count(), 0u);
    EXPECT_EQ(fixture.stats.bytesCompared, size);
}

// A read that fails where a piece of the default size begins, on either side, read ahead
// or not: Retry goes back to that block's start, and the result is the undisturbed one.
TEST(ThreadContentsReadErrors, RetryAtAPieceEdgeGivesTheUndisturbedResult) {
    const uint64_t r = ContentsOptions{}.readSize;
    // The offsets below are built from the default read size, so the test first makes sure that it
    // is large enough for pieces to span many blocks.
    ASSERT_GE(r, 1024u * 1024u) << "large files are read in pieces of at least 1 MiB";
    const uint64_t size = 3 * r + 777;
    TempDir source;
    TempDir target;
    source.WriteFile("f", Pattern(size));
    std::string bytes = Pattern(size);
    // Five bytes into the second piece, inside the very block where the failing read begins. If
    // the Retry resumed at the wrong place, the offset or the count would be off.
    bytes[r + 5] = static_cast<char>(bytes[r + 5] ^ 1);
    target.WriteFile("f", bytes);
    // The files are written once and only read by the four combinations, while fixture and
    // comparer are new each time, so failure rules and counters don't carry over.
    for (const bool readAhead : {false, true}) {
        for (const bool onSource : {true, false}) {
            SCOPED_TRACE(std::string(readAhead ? "read ahead" : "inline") +
                         (onSource ? ", source" : ", target"));
            ContentsOptions options = readAhead ? Ahead(r) : Inline(r);
            const auto comparer = ContentsComparer::Create(options);
            ASSERT_NE(comparer, nullptr);
            EngineFixture fixture(FileSystemKind::Faulty);
            ContentsOnly(fixture.settings);
            const std::string failing = onSource ? source / "f" : target / "f";
            fixture.faultFs.FailCall(FsOp::Read, failing, 2, kDeviceError);
            fixture.host.ScriptAnswers({PromptRetry});

            EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
                      EntryOutcome::Continue);
            ASSERT_EQ(fixture.host.Prompts().size(), 1u);
            EXPECT_NE(fixture.host.Prompts()[0].details.find(failing), std::string::npos);
            ASSERT_EQ(fixture.store.Count(), 1u);
            EXPECT_EQ(fixture.Message(0).message, " Contents Different");
            EXPECT_EQ(fixture.Message(0).damageOffset, r + 5);
            // The whole first piece plus the one block holding the difference. The piece compared
            // before the failure is not counted again.
            EXPECT_EQ(fixture.stats.bytesCompared, r + kBlock);
            EXPECT_EQ(fixture.stats.systemErrors, 0);
        }
    }
}

// A file whose reads fail part-way through (a damaged block on the device, a network or
// user-space file system that gives up): the bytes before the failure are never compared
// as a short block, so the failure is that file's system error, on whichever side, at the
// first block, inside a later one or past a read piece, read ahead or not.
TEST(ThreadContentsReadErrors, AReadFailingPartWayThroughIsTheFailingFilesSystemError) {
    const uint64_t r = ContentsOptions{}.readSize;
    const uint64_t size = 2 * r + 777;
    TempDir source;
    TempDir target;
    source.WriteFile("f", Pattern(size));
    target.WriteFile("f", Pattern(size));
    const ReaderConfig readers[] = {
        {"one block", Inline(16384)}, {"default", Inline(r)}, {"read ahead", Ahead(r)}};
    for (const ReaderConfig& reader : readers) {
        const auto comparer = ContentsComparer::Create(reader.options);
        ASSERT_NE(comparer, nullptr);
        // The three starting points fall inside the first block, inside the second (16384 + 4096 =
        // 20480) and inside the first block of the second piece. None is on a block edge, so good
        // bytes come before the failure in each failing block.
        for (const uint64_t failsFrom : {uint64_t{4096}, kBlock + 4096, r + 4096}) {
            for (const bool onSource : {true, false}) {
                SCOPED_TRACE(std::string(reader.name) + ", from " + std::to_string(failsFrom) +
                             (onSource ? ", source" : ", target"));
                EngineFixture fixture(FileSystemKind::Faulty);
                ContentsOnly(fixture.settings);
                const std::string failing = onSource ? source / "f" : target / "f";
                // This rule goes by file offset, not by call number, so it applies to every read
                // size and lasts until the rules are cleared.
                fixture.faultFs.FailReadsFrom(failing, failsFrom, kDeviceError);
                fixture.host.ScriptAnswers({PromptSkip});

                EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
                          EntryOutcome::Continue);
                ASSERT_EQ(fixture.host.Prompts().size(), 1u);
                EXPECT_NE(fixture.host.Prompts()[0].details.find(failing), std::string::npos);
                ASSERT_EQ(fixture.store.Count(), 1u);
                EXPECT_EQ(fixture.Message(0).path, failing);
                EXPECT_EQ(fixture.Message(0).eventFlags, EF_SYSTEM_ERROR | EF_SKIPPED);
                // The files are equal, so any recorded damage would mean that the part block
                // before the failure had been compared.
                EXPECT_EQ(fixture.Message(0).Damage(), ContentsDamage{});
                EXPECT_EQ(fixture.stats.systemErrors, 1);
                EXPECT_EQ(fixture.stats.contentsDifferent, 0);
                // Only the whole blocks before the failing one were compared.
                EXPECT_EQ(fixture.stats.bytesCompared, failsFrom / kBlock * kBlock);
            }
        }
    }
}

// Retry after such a failure reads the failing block again from its start: once the
// device gives its bytes, the result is the undisturbed one.
TEST(ThreadContentsReadErrors, RetryAfterAReadFailingPartWayThroughReadsTheBlockAgain) {
    const uint64_t r = ContentsOptions{}.readSize;
    const uint64_t size = 2 * r + 777;
    TempDir source;
    TempDir target;
    source.WriteFile("f", Pattern(size));
    target.WriteFile("f", Pattern(size));
    for (const bool readAhead : {false, true}) {
        for (const bool onSource : {true, false}) {
            SCOPED_TRACE(std::string(readAhead ? "read ahead" : "inline") +
                         (onSource ? ", source" : ", target"));
            const auto comparer = ContentsComparer::Create(readAhead ? Ahead(r) : Inline(r));
            ASSERT_NE(comparer, nullptr);
            EngineFixture fixture(FileSystemKind::Faulty);
            ContentsOnly(fixture.settings);
            const std::string failing = onSource ? source / "f" : target / "f";
            // Fails 4096 bytes into the second piece, so the Retry has to return to offset r, not
            // to the place where the bytes gave out.
            fixture.faultFs.FailReadsFrom(failing, r + 4096, kDeviceError);
            // The Retry sets the files back: from then on the device reads again.
            fixture.faultFs.OnCall([&](FsOp op, const std::string&) {
                // The seek is the first sign that Retry was chosen. Without clearing the rules
                // here, the block would fail again and need a second prompt, for which no answer
                // is scripted.
                if (op == FsOp::Seek) {
                    fixture.faultFs.ClearRules();
                }
            });
            fixture.host.ScriptAnswers({PromptRetry});

            EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
                      EntryOutcome::Continue);
            EXPECT_EQ(fixture.host.Prompts().size(), 1u);
            EXPECT_EQ(fixture.store.Count(), 0u);
            EXPECT_EQ(fixture.stats.bytesCompared, size);
            EXPECT_EQ(fixture.stats.systemErrors, 0);
        }
    }
}

// The same failure in a whole unattended run that skips what cannot be read: with the
// comparison pool's one worker and several, and read from the disk past the page cache (a
// smaller file) or through the emptied cache (a larger one). The failing file is
// skipped as a system error and the difference after it is still found.
TEST(ThreadContentsReadErrors, EveryReaderOfARunSkipsAReadFailingPartWayThrough) {
    struct Case {
        const char* name;
        int workers;
        int fromDisk;
        uint64_t size;
    };
    const Case cases[] = {
        {"one worker", 1, 0, 200000},       {"one worker, small files", 1, 0, 50000},
        {"workers", 4, 0, 200000},          {"from disk, small", 1, 1, 50000},
        {"from disk, large", 1, 1, 200000}, {"workers from disk", 4, 1, 200000},
    };
    for (const Case& c : cases) {
        // Each configuration runs with the failure on either side. The third of four files fails,
        // so there is work both before and after it.
        for (const char* failing : {"src/c", "dst/c"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + failing);
            TempDir tree;
            for (const char* name : {"a", "b", "c", "d"}) {
                tree.WriteFile(std::string("src/") + name, Pattern(c.size));
                tree.WriteFile(std::string("dst/") + name, Pattern(c.size));
            }
            std::string changed = Pattern(c.size);
            // Byte 9000 of file d is in the first block, within even the smaller files. Since d
            // comes after the failing c, its difference is reported only if the run goes on past
            // the error.
            changed[9000] = static_cast<char>(changed[9000] ^ 1);
            tree.WriteFile("dst/d", changed);
            EngineFixture fixture(FileSystemKind::Faulty);
            ContentsOnly(fixture.settings);
            fixture.settings.careful.Workers = c.workers;
            fixture.settings.careful.ReadFromDisk = c.fromDisk;
            // Quiet mode alone stops at a system error, as the test of Skip, Abort and quiet mode
            // shows. With SkipOnError added, the run skips the file and continues, again without a
            // prompt.
            fixture.switches.QuietMode = 1;
            fixture.switches.SkipOnError = 1;
            fixture.faultFs.AllowSpeculation(true);
            fixture.faultFs.FailReadsFrom(tree / failing, 4096, kDeviceError);
            // The names a to d have no dot, so the mask must match them too for the expected
            // records to appear.
            fixture.SetBoxes(tree / "src", tree / "dst", "*.*");

            RunComparison(fixture.ctx);
            std::vector<std::string> messages;
            for (std::size_t i = 0; i < fixture.store.Count(); ++i) {
                messages.push_back(fixture.Message(i).path + "|" + fixture.Message(i).message);
            }
            // Several workers may finish files in any order, and the temporary paths affect
            // sorting as well, so both lists are sorted before they are compared.
            std::sort(messages.begin(), messages.end());
            std::vector<std::string> expected = {
                tree / failing +
                    "| System Error 1117: " + SqueezeControlChars(SystemTextOf(kDeviceError)),
                tree / "dst/d| Contents Different"};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(messages, expected);
            EXPECT_EQ(fixture.stats.systemErrors, 1);
            EXPECT_EQ(fixture.stats.filesSkipped, 1);
            EXPECT_EQ(fixture.stats.contentsDifferent, 1);
            EXPECT_EQ(fixture.stats.cancelled, 0);
        }
    }
}

// Stop pressed while a file is being compared: nothing is recorded for it.
void StopDuringContents(const ContentsOptions& options, bool hookOnTarget) {
    TempDir source;
    TempDir target;
    const uint64_t size = 3 * 1024 * 1024;
    source.WriteFile("f", Pattern(size));
    std::string bytes = Pattern(size);
    // The difference is in the very last byte, so the comparison can't end early by finding it. If
    // the stop were ignored, the result would be a stored record and a full count, and both are
    // checked.
    bytes[size - 1] = static_cast<char>(bytes[size - 1] ^ 1);
    target.WriteFile("f", bytes);
    EngineFixture fixture(FileSystemKind::Faulty);
    ContentsOnly(fixture.settings);
    const auto comparer = ContentsComparer::Create(options);
    const std::string watched = hookOnTarget ? target / "f" : source / "f";
    int reads = 0;
    fixture.faultFs.OnCall([&](FsOp op, const std::string& path) {
        // The path is tested before the counter is raised, so only the watched file's reads count.
        // Matching exactly 2 sends the stop once, after some data has been read but far from the
        // end of 3 MiB.
        if (op == FsOp::Read && path == watched && ++reads == 2) {
            StopComparison(fixture.ctx);
        }
    });

    EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
              EntryOutcome::Stop);
    EXPECT_EQ(fixture.store.Count(), 0u);
    EXPECT_EQ(fixture.stats.cancelled, 1);
    // Blocks compared before the stop may be counted, and how many depends on timing with read
    // ahead, so the check is only that the end was not reached.
    EXPECT_LT(fixture.stats.bytesCompared, size);
}

TEST(ContentsStop, StopDuringTheComparisonRecordsNothing) {
    StopDuringContents(Inline(16384), false);
}

TEST(ThreadContentsStop, StopFromAReadAheadRecordsNothing) {
    // Watches the target here, where the inline test watches the source, so the stop is raised
    // from a read of the other file.
    StopDuringContents(Ahead(16384), true);
}

// SLOW: reads 16 GiB of zeros from two sparse files of 4 GiB + 10 bytes. Sizes, totals,
// positions and the run's count of bytes compared are 64-bit: none of them wraps at 4 GiB.
TEST(ThreadLargeFiles, SLOW_SparseFilesPastFourGibEqualThenDifferingInTheLastByte) {
    // That is 4294967306 bytes. Held in 32 bits it would wrap to 10, so a truncated size or count
    // shows at once as 10.
    const uint64_t size = (uint64_t{1} << 32) + 10;
    TempDir source;
    TempDir target;
    source.WriteFile("big", "");
    target.WriteFile("big", "");
    // Extending an empty file with truncate leaves a hole that reads as zeros, so the files need
    // almost no disk space.
    ASSERT_EQ(::truncate((source / "big").c_str(), static_cast<off_t>(size)), 0);
    ASSERT_EQ(::truncate((target / "big").c_str(), static_cast<off_t>(size)), 0);
    const auto comparer = ContentsComparer::Create();
    {
        EngineFixture fixture;
        ContentsOnly(fixture.settings, true);
        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "big"),
                  EntryOutcome::Continue);
        EXPECT_EQ(fixture.store.Count(), 0u);
        EXPECT_EQ(fixture.stats.bytesCompared, size);
    }
    {
        // Has to follow the equal comparison above, as it changes the same target. The write
        // replaces the last byte without lengthening the file, so the sizes still match and the
        // message must not mention size even though size checking is on.
        const int fd = ::open((target / "big").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "x", 1, static_cast<off_t>(size - 1)), 1);
        ::close(fd);
        EngineFixture fixture;
        ContentsOnly(fixture.settings, true);
        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "big"),
                  EntryOutcome::Continue);
        ASSERT_EQ(fixture.store.Count(), 1u);
        EXPECT_EQ(fixture.Message(0).message, " Contents Different");
        // 4 GiB is a whole number of blocks, so the last block holds just 10 bytes. The difference
        // is its last byte, and the count comes to the full size.
        EXPECT_EQ(fixture.stats.bytesCompared, size);
        EXPECT_EQ(fixture.Message(0).source.size, size);
    }
}

}  // namespace
}  // namespace qs
