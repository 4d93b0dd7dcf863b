// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/start_directory_file_system.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::TempDir;

// A folder opened for lookups by a relative name is the one in the start directory, and
// it is the real file system's open folder: its entries are still found by name after the
// folder was renamed, which lookups by joined paths would miss.
TEST(StartDirectoryFileSystem, AFolderOpenedForLookupsIsTheInnerFileSystemsOpenFolder) {
    TempDir start;
    start.Build("sub/inner=x\n");
    RealFileSystem real;
    StartDirectoryFileSystem fs(real, start.Path());
    std::unique_ptr<LookupFolder> opened;
    ASSERT_EQ(fs.OpenLookupFolder("sub", opened), ERROR_SUCCESS);
    ASSERT_EQ(std::rename((start / "sub").c_str(), (start / "moved").c_str()), 0);
    FindData entry;
    ASSERT_EQ(opened->Lookup("inner", entry), ERROR_SUCCESS);
    EXPECT_EQ(entry.name, "inner");
    EXPECT_EQ(entry.data.size, 1u);
}

// Relative names mean the start directory, whatever the process's current directory is
// meanwhile; absolute names pass through; nothing changes the current directory.
TEST(StartDirectoryFileSystem, RelativeNamesMeanTheStartDirectoryWhateverIsCurrent) {
    TempDir start;
    TempDir elsewhere;
    start.Build("here.txt=start\nsub/inner\n");
    elsewhere.Build("here.txt=elsewhere\n");
    RealFileSystem real;
    StartDirectoryFileSystem fs(real, start.Path());

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path());
    std::string text;
    const ErrorCode read = fs.ReadWholeFile("here.txt", text);
    FindData entry;
    const ErrorCode lookup = fs.Lookup("sub/inner", entry);
    FindData first;
    std::unique_ptr<Listing> listing;
    const ErrorCode listed = fs.FindFirst("", "*.txt", first, listing);
    std::string full;
    // No x exists in the tree: the call still has to succeed and fold "sub/.." away, giving
    // start/x.
    const ErrorCode fullPath = fs.FullPath("sub/../x", full);
    std::string absolute;
    const ErrorCode absoluteRead = fs.ReadWholeFile(elsewhere / "here.txt", absolute);
    const ErrorCode replaced = fs.ReplaceFile("new.txt", "made");
    const std::filesystem::path current = std::filesystem::current_path();
    // Restored before the assertions, because the current directory belongs to the whole process
    // and later tests would inherit it.
    std::filesystem::current_path(previous);

    EXPECT_EQ(read, ERROR_SUCCESS);
    EXPECT_EQ(text, "start");
    EXPECT_EQ(lookup, ERROR_SUCCESS);
    EXPECT_EQ(entry.name, "inner");
    EXPECT_EQ(listed, ERROR_SUCCESS);
    EXPECT_EQ(first.name, "here.txt");
    EXPECT_EQ(fullPath, ERROR_SUCCESS);
    EXPECT_EQ(full, start / "x");
    EXPECT_EQ(absoluteRead, ERROR_SUCCESS);
    EXPECT_EQ(absolute, "elsewhere");
    EXPECT_EQ(replaced, ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(start / "new.txt"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "new.txt"));
    EXPECT_EQ(current, std::filesystem::path(elsewhere.Path()));
    std::string reported;
    // Asked after the restore, when the process is in neither temporary directory.
    EXPECT_EQ(fs.GetCurrentDirectory(reported), ERROR_SUCCESS);
    EXPECT_EQ(reported, start.Path());
}

}  // namespace
}  // namespace qs
