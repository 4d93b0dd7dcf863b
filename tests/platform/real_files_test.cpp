// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reading and writing files through RealFileSystem: contents, links read as their own
// data, special files refused without blocking, 64-bit positions, exclusive writers and
// atomic replacement.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/real_file_system.h"
#include "platform/real_files.h"
#include "platform/unique_fd.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace qs {
namespace {

using test::CanRunUnprivileged;
using test::RunUnprivileged;
using test::SortedNamesIn;
using test::TempDir;

// Reads from the current position up to the end and leaves the file there. A short read is fine,
// since only a read of zero bytes ends the loop. A failed read is recorded without stopping the
// test; got starts at 0 in each round, so a failure that leaves it alone ends the loop too. The
// small default chunk makes even short texts take several reads: the 8 bytes of "contents" come as
// 7 and 1.
std::string ReadRest(InputFile& file, std::size_t chunk = 7) {
    std::string all;
    std::string buffer(chunk, '\0');
    for (;;) {
        std::size_t got = 0;
        EXPECT_EQ(file.Read(buffer.data(), buffer.size(), got), ERROR_SUCCESS);
        if (got == 0) {
            return all;
        }
        all.append(buffer, 0, got);
    }
}

TEST(RealInputFile, ReadsSeeksAndTells) {
    TempDir dir;
    // The NUL inside shows that contents go by length and do not stop at a zero byte. With 9 +
    // 40000 bytes, chunks of 16384 need at least three reads.
    const std::string contents = std::string("head\0tail", 9) + std::string(40000, 'z');
    dir.WriteFile("file", contents);
    RealFileSystem fs;
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(fs.OpenForReading(dir / "file", file), ERROR_SUCCESS);
    EXPECT_EQ(ReadRest(*file, 16384), contents);
    uint64_t position = 0;
    ASSERT_EQ(file->Tell(position), ERROR_SUCCESS);
    EXPECT_EQ(position, contents.size());
    // Position 5 is just past "head" and the NUL, where "tail" begins. The seek comes after the
    // end was reached, so it also shows that a file read to its end can be read again.
    ASSERT_EQ(file->Seek(5), ERROR_SUCCESS);
    ASSERT_EQ(file->Tell(position), ERROR_SUCCESS);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(ReadRest(*file).substr(0, 4), "tail");
}

// Small files are opened without the sequential hint, larger ones with it; either way
// the descriptor reads the whole file and seeks, and so does ReadWholeFile.
TEST(RealInputFile, FilesOnBothSidesOfTheHintSizeReadWhole) {
    TempDir dir;
    RealFileSystem fs;
    // The last size is no multiple of the 65536-byte chunks used below: it makes 16 full ones and
    // 3 bytes more.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{128 * 1024},
                                   std::size_t{128 * 1024 + 1}, std::size_t{1024 * 1024 + 3}}) {
        SCOPED_TRACE(size);
        std::string contents(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // Neighbouring bytes differ by 16 or 17 (0, 16, 32, 49 and so on), so contents shifted
            // by a byte would not compare equal.
            contents[i] = static_cast<char>((i * 131) >> 3);
        }
        dir.WriteFile("file", contents);
        std::unique_ptr<InputFile> file;
        ASSERT_EQ(fs.OpenForReading(dir / "file", file), ERROR_SUCCESS);
        EXPECT_EQ(ReadRest(*file, 65536), contents);
        // For sizes 0 and 1 this is a seek to 0, which must work on an empty file as well; for
        // 131073 it is 65536.
        ASSERT_EQ(file->Seek(size / 2), ERROR_SUCCESS);
        EXPECT_EQ(ReadRest(*file, 65536), contents.substr(size / 2));
        std::string whole;
        ASSERT_EQ(fs.ReadWholeFile(dir / "file", whole), ERROR_SUCCESS);
        EXPECT_EQ(whole, contents);
    }
}

