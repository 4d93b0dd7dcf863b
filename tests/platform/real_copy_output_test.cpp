// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The file a copy writes inside an open folder, under a temporary name as on a file system
// without unnamed files: what killed writers of the same name left is removed, relative to
// the folder's descriptor, and nothing a live writer holds is taken.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/real_copy_output.h"
#include "platform/real_entry_actions.h"
#include "platform/real_files.h"
#include "platform/unique_fd.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::SortedNamesIn;
using test::TempDir;

UniqueFd OpenFolderFd(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

ErrorCode OpenNamedCopy(int folder, bool replace, std::unique_ptr<OutputFile>& file) {
    return OpenRealCopyOutput(folder, "copy.bin", replace, file, CopyFileForm::TemporaryName);
}

// A copier killed while it writes leaves its temporary file; the next copy of the same
// name into that folder removes it once it is a minute old, and the aged file of no
// writer too, but not a fresh one, one a writer holds, a link, nor anything in another
// folder that has since taken the folder's path.
TEST(RealCopyOutput, AKilledCopiersFileIsRemovedByTheNextCopy) {
    const std::int64_t old = std::time(nullptr) - 120;
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing" : "new file");
        TempDir dir;
        dir.MakeDir("out");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const UniqueFd folder = OpenFolderFd(dir / "out");
            std::unique_ptr<OutputFile> file;
            const std::string data(1 << 20, 'c');
            if (OpenNamedCopy(folder.Get(), replace, file) == ERROR_SUCCESS) {
                static_cast<void>(file->Write(data.data(), data.size()));
            }
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::vector<std::string> left = SortedNamesIn(dir / "out");
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(left[0].size(), std::string("copy.bin.").size() + 6) << left[0];
        dir.SetTimes("out/" + left[0], old, old);

        dir.WriteFile("out/copy.bin.Aged01", "");
        dir.SetTimes("out/copy.bin.Aged01", old, old);
        dir.WriteFile("out/copy.bin.Fresh1", "");
        dir.WriteFile("out/copy.bin.Held01", "");
        dir.SetTimes("out/copy.bin.Held01", old, old);
        const UniqueFd held(::open((dir / "out/copy.bin.Held01").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
        dir.WriteFile("elsewhere", "");
        dir.SetTimes("elsewhere", old, old);
        dir.Symlink("../elsewhere", "out/copy.bin.Link01");

        // The folder is reached by its descriptor: what stands at its old path now is
        // another folder's business.
        const UniqueFd folder = OpenFolderFd(dir / "out");
        ASSERT_TRUE(folder.Valid());
        ASSERT_EQ(::rename((dir / "out").c_str(), (dir / "moved").c_str()), 0);
        dir.MakeDir("out");
        dir.WriteFile("out/copy.bin.Other1", "");
        dir.SetTimes("out/copy.bin.Other1", old, old);

        std::unique_ptr<OutputFile> file;
        ASSERT_EQ(OpenNamedCopy(folder.Get(), replace, file), ERROR_SUCCESS);
        ASSERT_EQ(file->Write("new", 3), ERROR_SUCCESS);
        ASSERT_EQ(file->Commit(), ERROR_SUCCESS);
        file.reset();
        EXPECT_EQ(SortedNamesIn(dir / "moved"),
                  (std::vector<std::string>{"copy.bin", "copy.bin.Fresh1", "copy.bin.Held01",
                                            "copy.bin.Link01"}))
            << left[0];
        EXPECT_EQ(SortedNamesIn(dir / "out"), (std::vector<std::string>{"copy.bin.Other1"}));
        EXPECT_EQ(SortedNamesIn(dir.Path()),
                  (std::vector<std::string>{"elsewhere", "moved", "out"}));
    }
}

// A copy carries its source's old times before it is linked in; a second copy of the same
// name meanwhile must not take the first one's file for a killed writer's.
TEST(RealCopyOutput, ACopyBeingWrittenIsNeverTakenForALeftOver) {
    TempDir dir;
    dir.WriteFile("source", "first");
    const std::int64_t old = std::time(nullptr) - 3600;
    dir.SetTimes("source", old, old);
    EntryStatus like;
    ASSERT_EQ(RealStatusOf(dir / "source", like), ERROR_SUCCESS);
    dir.MakeDir("out");
    const UniqueFd folder = OpenFolderFd(dir / "out");

    std::unique_ptr<OutputFile> first;
    ASSERT_EQ(OpenNamedCopy(folder.Get(), true, first), ERROR_SUCCESS);
    ASSERT_EQ(first->Write("first", 5), ERROR_SUCCESS);
    ASSERT_EQ(first->SetTimesAndMode(like), ERROR_SUCCESS);

    std::unique_ptr<OutputFile> second;
    ASSERT_EQ(OpenNamedCopy(folder.Get(), true, second), ERROR_SUCCESS);
    EXPECT_EQ(first->Commit(), ERROR_SUCCESS);
    ASSERT_EQ(second->Write("second", 6), ERROR_SUCCESS);
    EXPECT_EQ(second->Commit(), ERROR_SUCCESS);
    EXPECT_EQ(SortedNamesIn(dir / "out"), (std::vector<std::string>{"copy.bin"}));
}

std::string ContentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that differ from place to place, so that a range taken from the wrong offset shows.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    }
    return bytes;
}

