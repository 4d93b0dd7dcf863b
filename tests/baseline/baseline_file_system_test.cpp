// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A baseline shown as a folder: lookups by name in an open folder give the baseline's
// entries below its root and the real file system's elsewhere, through the folder the real
// file system opened.
#include "baseline/baseline_file_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

std::vector<BaselineEntry> Entries() {
    BaselineEntry file;
    file.path = "f";
    file.size = 3;
    file.attributes = FILE_ATTRIBUTE_NORMAL;
    file.hasDigest = true;
    BaselineEntry folder;
    folder.path = "sub";
    folder.kind = BaselineKind::Folder;
    folder.attributes = FILE_ATTRIBUTE_DIRECTORY;
    BaselineEntry inner = file;
    inner.path = "sub/g";
    inner.size = 5;
    return {file, folder, inner};
}

// A target folder beside the baseline is looked up in by name through the folder the real
// file system opened: its entries are still found after the folder was renamed, which
// lookups by joined paths would miss.
TEST(BaselineFileSystem, AFolderBesideTheBaselineIsLookedUpInWhereItWasOpened) {
    TempDir dir;
    dir.WriteFile("target/entry", "1234");
    RealFileSystem real;
    BaselineFileSystem files(real, dir / "b.qsb", Entries());
    std::unique_ptr<LookupFolder> opened;
    ASSERT_EQ(files.OpenLookupFolder(dir / "target", opened), ERROR_SUCCESS);
    ASSERT_EQ(std::rename((dir / "target").c_str(), (dir / "moved").c_str()), 0);
    FindData entry;
    ASSERT_EQ(opened->Lookup("entry", entry), ERROR_SUCCESS);
    EXPECT_EQ(entry.name, "entry");
    EXPECT_EQ(entry.data.size, 4u);
}

// Below the root, and in the folder that holds it, a lookup by name is that of the joined
// path, which the baseline answers.
TEST(BaselineFileSystem, LookupsByNameAtAndBelowTheRootAreTheBaselines) {
    TempDir dir;
    dir.WriteFile("b.qsb", "a file on disk, a folder here");
    RealFileSystem real;
    const std::string root = dir / "b.qsb";
    BaselineFileSystem files(real, root, Entries());
    const std::vector<std::string> names = {"f", "sub", "sub/.", "g", "none", "b.qsb"};
    for (const std::string& folder : {root, root + "/sub", dir.Path()}) {
        std::unique_ptr<LookupFolder> opened;
        ASSERT_EQ(files.OpenLookupFolder(folder, opened), ERROR_SUCCESS);
        for (const std::string& name : names) {
            SCOPED_TRACE(folder + " " + name);
            FindData joined;
            FindData byName;
            const ErrorCode expected = files.Lookup(folder + "/" + name, joined);
            ASSERT_EQ(opened->Lookup(name, byName), expected);
            if (expected == ERROR_SUCCESS) {
                EXPECT_EQ(byName.name, joined.name);
                EXPECT_EQ(byName.data, joined.data);
            }
        }
    }
    FindData entry;
    std::unique_ptr<LookupFolder> holder;
    ASSERT_EQ(files.OpenLookupFolder(dir.Path(), holder), ERROR_SUCCESS);
    ASSERT_EQ(holder->Lookup("b.qsb", entry), ERROR_SUCCESS);
    EXPECT_TRUE(entry.IsDirectory());
}

}  // namespace
}  // namespace qs::test
