// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The open folders copy, move and delete act in, on real files: no call goes through a
// symbolic link standing at a name, and no name reaches outside the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

struct stat LStat(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

class FolderHandleTest : public ::testing::Test {
  protected:
    FolderHandleTest() {
        tree.Build("in/\nout/kept=outside\n");
        tree.Chmod("out/kept", 0644);
        tree.Symlink(tree / "out", "in/folder");
        tree.Symlink(tree / "out/kept", "in/file");
        EXPECT_EQ(fs.OpenFolder(tree / "in", folder), ERROR_SUCCESS);
    }

    test::TempDir tree;
    RealFileSystem fs;
    std::unique_ptr<FolderHandle> folder;
};

TEST_F(FolderHandleTest, ALinkIsNeverOpenedOrChangedThrough) {
    std::unique_ptr<FolderHandle> opened;
    EXPECT_EQ(folder->OpenFolder("folder", opened), ERROR_ACCESS_DENIED);
    std::unique_ptr<InputFile> input;
    EXPECT_EQ(folder->OpenForReading("file", input), ERROR_ACCESS_DENIED);
    EntryStatus status;
    ASSERT_EQ(folder->StatusOf("file", status), ERROR_SUCCESS);
    EXPECT_EQ(status.kind, EntryKind::Link);

    // The link gets the times; the file it leads to keeps its bits and times.
    const struct stat before = LStat(tree / "out/kept");
    EntryStatus like;
    like.mode = 0600;
    like.access = EntryTime{1'000'000'000, 0};
    like.modified = EntryTime{1'100'000'000, 0};
    ASSERT_EQ(folder->SetTimesAndMode("file", like), ERROR_SUCCESS);
    EXPECT_EQ(LStat(tree / "in/file").st_mtim.tv_sec, 1'100'000'000);
    const struct stat after = LStat(tree / "out/kept");
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    ASSERT_EQ(folder->Remove("folder"), ERROR_SUCCESS);
    ASSERT_EQ(folder->Remove("file"), ERROR_SUCCESS);
    std::vector<std::string> names;
    ASSERT_EQ(folder->Names(names), ERROR_SUCCESS);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(std::filesystem::file_size(tree / "out/kept"), 7U);
}

TEST_F(FolderHandleTest, ANameIsOneComponentOfThisFolder) {
    for (const char* name : {"..", ".", "", "../out/kept", "sub/x"}) {
        SCOPED_TRACE(name);
        EntryStatus status;
        std::unique_ptr<InputFile> input;
        std::unique_ptr<FolderHandle> opened;
        EXPECT_EQ(folder->StatusOf(name, status), ERROR_INVALID_NAME);
        EXPECT_EQ(folder->OpenForReading(name, input), ERROR_INVALID_NAME);
        EXPECT_EQ(folder->OpenFolder(name, opened), ERROR_INVALID_NAME);
        EXPECT_EQ(folder->Remove(name), ERROR_INVALID_NAME);
    }
    EXPECT_EQ(std::filesystem::file_size(tree / "out/kept"), 7U);
}

}  // namespace
}  // namespace qs