// A copy inside the file system goes on from where reading and writing left both files and
// moves both on, so that it can take turns with Read and Write in one copy.
TEST(RealCopyOutput, ARangeCopyGoesOnFromBothPositions) {
    TempDir dir;
    const std::string data = Pattern(300 * 1024);
    dir.WriteFile("source", data);
    dir.MakeDir("out");
    const UniqueFd folder = OpenFolderFd(dir / "out");
    const UniqueFd top = OpenFolderFd(dir.Path());
    std::unique_ptr<InputFile> input;
    ASSERT_EQ(OpenRealInputIn(top.Get(), "source", input), ERROR_SUCCESS);
    std::unique_ptr<OutputFile> file;
    ASSERT_EQ(OpenRealCopyOutput(folder.Get(), "copy.bin", false, file), ERROR_SUCCESS);

    std::string buffer(1000, '\0');
    std::size_t got = 0;
    ASSERT_EQ(input->Read(buffer.data(), buffer.size(), got), ERROR_SUCCESS);
    ASSERT_EQ(file->Write(buffer.data(), got), ERROR_SUCCESS);
    const RangeCopy range = file->CopyRangeFrom(*input, 200 * 1024);
    ASSERT_EQ(range.code, ERROR_SUCCESS);
    ASSERT_GT(range.copied, 0U);
    uint64_t read = 0;
    uint64_t written = 0;
    ASSERT_EQ(input->Tell(read), ERROR_SUCCESS);
    ASSERT_EQ(file->Tell(written), ERROR_SUCCESS);
    EXPECT_EQ(read, 1000 + range.copied);
    EXPECT_EQ(written, 1000 + range.copied);
    // The rest by reading and writing, after the range.
    buffer.resize(data.size());
    ASSERT_EQ(input->Read(buffer.data(), buffer.size(), got), ERROR_SUCCESS);
    ASSERT_EQ(file->Write(buffer.data(), got), ERROR_SUCCESS);
    ASSERT_EQ(file->Commit(), ERROR_SUCCESS);
    EXPECT_TRUE(ContentsOf(dir / "out/copy.bin") == data);
    // A committed file takes no more.
    ASSERT_EQ(input->Seek(0), ERROR_SUCCESS);
    EXPECT_EQ(file->CopyRangeFrom(*input, 10).code, ERROR_INVALID_HANDLE);
}

// What the kernel cannot copy inside the file system is refused, nothing copied and both
// positions left, so that the caller reads and writes instead: a file of another kind of
// file system (EXDEV since 5.19; older kernels copy it), and a file being read past the
// page cache, whose reads must stay its own.
TEST(RealCopyOutput, ARangeCopyTheKernelCannotMakeIsRefused) {
    TempDir dir;
    dir.MakeDir("out");
    const UniqueFd folder = OpenFolderFd(dir / "out");
    const std::string data = Pattern(64 * 1024);
    struct Source {
        std::string path;
        bool fromDisk;
    };
    // /dev/shm is memory, the temporary folder normally a disk.
    const std::string shmFile = "/dev/shm/qs-range-copy-" + std::to_string(::getpid());
    struct stat shm {};
    struct stat here {};
    const bool twoFileSystems = ::stat("/dev/shm", &shm) == 0 &&
                                ::stat(dir.Path().c_str(), &here) == 0 && shm.st_dev != here.st_dev;
    if (twoFileSystems) {
        std::ofstream(shmFile, std::ios::binary) << data;
    }
    dir.WriteFile("source", data);
    const Source cases[] = {{shmFile, false}, {dir / "source", true}};
    for (const Source& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.fromDisk && !twoFileSystems) {
            continue;
        }
        std::unique_ptr<InputFile> input;
        ASSERT_EQ(OpenRealInput(c.path, input, c.fromDisk), ERROR_SUCCESS);
        if (c.fromDisk && !input->ReadsFromDisk()) {
            continue;  // a file system that reads through the cache whatever is asked
        }
        std::unique_ptr<OutputFile> file;
        ASSERT_EQ(OpenRealCopyOutput(folder.Get(), "copy.bin", true, file), ERROR_SUCCESS);
        const RangeCopy range = file->CopyRangeFrom(*input, data.size());
        uint64_t read = 0;
        uint64_t written = 0;
        ASSERT_EQ(input->Tell(read), ERROR_SUCCESS);
        ASSERT_EQ(file->Tell(written), ERROR_SUCCESS);
        if (range.code == ERROR_SUCCESS && !c.fromDisk) {
            EXPECT_EQ(read, range.copied);  // a kernel that copies between file systems
            EXPECT_EQ(written, range.copied);
        } else {
            EXPECT_EQ(range.code, ERROR_NOT_SUPPORTED);
            EXPECT_EQ(range.copied, 0U);
            EXPECT_EQ(read, 0U);
            EXPECT_EQ(written, 0U);
        }
    }
    if (twoFileSystems) {
        ::unlink(shmFile.c_str());
    }
}

}  // namespace
}  // namespace qs
