// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The fault-injecting file system: rules by call number and path, resizing before an open,
// the call hook and the counts.
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/real_file_system.h"
#include "support/fault_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::TempDir;

// Exercises a file system that passes calls on to a real one, except where a rule makes them fail.
// Rules and counts are keyed by operation and path, and calls on opened files and listings count
// under the path they were opened with. The tests arm rules, run calls on a temporary tree, then
// check the codes, the data left behind and the counts. Counts run from construction and outlive
// ClearRules, so the number given to a rule includes calls made before the rule was added.
class FaultFileSystemTest : public ::testing::Test {
  protected:
    FaultFileSystemTest() : faults_(real_) {}

    // Goes through faults_, so each use adds one to the Lookup count of that path; the entry
    // itself is dropped.
    ErrorCode LookupCode(const std::string& path) {
        FindData entry;
        return faults_.Lookup(path, entry);
    }

    TempDir dir_;
    RealFileSystem real_;
    // Must stay below real_: members are built in declaration order, and this one is constructed
    // from real_.
    FaultFileSystem faults_;
};

TEST_F(FaultFileSystemTest, NthCallOrEveryCallOnExactlyThatPath) {
    dir_.Build("a=1\nb=2\n");
    struct Case {
        int nth;
        std::vector<ErrorCode> expected;  // codes of five calls in a row
    };
    // Calls are numbered from 1, and 0 means every call. With 3, the first two calls pass, the
    // third returns 5 (ERROR_ACCESS_DENIED) and the fourth passes again.
    const Case cases[] = {
        {1, {5, 0, 0, 0, 0}},
        {3, {0, 0, 5, 0, 0}},
        {0, {5, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nth);
        // A new instance for each case, since rules and counts would otherwise carry over from the
        // case before.
        FaultFileSystem faults(real_);
        faults.FailCall(FsOp::Lookup, dir_ / "a", c.nth, ERROR_ACCESS_DENIED);
        std::vector<ErrorCode> codes;
        FindData entry;
        for (int i = 0; i < 5; ++i) {
            codes.push_back(faults.Lookup(dir_ / "a", entry));
            // Another path and, below, another operation are mixed in to show that neither trips
            // the rule nor uses up its count.
            EXPECT_EQ(faults.Lookup(dir_ / "b", entry), ERROR_SUCCESS);
            uint32_t attributes = 0;
            EXPECT_EQ(faults.GetAttributes(dir_ / "a", attributes), ERROR_SUCCESS);
        }
        EXPECT_EQ(codes, c.expected);
        // Failed calls are counted like the ones that succeed.
        EXPECT_EQ(faults.Calls(FsOp::Lookup, dir_ / "a"), 5);
        EXPECT_EQ(faults.Calls(FsOp::GetAttributes, dir_ / "a"), 5);
        EXPECT_EQ(faults.Calls(FsOp::Lookup, dir_ / "c"), 0);
    }
}

TEST_F(FaultFileSystemTest, SeveralRulesAndClearing) {
    dir_.Build("a=1\n");
    faults_.FailCall(FsOp::Lookup, dir_ / "a", 2, ERROR_IO_DEVICE);
    // On call 1 the first rule still waits for call 2, so this one answers. On call 2 both match
    // and the earlier rule decides; on call 3 only this one matches.
    faults_.FailCall(FsOp::Lookup, dir_ / "a", 0, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(LookupCode(dir_ / "a"), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(LookupCode(dir_ / "a"), ERROR_IO_DEVICE);  // the first rule added wins
    EXPECT_EQ(LookupCode(dir_ / "a"), ERROR_SHARING_VIOLATION);
    faults_.ClearRules();
    EXPECT_EQ(LookupCode(dir_ / "a"), ERROR_SUCCESS);
    // Three failed calls and one after clearing: ClearRules removes rules but does not reset
    // counts.
    EXPECT_EQ(faults_.Calls(FsOp::Lookup, dir_ / "a"), 4);
}

TEST_F(FaultFileSystemTest, ListingFailsInTheMiddleAndCanGoOn) {
    dir_.Build("one\ntwo\nthree\n");
    // Next calls on a listing are matched under the listed directory's path, and counted apart
    // from FindFirst.
    faults_.FailCall(FsOp::FindNext, dir_.Path(), 1, ERROR_ACCESS_DENIED);
    FindData entry;
    std::unique_ptr<Listing> listing;
    ASSERT_EQ(faults_.FindFirst(dir_.Path(), "*", entry, listing), ERROR_SUCCESS);
    std::vector<std::string> names{entry.name};
    EXPECT_EQ(listing->Next(entry), ERROR_ACCESS_DENIED);
    ErrorCode code;
    while ((code = listing->Next(entry)) == ERROR_SUCCESS) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(code, ERROR_NO_MORE_FILES);
    EXPECT_EQ(names.size(), 3u);  // the failed call lost no entry
    EXPECT_EQ(faults_.Calls(FsOp::FindFirst, dir_.Path()), 1);
    // One failed call, two that return entries and one that reports the end.
    EXPECT_EQ(faults_.Calls(FsOp::FindNext, dir_.Path()), 4);

    faults_.FailCall(FsOp::FindFirst, dir_.Path(), 0, ERROR_ACCESS_DENIED);
    EXPECT_EQ(faults_.FindFirst(dir_.Path(), "*", entry, listing), ERROR_ACCESS_DENIED);
    // The listing held from the earlier success is dropped, so a caller cannot go on with it after
    // a failure.
    EXPECT_EQ(listing, nullptr);
    // Real outcomes pass through unchanged.
    EXPECT_EQ(faults_.FindFirst(dir_ / "missing", "*", entry, listing), ERROR_PATH_NOT_FOUND);
    // "one" is a file, so it cannot be listed and gives the same code as a missing folder.
    EXPECT_EQ(faults_.FindFirst(dir_ / "one", "*", entry, listing), ERROR_PATH_NOT_FOUND);
}

TEST_F(FaultFileSystemTest, ReadErrorInTheMiddleOfAFile) {
    dir_.WriteFile("file", "0123456789");
    const std::string path = dir_ / "file";
    faults_.FailCall(FsOp::Read, path, 2, ERROR_IO_DEVICE);
    faults_.FailCall(FsOp::Tell, path, 1, ERROR_INVALID_HANDLE);
    faults_.FailCall(FsOp::Seek, path, 1, ERROR_INVALID_HANDLE);
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(faults_.OpenForReading(path, file), ERROR_SUCCESS);
    char buffer[4];
    std::size_t got = 0;
    ASSERT_EQ(file->Read(buffer, 4, got), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer, got), "0123");
    EXPECT_EQ(file->Read(buffer, 4, got), ERROR_IO_DEVICE);
    // A failed read sets the count to 0; the 4 from the read before must not remain.
    EXPECT_EQ(got, 0u);
    uint64_t position = 0;
    EXPECT_EQ(file->Tell(position), ERROR_INVALID_HANDLE);
    EXPECT_EQ(file->Seek(0), ERROR_INVALID_HANDLE);
    ASSERT_EQ(file->Tell(position), ERROR_SUCCESS);
    // Still 4: the failed read consumed nothing and the failed seek to 0 did not move the
    // position. The next read therefore goes on with "4567".
    EXPECT_EQ(position, 4u);
    ASSERT_EQ(file->Read(buffer, 4, got), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer, got), "4567");
    EXPECT_EQ(faults_.Calls(FsOp::Read, path), 3);
    EXPECT_EQ(faults_.Calls(FsOp::OpenForReading, path), 1);
}

TEST_F(FaultFileSystemTest, ReadsFailFromAnOffsetAsOnADamagedBlock) {
    dir_.WriteFile("file", "0123456789");
    const std::string path = dir_ / "file";
    faults_.FailReadsFrom(path, 6, ERROR_IO_DEVICE);
    // The rule must hold for both ways of opening, and one rule serves both files.
    for (const bool fromDisk : {false, true}) {
        SCOPED_TRACE(fromDisk ? "from disk" : "through the cache");
        std::unique_ptr<InputFile> file;
        ASSERT_EQ(fromDisk ? faults_.OpenForReadingFromDisk(path, file)
                           : faults_.OpenForReading(path, file),
                  ERROR_SUCCESS);
        char buffer[4096];
        std::size_t got = 0;
        ASSERT_EQ(file->Read(buffer, 4, got), ERROR_SUCCESS);
        EXPECT_EQ(std::string(buffer, got), "0123");
        // The read across the offset comes back short, the next one fails, and so does
        // every later one.
        ASSERT_EQ(file->Read(buffer, 4, got), ERROR_SUCCESS);
        EXPECT_EQ(std::string(buffer, got), "45");
        EXPECT_EQ(file->Read(buffer, 4, got), ERROR_IO_DEVICE);
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(file->Read(buffer, 4, got), ERROR_IO_DEVICE);
        // The failure depends on the position, not on an earlier error, so reading works again
        // once the position is before offset 6.
        ASSERT_EQ(file->Seek(2), ERROR_SUCCESS);
        // Asks for 4096 bytes from offset 2 but gets the 4 bytes that lie before offset 6.
        ASSERT_EQ(file->Read(buffer, sizeof buffer, got), ERROR_SUCCESS);
        EXPECT_EQ(std::string(buffer, got), "2345");
    }
    // One open of each kind: opening from disk is counted as OpenForReading too.
    EXPECT_EQ(faults_.Calls(FsOp::OpenForReading, path), 2);
    faults_.ClearRules();
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(faults_.OpenForReading(path, file), ERROR_SUCCESS);
    char buffer[16];
    std::size_t got = 0;
    ASSERT_EQ(file->Read(buffer, sizeof buffer, got), ERROR_SUCCESS);
    EXPECT_EQ(got, 10u);
}

TEST_F(FaultFileSystemTest, WritingAndWholeFileOperations) {
    const std::string path = dir_ / "out";
    faults_.FailCall(FsOp::Write, path, 2, ERROR_DISK_FULL);
    faults_.FailCall(FsOp::Flush, path, 0, ERROR_IO_DEVICE);
    faults_.FailCall(FsOp::SeekToEnd, path, 1, ERROR_INVALID_HANDLE);
    {
        // The block ends the file's life, which closes it before the contents are read back.
        std::unique_ptr<OutputFile> file;
        ASSERT_EQ(faults_.OpenForWriting(path, WriteMode::CreateAlways, file), ERROR_SUCCESS);
        EXPECT_EQ(file->Write("ab", 2), ERROR_SUCCESS);
        EXPECT_EQ(file->Write("cd", 2), ERROR_DISK_FULL);
        EXPECT_EQ(file->SeekToEnd(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(file->Flush(), ERROR_IO_DEVICE);
        // The third write lands directly after "ab", since the refused write put nothing in the
        // file. The contents are "abef".
        EXPECT_EQ(file->Write("ef", 2), ERROR_SUCCESS);
    }
    std::string contents;
    ASSERT_EQ(faults_.ReadWholeFile(path, contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "abef");

    faults_.FailCall(FsOp::ReplaceFile, path, 1, ERROR_ACCESS_DENIED);
    // The read above was call 1 on this path, so the next one is call 2 and fails.
    faults_.FailCall(FsOp::ReadWholeFile, path, 2, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(faults_.ReplaceFile(path, "new"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(faults_.ReadWholeFile(path, contents), ERROR_SHARING_VIOLATION);
    // A failed read empties the string, so the earlier "abef" cannot pass for a fresh result.
    EXPECT_EQ(contents, "");
    ASSERT_EQ(faults_.ReadWholeFile(path, contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "abef");  // the failed replacement left the old file

    faults_.FailCall(FsOp::OpenForWriting, path, 0, ERROR_SHARING_VIOLATION);
    std::unique_ptr<OutputFile> file;
    EXPECT_EQ(faults_.OpenForWriting(path, WriteMode::OpenAlways, file), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(file, nullptr);
}

// A full disk takes the part of a write that fits and refuses the rest, and every later
// write; files opened while access times are refused say so and have their time moved by
// each read.
TEST_F(FaultFileSystemTest, AFullDiskAndReadsThatMoveTheAccessTime) {
    const std::string path = dir_ / "out";
    // Room for 5 bytes: "abc" takes 3, "defg" puts in "de" and reports a full disk, and "h" finds
    // no room.
    faults_.FillDiskAfter(path, 5);
    {
        std::unique_ptr<OutputFile> file;
        ASSERT_EQ(faults_.OpenForWriting(path, WriteMode::CreateAlways, file), ERROR_SUCCESS);
        EXPECT_EQ(file->Write("abc", 3), ERROR_SUCCESS);
        EXPECT_EQ(file->Write("defg", 4), ERROR_DISK_FULL);
        EXPECT_EQ(file->Write("h", 1), ERROR_DISK_FULL);
        // Commit does not repeat the earlier write errors, so a caller has to check each Write.
        EXPECT_EQ(file->Commit(), ERROR_SUCCESS);
    }
    std::string contents;
    ASSERT_EQ(faults_.ReadWholeFile(path, contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "abcde");

    // An access time far in the past, so that a read that moves it shows up as a difference.
    dir_.SetTimes("out", 1000000000, 1200000000);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        faults_.RefuseNoAccessTime(refused);
        FindData before;
        ASSERT_EQ(faults_.Lookup(path, before), ERROR_SUCCESS);
        std::unique_ptr<InputFile> file;
        ASSERT_EQ(faults_.OpenForReading(path, file), ERROR_SUCCESS);
        EXPECT_EQ(file->KeepsAccessTime(), !refused);
        char buffer[8];
        std::size_t got = 0;
        ASSERT_EQ(file->Read(buffer, sizeof buffer, got), ERROR_SUCCESS);
        FindData after;
        ASSERT_EQ(faults_.Lookup(path, after), ERROR_SUCCESS);
        // The two sides must agree: the time is unchanged when not refused and different when
        // refused.
        EXPECT_EQ(after.data.accessTime != before.data.accessTime, refused);
    }
}

TEST_F(FaultFileSystemTest, PathOperations) {
    // The rule matches the path as the caller passes it, here a relative one, not the resolved
    // path.
    faults_.FailCall(FsOp::FullPath, "rel", 0, ERROR_FILENAME_EXCED_RANGE);
    // This call takes no path, so its rules are kept under the empty string.
    faults_.FailCall(FsOp::GetCurrentDirectory, "", 1, ERROR_ACCESS_DENIED);
    faults_.FailCall(FsOp::MakeWritable, dir_ / "f", 1, ERROR_ACCESS_DENIED);
    std::string text = "stale";
    EXPECT_EQ(faults_.FullPath("rel", text), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(text, "");
    EXPECT_EQ(faults_.FullPath("/a/../b", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "/b");
    EXPECT_EQ(faults_.GetCurrentDirectory(text), ERROR_ACCESS_DENIED);
    EXPECT_EQ(faults_.GetCurrentDirectory(text), ERROR_SUCCESS);
    EXPECT_EQ(faults_.MakeWritable(dir_ / "f"), ERROR_ACCESS_DENIED);
    // "f" was never created, and the call that reaches the real file system still reports success.
    EXPECT_EQ(faults_.MakeWritable(dir_ / "f"), ERROR_SUCCESS);
}

TEST_F(FaultFileSystemTest, ResizeBeforeOpenChangesTheFileOnce) {
    dir_.WriteFile("shrinks", "0123456789");
    dir_.WriteFile("grows", "abc");
    // Only notes the new size; the file changes when it is opened, which is why the lookup below
    // still sees 10 bytes.
    faults_.ResizeBeforeOpen(dir_ / "shrinks", 4);
    faults_.ResizeBeforeOpen(dir_ / "grows", 6);
    FindData listed;
    ASSERT_EQ(faults_.Lookup(dir_ / "shrinks", listed), ERROR_SUCCESS);
    EXPECT_EQ(listed.data.size, 10u);  // listing data stay as they were

    std::string contents;
    // Growing from 3 to 6 bytes pads with zeros. The expected string needs its explicit length, as
    // a plain literal would end at the first zero.
    for (const auto& [name, expected] : {std::pair<std::string, std::string>{"shrinks", "0123"},
                                         {"grows", std::string("abc\0\0\0", 6)}}) {
        std::unique_ptr<InputFile> file;
        ASSERT_EQ(faults_.OpenForReading(dir_ / name, file), ERROR_SUCCESS);
        char buffer[32];
        std::size_t got = 0;
        ASSERT_EQ(file->Read(buffer, sizeof buffer, got), ERROR_SUCCESS);
        EXPECT_EQ(std::string(buffer, got), expected) << name;
    }
    // Once only: writing the file again is not undone by a later open.
    dir_.WriteFile("shrinks", "0123456789");
    std::unique_ptr<InputFile> file;
    // This second open would cut the file to 4 bytes again if the resize were still armed.
    ASSERT_EQ(faults_.OpenForReading(dir_ / "shrinks", file), ERROR_SUCCESS);
    ASSERT_EQ(faults_.ReadWholeFile(dir_ / "shrinks", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "0123456789");
}

TEST_F(FaultFileSystemTest, HookSeesEveryCallBeforeItRuns) {
    dir_.WriteFile("file", "x");
    std::vector<std::pair<FsOp, std::string>> seen;
    // The hook runs before the rules are looked up, so a rule it adds already applies to the call
    // in progress.
    faults_.OnCall([&](FsOp op, const std::string& path) {
        seen.emplace_back(op, path);
        // A hook may add rules: here it makes the very call it sees fail.
        if (op == FsOp::Seek) {
            faults_.FailCall(FsOp::Seek, path, 0, ERROR_INVALID_HANDLE);
        }
    });
    const std::string path = dir_ / "file";
    FindData entry;
    std::unique_ptr<InputFile> file;
    EXPECT_EQ(faults_.Lookup(path, entry), ERROR_SUCCESS);
    ASSERT_EQ(faults_.OpenForReading(path, file), ERROR_SUCCESS);
    // Fails although no rule existed when the call began. Later seeks on this path would fail too,
    // since the rule's 0 means every call.
    EXPECT_EQ(file->Seek(0), ERROR_INVALID_HANDLE);
    const std::vector<std::pair<FsOp, std::string>> expected = {
        {FsOp::Lookup, path}, {FsOp::OpenForReading, path}, {FsOp::Seek, path}};
    EXPECT_EQ(seen, expected);
}

// Four threads make 200 lookups each on one shared instance. Every call must hit the rule and be
// counted, so the total is exactly 800; unguarded updates could lose some.
TEST(ThreadFaultFileSystem, CountsCallsFromSeveralThreads) {
    TempDir dir;
    dir.WriteFile("file", "x");
    RealFileSystem real;
    FaultFileSystem faults(real);
    const std::string path = dir / "file";
    faults.FailCall(FsOp::Lookup, path, 0, ERROR_ACCESS_DENIED);
    // Does nothing itself, but brings the hook call into the concurrent part of the test.
    faults.OnCall([](FsOp, const std::string&) {});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Each thread has its own entry, so that only the file system is shared.
            FindData entry;
            for (int i = 0; i < 200; ++i) {
                EXPECT_EQ(faults.Lookup(path, entry), ERROR_ACCESS_DENIED);
            }
        });
    }
    // All threads must end before the count is read and before the locals they hold by reference
    // go away.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(faults.Calls(FsOp::Lookup, path), 800);
}

}  // namespace
}  // namespace qs
