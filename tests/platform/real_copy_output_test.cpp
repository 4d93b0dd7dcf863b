// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The file a copy writes inside an open folder, under a temporary name as on a file system
// without unnamed files: what killed writers of the same name left is removed, relative to
// the folder's descriptor, and nothing a live writer holds is taken.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/real_copy_output.h"
#include "platform/real_entry_actions.h"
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

}  // namespace
}  // namespace qs