TEST(RealInputFile, RefusesWhatIsNotAFileWithoutBlocking) {
    TempDir dir;
    dir.Build("sub/\n");
    dir.MakeFifo("fifo");
    RealFileSystem fs;
    struct Case {
        std::string path;
        ErrorCode expected;
    };
    // Anybody may normally open /dev/null, so its refusal comes from its kind and not from its
    // permissions. A missing folder on the way gives the same code as a missing file.
    const Case cases[] = {
        {dir / "fifo", ERROR_ACCESS_DENIED},
        {dir / "sub", ERROR_ACCESS_DENIED},
        {"/dev/null", ERROR_ACCESS_DENIED},
        {dir / "missing", ERROR_FILE_NOT_FOUND},
        {dir / "sub/missing/x", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<InputFile> file;
        EXPECT_EQ(fs.OpenForReading(c.path, file), c.expected);
        // The caller must get no file object together with an error code.
        EXPECT_EQ(file, nullptr);
        std::string contents;
        EXPECT_EQ(fs.ReadWholeFile(c.path, contents), c.expected);
        EXPECT_FALSE(fs.CanOpenForReading(c.path));
    }
}

TEST(RealInputFile, SymbolicLinkIsReadAsItsText) {
    TempDir dir;
    dir.WriteFile("target", "the target's contents");
    dir.Symlink("target", "link");
    dir.Symlink("no/such/place", "dangling");
    dir.MakeFifo("fifo");
    dir.Symlink("fifo", "to-fifo");
    RealFileSystem fs;
    struct Case {
        const char* link;
        const char* text;
    };
    // OpenForReading does not follow the link, so neither a missing target nor a FIFO behind it
    // matters: the link to the FIFO reads as the four bytes "fifo" and nothing waits.
    for (const Case& c :
         {Case{"link", "target"}, Case{"dangling", "no/such/place"}, Case{"to-fifo", "fifo"}}) {
        SCOPED_TRACE(c.link);
        std::unique_ptr<InputFile> file;
        ASSERT_EQ(fs.OpenForReading(dir / c.link, file), ERROR_SUCCESS);
        EXPECT_EQ(ReadRest(*file, 3), c.text);
        // The link's text has a position just like a file's contents, so the second read starts at
        // its second character.
        ASSERT_EQ(file->Seek(1), ERROR_SUCCESS);
        uint64_t position = 0;
        ASSERT_EQ(file->Tell(position), ERROR_SUCCESS);
        EXPECT_EQ(position, 1u);
        EXPECT_EQ(ReadRest(*file), std::string(c.text).substr(1));
    }
    // Whole-file reads and the existence test act on what a path reaches.
    std::string contents;
    ASSERT_EQ(fs.ReadWholeFile(dir / "link", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "the target's contents");
    EXPECT_TRUE(fs.CanOpenForReading(dir / "link"));
    // The dangling link could be opened above because its own text was read; here the path is
    // followed and reaches nothing.
    EXPECT_FALSE(fs.CanOpenForReading(dir / "dangling"));
}

TEST(RealInputFile, ReadingKeepsTheAccessTime) {
    TempDir dir;
    dir.WriteFile("file", "contents");
    // An access time older than the write time is one that a plain read would refresh.
    dir.SetTimes("file", 1000000000, 1200000000);
    RealFileSystem fs;
    FindData before;
    ASSERT_EQ(fs.Lookup(dir / "file", before), ERROR_SUCCESS);
    {
        // The block closes the file before the second lookup, so a change made by the close would
        // be seen too.
        std::unique_ptr<InputFile> file;
        ASSERT_EQ(fs.OpenForReading(dir / "file", file), ERROR_SUCCESS);
        EXPECT_EQ(ReadRest(*file), "contents");
    }
    FindData after;
    ASSERT_EQ(fs.Lookup(dir / "file", after), ERROR_SUCCESS);
    EXPECT_EQ(after.data.accessTime, before.data.accessTime);
}

// Another user's file opens without O_NOATIME, and the file says so: its reads move the
// access time, so nobody may read it before the time is compared.
TEST(RealInputFile, SaysWhetherItsReadsKeepTheAccessTime) {
    TempDir dir;
    dir.WriteFile("file", "contents");
    dir.SetTimes("file", 1000000000, 1200000000);
    RealFileSystem fs;
    {
        std::unique_ptr<InputFile> own;
        ASSERT_EQ(fs.OpenForReading(dir / "file", own), ERROR_SUCCESS);
        // Linux grants O_NOATIME to a file's owner, and this process has just made the file.
        EXPECT_TRUE(own->KeepsAccessTime());
    }
    if (!CanRunUnprivileged()) {
        GTEST_SKIP() << "needs root to become a user who owns none of the files";
    }
    // The other user has to pass through this folder to reach the file; without the search bit the
    // child would end with 2.
    dir.Chmod(".", 0755);
    const std::string path = dir / "file";
    // 1: the file claims to keep its time, 2: unreadable, 3: the read kept the time.
    const auto result = RunUnprivileged([&] {
        // The function run as the other user reports by number and asserts nothing itself; the
        // parent judges the number below.
        RealFileSystem childFs;
        std::unique_ptr<InputFile> file;
        FindData before;
        if (childFs.Lookup(path, before) != ERROR_SUCCESS ||
            childFs.OpenForReading(path, file) != ERROR_SUCCESS) {
            return 2;
        }
        // Asked before the read, as a caller must do: once the bytes are read, the access time may
        // already have moved.
        if (file->KeepsAccessTime()) {
            return 1;
        }
        char buffer[16];
        std::size_t got = 0;
        FindData after;
        if (file->Read(buffer, sizeof buffer, got) != ERROR_SUCCESS ||
            childFs.Lookup(path, after) != ERROR_SUCCESS) {
            return 2;
        }
        // The access time was set older than the write time, so a read without O_NOATIME should
        // move it. If it stays, the answer of KeepsAccessTime was not borne out and the result is
        // 3.
        return after.data.accessTime != before.data.accessTime ? 0 : 3;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 0);
}

// A descriptor with nothing to read yet fails at once with the code of EAGAIN, as a kernel
// log file opened for reading would: waiting for it could last for ever. The writer comes
// late, so that a read that waited would end with its byte instead of hanging the test.
TEST(RealInputFile, AReadThatWouldWaitFailsAtOnce) {
    // The read end is the first descriptor and the write end the second. An empty pipe gives
    // EAGAIN only while a write end is open; with none left, read would return 0, which means the
    // end of the data.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    const UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    // The thread refers to writeEnd in this frame, so it has to be joined before the descriptor
    // goes away.
    std::thread lateWriter([&writeEnd] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(::write(writeEnd.Get(), "x", 1), 1);
    });
    const auto started = std::chrono::steady_clock::now();
    char buffer[16];
    // A value that cannot be right, so that the check for 0 shows that a failing read sets the
    // count.
    std::size_t got = 99;
    EXPECT_EQ(ReadDescriptor(readEnd.Get(), buffer, sizeof buffer, got), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(got, 0u);
    // Half a second lies well apart from both outcomes: failing at once takes almost no time, and
    // waiting for the writer takes a full second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    lateWriter.join();
    // After the join the byte is in the pipe. The same call now succeeds, so the earlier failure
    // did not spoil the descriptor.
    EXPECT_EQ(ReadDescriptor(readEnd.Get(), buffer, sizeof buffer, got), ERROR_SUCCESS);
    EXPECT_EQ(got, 1u);
}

TEST(RealInputFile, FileOfAnotherOwnerStillOpens) {
    struct stat info {};
    const char* path = "/etc/passwd";
    // Root may use O_NOATIME on files of any owner, so only an ordinary user who does not own the
    // file meets the refusal. The open must then succeed without the flag.
    if (::geteuid() == 0 || ::stat(path, &info) != 0 || info.st_uid == ::geteuid()) {
        GTEST_SKIP() << "needs a readable file of another owner";
    }
    RealFileSystem fs;
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(fs.OpenForReading(path, file), ERROR_SUCCESS);
    EXPECT_FALSE(ReadRest(*file, 4096).empty());
}

TEST(RealInputFile, SizesAndPositionsPastFourGiB) {
    TempDir dir;
    const std::string path = dir / "sparse";
    // The mark sits 3 bytes past 4 GiB. A position cut to 32 bits would become 3, where the file
    // holds zeros, so the read below would miss the mark.
    constexpr uint64_t kSize = 5ull << 30;
    constexpr uint64_t kMarkAt = (4ull << 30) + 3;
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // Extending with ftruncate leaves a hole that reads as zeros, so where sparse files are
        // supported the 5 GiB take hardly any space.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
        ASSERT_EQ(::pwrite(fd, "MARK", 4, static_cast<off_t>(kMarkAt)), 4);
        ::close(fd);
    }
    RealFileSystem fs;
    FindData entry;
    ASSERT_EQ(fs.Lookup(path, entry), ERROR_SUCCESS);
    EXPECT_EQ(entry.data.size, kSize);

    std::unique_ptr<InputFile> file;
    ASSERT_EQ(fs.OpenForReading(path, file), ERROR_SUCCESS);
    // Starting two bytes early, the 8 bytes are two zeros, the four of the mark and two zeros
    // more. That leaves the position at kMarkAt - 2 + 8, which is kMarkAt + 6.
    ASSERT_EQ(file->Seek(kMarkAt - 2), ERROR_SUCCESS);
    char buffer[8] = {};
    std::size_t got = 0;
    ASSERT_EQ(file->Read(buffer, sizeof buffer, got), ERROR_SUCCESS);
    ASSERT_EQ(got, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got), std::string("\0\0MARK\0\0", 8));
    uint64_t position = 0;
    ASSERT_EQ(file->Tell(position), ERROR_SUCCESS);
    EXPECT_EQ(position, kMarkAt + 6);
    // One byte is left here. The read for 8 succeeds with 1, and the next succeeds with 0: the end
    // of a file is no error.
    ASSERT_EQ(file->Seek(kSize - 1), ERROR_SUCCESS);
    ASSERT_EQ(file->Read(buffer, sizeof buffer, got), ERROR_SUCCESS);
    EXPECT_EQ(got, 1u);
    ASSERT_EQ(file->Read(buffer, sizeof buffer, got), ERROR_SUCCESS);
    EXPECT_EQ(got, 0u);
    // This is 2^64 - 1, which would turn into -1 in a signed 64-bit offset. It has to give an
    // error and not some wrapped position.
    EXPECT_EQ(file->Seek(~0ull), ERROR_INVALID_PARAMETER);
}

TEST(RealOutputFile, ModesKeepOrTruncate) {
    TempDir dir;
    dir.WriteFile("keep", "abcdef");
    dir.WriteFile("trunc", "abcdef");
    RealFileSystem fs;
    {
        std::unique_ptr<OutputFile> file;
        // OpenAlways keeps what is there and starts at position 0, so "XY" overwrites "ab" to give
        // "XYcdef". After SeekToEnd the "!" lands behind it.
        ASSERT_EQ(fs.OpenForWriting(dir / "keep", WriteMode::OpenAlways, file), ERROR_SUCCESS);
        ASSERT_EQ(file->Write("XY", 2), ERROR_SUCCESS);
        ASSERT_EQ(file->SeekToEnd(), ERROR_SUCCESS);
        ASSERT_EQ(file->Write("!", 1), ERROR_SUCCESS);
        ASSERT_EQ(file->Flush(), ERROR_SUCCESS);
    }
    {
        std::unique_ptr<OutputFile> file;
        // CreateAlways empties the file on opening; otherwise the three bytes of "new" would be
        // followed by the old "def".
        ASSERT_EQ(fs.OpenForWriting(dir / "trunc", WriteMode::CreateAlways, file), ERROR_SUCCESS);
        ASSERT_EQ(file->Write("new", 3), ERROR_SUCCESS);
    }
    {
        std::unique_ptr<OutputFile> file;
        // OpenAlways also creates a file that is missing. No Flush is called here or for the
        // truncated file, so closing at the end of the block has to bring the bytes out.
        ASSERT_EQ(fs.OpenForWriting(dir / "created", WriteMode::OpenAlways, file), ERROR_SUCCESS);
        // The temporary string lives until the end of this statement, so its data stays valid
        // throughout the Write.
        ASSERT_EQ(file->Write(std::string(100000, 'q').data(), 100000), ERROR_SUCCESS);
    }
    std::string contents;
    ASSERT_EQ(fs.ReadWholeFile(dir / "keep", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "XYcdef!");
    ASSERT_EQ(fs.ReadWholeFile(dir / "trunc", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "new");
    ASSERT_EQ(fs.ReadWholeFile(dir / "created", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, std::string(100000, 'q'));

    std::unique_ptr<OutputFile> file;
    // A new file is made only in a folder that exists; the folder itself is not created.
    EXPECT_EQ(fs.OpenForWriting(dir / "missing/x", WriteMode::OpenAlways, file),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs.OpenForWriting(dir.Path(), WriteMode::OpenAlways, file), ERROR_ACCESS_DENIED);
}

// A file at a fixed name in a shared folder goes where a link there leads only when the
// link is the user's own: another user's link is refused in every mode and the file it
// names is left alone; the user's own link is followed (its text taken relative to its
// folder) and stays a link. A file the user named follows any link, as before.
TEST(RealOutputFile, AnotherUsersLinkLeadsNoWriteAstray) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a link another owner";
    }
    const struct {
        const char* name;
        uid_t linkOwner;
        LinkOwner links;
        bool followed;
    } cases[] = {
        {"another user's link, own links only", 65534, LinkOwner::OwnOnly, false},
        {"the user's own link, own links only", 0, LinkOwner::OwnOnly, true},
        {"another user's link, a file the user named", 65534, LinkOwner::Anyone, true},
    };
    for (const auto& c : cases) {
        for (const WriteMode mode : {WriteMode::OpenAlways, WriteMode::CreateAlways,
                                     WriteMode::ReplaceOnCommit, WriteMode::ReplaceWholeOnCommit}) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(static_cast<int>(mode)));
            TempDir dir;
            dir.WriteFile("victim", "mine");
            dir.MakeDir("shared");
            dir.Symlink("../victim", "shared/qs_error.txt");
            const std::string link = dir / "shared/qs_error.txt";
            ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

            RealFileSystem fs;
            std::unique_ptr<OutputFile> file;
            const ErrorCode code = fs.OpenForWriting(link, mode, c.links, file);
            if (c.followed) {
                ASSERT_EQ(code, ERROR_SUCCESS);
                ASSERT_EQ(file->Write("NEW!", 4), ERROR_SUCCESS);
                ASSERT_EQ(file->Commit(), ERROR_SUCCESS);
                file.reset();
            } else {
                EXPECT_EQ(code, ERROR_ACCESS_DENIED);
                EXPECT_FALSE(file);
            }
            std::string contents;
            ASSERT_EQ(fs.ReadWholeFile(dir / "victim", contents), ERROR_SUCCESS);
            EXPECT_EQ(contents, c.followed ? "NEW!" : "mine");
            struct stat info {};
            ASSERT_EQ(::lstat(link.c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_EQ(SortedNamesIn(dir / "shared"), (std::vector<std::string>{"qs_error.txt"}));
        }
    }
}

// Writing to a FIFO would wait for a reader (or feed one), and a device is no report file:
// only a regular file, or a path where nothing stands yet, is opened. The FIFO with a
// reader comes first, so that an open that waits is seen failing before one hangs.
TEST(RealOutputFile, OnlyRegularFilesAreOpenedAndNothingWaits) {
    TempDir dir;
    dir.MakeFifo("read-fifo");
    dir.MakeFifo("fifo");
    dir.MakeDir("folder");
    const UniqueFd reader(::open((dir / "read-fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader.Valid());
    RealFileSystem fs;
    for (const std::string& path :
         {dir / "read-fifo", dir / "fifo", std::string("/dev/null"), dir / "folder"}) {
        for (WriteMode mode : {WriteMode::OpenAlways, WriteMode::CreateAlways,
                               WriteMode::ReplaceOnCommit, WriteMode::ReplaceWholeOnCommit}) {
            SCOPED_TRACE(path + " mode " + std::to_string(static_cast<int>(mode)));
            std::unique_ptr<OutputFile> file;
            EXPECT_EQ(fs.OpenForWriting(path, mode, file), ERROR_ACCESS_DENIED);
            EXPECT_EQ(file, nullptr);
        }
    }
    EXPECT_EQ(SortedNamesIn(dir.Path()), (std::vector<std::string>{"fifo", "folder", "read-fifo"}));
}

// A replacement is written aside: until it is committed the file keeps its old contents
// and other writers stay out; one never committed leaves nothing behind.
TEST(RealOutputFile, AReplacementTakesEffectOnlyWhenCommitted) {
    TempDir dir;
    dir.WriteFile("log", "old");
    dir.Chmod("log", 0640);
    dir.WriteFile("real", "behind the link");
    dir.Symlink("real", "link");
    RealFileSystem fs;
    const auto contents = [&](const std::string& name) {
        std::string text;
        EXPECT_EQ(fs.ReadWholeFile(dir / name, text), ERROR_SUCCESS) << name;
        return text;
    };
    {
        std::unique_ptr<OutputFile> dropped;
        ASSERT_EQ(fs.OpenForWriting(dir / "log", WriteMode::ReplaceOnCommit, dropped),
                  ERROR_SUCCESS);
        ASSERT_EQ(dropped->Write("half a rep", 10), ERROR_SUCCESS);
    }
    EXPECT_EQ(contents("log"), "old");
    EXPECT_EQ(SortedNamesIn(dir.Path()), (std::vector<std::string>{"link", "log", "real"}));

    std::unique_ptr<OutputFile> file;
    ASSERT_EQ(fs.OpenForWriting(dir / "log", WriteMode::ReplaceOnCommit, file), ERROR_SUCCESS);
    ASSERT_EQ(file->Write("new report", 10), ERROR_SUCCESS);
    ASSERT_EQ(file->Truncate(3), ERROR_SUCCESS);
    uint64_t position = 0;
    ASSERT_EQ(file->Tell(position), ERROR_SUCCESS);
    EXPECT_EQ(position, 10u);
    std::unique_ptr<OutputFile> other;
    EXPECT_EQ(fs.OpenForWriting(dir / "log", WriteMode::OpenAlways, other),
              ERROR_SHARING_VIOLATION);
    EXPECT_EQ(contents("log"), "old");
    ASSERT_EQ(file->Commit(), ERROR_SUCCESS);
    EXPECT_NE(file->Write("x", 1), ERROR_SUCCESS);
    file.reset();
    EXPECT_EQ(contents("log"), "new");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    for (const char* name : {"fresh", "link"}) {
        ASSERT_EQ(fs.OpenForWriting(dir / name, WriteMode::ReplaceOnCommit, file), ERROR_SUCCESS);
        ASSERT_EQ(file->Write("made", 4), ERROR_SUCCESS);
        EXPECT_EQ(fs.CanOpenForReading(dir / "fresh"), std::string(name) != "fresh");
        ASSERT_EQ(file->Commit(), ERROR_SUCCESS);
        file.reset();
    }
    EXPECT_EQ(contents("fresh"), "made");
    EXPECT_EQ(contents("real"), "made");
    ASSERT_EQ(::lstat((dir / "link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(SortedNamesIn(dir.Path()),
              (std::vector<std::string>{"fresh", "link", "log", "real"}));
}

// A writer killed while it writes aside leaves its temporary file; the next file written
// aside under the same name removes it once it is a minute old, and also the aged file of
// no writer, but not one that a writer still holds nor a fresh one.
TEST(RealOutputFile, AWriterKilledBeforeItsRenameLeavesNoFileForLong) {
    const std::int64_t old = std::time(nullptr) - 120;
    for (const WriteMode mode : {WriteMode::ReplaceOnCommit, WriteMode::ReplaceWholeOnCommit}) {
        TempDir dir;
        dir.WriteFile("run.log", "old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RealFileSystem fs;
            std::unique_ptr<OutputFile> file;
            const std::string report(1 << 20, 'r');
            if (fs.OpenForWriting(dir / "run.log", mode, file) == ERROR_SUCCESS) {
                static_cast<void>(file->Write(report.data(), report.size()));
            }
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::vector<std::string> names = SortedNamesIn(dir.Path());
        ASSERT_EQ(names.size(), 2u);
        const std::string killed = names[0] == "run.log" ? names[1] : names[0];
        dir.SetTimes(killed, old, old);

        dir.WriteFile("run.log.Aged01", "");
        dir.SetTimes("run.log.Aged01", old, old);
        dir.WriteFile("run.log.Fresh1", "");
        dir.WriteFile("run.log.Held01", "");
        dir.SetTimes("run.log.Held01", old, old);
        const UniqueFd held(::open((dir / "run.log.Held01").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);

        RealFileSystem fs;
        std::unique_ptr<OutputFile> file;
        ASSERT_EQ(fs.OpenForWriting(dir / "run.log", mode, file), ERROR_SUCCESS);
        ASSERT_EQ(file->Write("new", 3), ERROR_SUCCESS);
        ASSERT_EQ(file->Commit(), ERROR_SUCCESS);
        file.reset();
        EXPECT_EQ(SortedNamesIn(dir.Path()),
                  (std::vector<std::string>{"run.log", "run.log.Fresh1", "run.log.Held01"}))
            << killed;
    }
}

// In a folder that takes no new file a log may still be written in place, but a file
// replaced whole keeps its old contents: the open fails before anything is cut.
TEST(RealOutputFile, AWholeReplacementNeverWritesInPlace) {
    TempDir dir;
    dir.MakeDir("shut");
    dir.WriteFile("shut/log", "old log");
    dir.WriteFile("shut/saved", "old list");
    dir.Chmod(".", 0755);
    dir.Chmod("shut/log", 0666);
    dir.Chmod("shut/saved", 0666);
    dir.Chmod("shut", 0555);
    const std::string shut = dir / "shut";
    // 0: as expected, 1: the whole replacement opened, 2: the log could not be written,
    // 3: the old list was touched.
    const auto attempt = [shut] {
        RealFileSystem fs;
        std::unique_ptr<OutputFile> file;
        if (fs.OpenForWriting(shut + "/saved", WriteMode::ReplaceWholeOnCommit, file) !=
            ERROR_ACCESS_DENIED) {
            return 1;
        }
        std::string contents;
        if (fs.ReadWholeFile(shut + "/saved", contents) != ERROR_SUCCESS ||
            contents != "old list") {
            return 3;
        }
        if (fs.OpenForWriting(shut + "/log", WriteMode::ReplaceOnCommit, file) != ERROR_SUCCESS ||
            file->Write("new", 3) != ERROR_SUCCESS || file->Commit() != ERROR_SUCCESS) {
            return 2;
        }
        return 0;
    };
    std::optional<int> result;
    if (::geteuid() != 0) {
        result = attempt();
    } else if (CanRunUnprivileged()) {
        result = RunUnprivileged(attempt);
    } else {
        GTEST_SKIP() << "needs a user whom the folder's permissions stop";
    }
    dir.Chmod("shut", 0755);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 0);
    std::string contents;
    RealFileSystem fs;
    ASSERT_EQ(fs.ReadWholeFile(dir / "shut/log", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "new");
    EXPECT_EQ(SortedNamesIn(dir / "shut"), (std::vector<std::string>{"log", "saved"}));
}

TEST(RealOutputFile, SecondWriterIsRefusedAndTruncatesNothing) {
    TempDir dir;
    dir.WriteFile("log", "old");
    RealFileSystem fs;
    std::unique_ptr<OutputFile> first;
    ASSERT_EQ(fs.OpenForWriting(dir / "log", WriteMode::OpenAlways, first), ERROR_SUCCESS);
    // CreateAlways is the telling case: if it emptied the file before finding it in use, "old"
    // would be lost although the open fails.
    for (WriteMode mode :
         {WriteMode::OpenAlways, WriteMode::CreateAlways, WriteMode::ReplaceOnCommit}) {
        std::unique_ptr<OutputFile> second;
        EXPECT_EQ(fs.OpenForWriting(dir / "log", mode, second), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(second, nullptr);
    }
    std::string contents;
    ASSERT_EQ(fs.ReadWholeFile(dir / "log", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "old");
    // Readers are not writers: reading stays possible while the file is held.
    EXPECT_TRUE(fs.CanOpenForReading(dir / "log"));
    // Releasing the first writer ends its claim, and the same path can be opened for writing again
    // at once.
    first.reset();
    std::unique_ptr<OutputFile> again;
    EXPECT_EQ(fs.OpenForWriting(dir / "log", WriteMode::CreateAlways, again), ERROR_SUCCESS);
}

TEST(RealReplaceFile, WritesNewAndReplacesOldKeepingItsMode) {
    TempDir dir;
    dir.WriteFile("settings.ini", "old");
    dir.Chmod("settings.ini", 0640);
    RealFileSystem fs;
    ASSERT_EQ(fs.ReplaceFile(dir / "settings.ini", "[new]\r\n"), ERROR_SUCCESS);
    ASSERT_EQ(fs.ReplaceFile(dir / "fresh.ini", std::string("a\0b", 3)), ERROR_SUCCESS);
    std::string contents;
    ASSERT_EQ(fs.ReadWholeFile(dir / "settings.ini", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "[new]\r\n");
    ASSERT_EQ(fs.ReadWholeFile(dir / "fresh.ini", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, std::string("a\0b", 3));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "settings.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_EQ(::stat((dir / "fresh.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(SortedNamesIn(dir.Path()), (std::vector<std::string>{"fresh.ini", "settings.ini"}));
}

// A linked settings file keeps its link; the file behind it gets the new contents.
TEST(RealReplaceFile, ALinkStaysALinkAndItsFileIsReplaced) {
    TempDir dir;
    dir.Build("kept/settings.ini=old\n");
    dir.Symlink("kept/settings.ini", "link.ini");
    RealFileSystem fs;
    ASSERT_EQ(fs.ReplaceFile(dir / "link.ini", "new\n"), ERROR_SUCCESS);

    struct stat info {};
    ASSERT_EQ(::lstat((dir / "link.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    std::string text;
    ASSERT_EQ(fs.ReadWholeFile(dir / "kept/settings.ini", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "new\n");

    // The link points into a folder that does not exist, so there is no file behind it to replace.
    // The call still has to succeed, and the contents must then be readable under the link's own
    // name.
    dir.Symlink("nowhere/settings.ini", "dangling.ini");
    ASSERT_EQ(fs.ReplaceFile(dir / "dangling.ini", "own\n"), ERROR_SUCCESS);
    ASSERT_EQ(fs.ReadWholeFile(dir / "dangling.ini", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "own\n");
}

TEST(RealReplaceFile, FailureLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    dir.Build("occupied/child=x\n");
    RealFileSystem fs;
    // Renaming over a folder that is not empty fails after the temporary file is written.
    EXPECT_NE(fs.ReplaceFile(dir / "occupied", "data"), ERROR_SUCCESS);
    EXPECT_EQ(SortedNamesIn(dir.Path()), std::vector<std::string>{"occupied"});
    EXPECT_EQ(fs.ReplaceFile(dir / "missing/file", "data"), ERROR_FILE_NOT_FOUND);
}

TEST(RealReplaceFile, WriteFailureMidwayKeepsTheOldContents) {
    TempDir dir;
    dir.WriteFile("settings.ini", "old contents");
    RealFileSystem fs;
    // A file-size limit makes the write fail part of the way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ErrorCode code = fs.ReplaceFile(dir / "settings.ini", std::string(10000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);

    EXPECT_NE(code, ERROR_SUCCESS);
    std::string contents;
    ASSERT_EQ(fs.ReadWholeFile(dir / "settings.ini", contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, "old contents");
    EXPECT_EQ(SortedNamesIn(dir.Path()), std::vector<std::string>{"settings.ini"});
}

TEST(RealMakeWritable, AddsOnlyTheOwnerWriteBit) {
    TempDir dir;
    dir.Build("ro=x\nrw=x\n");
    dir.Chmod("ro", 0444);
    // This mode already has the owner's write bit and gives the group nothing, so any further bit
    // that was added would show. For the other file 0444 plus 0200 makes 0644.
    dir.Chmod("rw", 0604);
    RealFileSystem fs;
    EXPECT_EQ(fs.MakeWritable(dir / "ro"), ERROR_SUCCESS);
    EXPECT_EQ(fs.MakeWritable(dir / "rw"), ERROR_SUCCESS);
    // A missing file, or a missing folder on the way to it, counts as success, so callers need not
    // check first whether the path exists.
    EXPECT_EQ(fs.MakeWritable(dir / "missing"), ERROR_SUCCESS);
    EXPECT_EQ(fs.MakeWritable(dir / "missing/deeper"), ERROR_SUCCESS);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "ro").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    ASSERT_EQ(::stat((dir / "rw").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace qs
