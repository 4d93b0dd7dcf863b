// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reading a file only when it is the user's own: owner, a link on the way, and who else
// may write it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/real_file_system.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace qs {
namespace {

using test::CanRunUnprivileged;
using test::RunUnprivileged;
using test::TempDir;

TEST(ReadOwnFile, ReadsOnlyWhatNobodyElseMayWrite) {
    const struct {
        const char* name;
        unsigned mode;
        bool throughLink;
        FileTrust trust;
    } cases[] = {
        {"own file", 0644, false, FileTrust::OwnFile},
        {"read-only own file", 0400, false, FileTrust::OwnFile},
        {"own link to an own file", 0600, true, FileTrust::OwnFile},
        {"everyone may write", 0646, false, FileTrust::OthersMayWrite},
        {"own link to a file everyone may write", 0666, true, FileTrust::OthersMayWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.WriteFile("settings.ini", "[Config]\nLogPath=x\n");
        dir.Chmod("settings.ini", c.mode);
        dir.Symlink(dir / "settings.ini", "link.ini");
        RealFileSystem fs;
        std::string contents = "stale";
        FileTrust trust = FileTrust::OtherOwner;
        ASSERT_EQ(fs.ReadOwnFile(dir / (c.throughLink ? "link.ini" : "settings.ini"), 1000,
                                 contents, trust),
                  ERROR_SUCCESS);
        EXPECT_EQ(trust, c.trust);
        EXPECT_EQ(contents, c.trust == FileTrust::OwnFile ? "[Config]\nLogPath=x\n" : "");
    }
}

// A group-writable file is the user's own only while its group is the user's private
// group: root's group "root" here, not the shared "nogroup".
TEST(ReadOwnFile, AGroupMayWriteItOnlyWhenTheGroupIsTheUsersAlone) {
    if (!CanRunUnprivileged()) {
        GTEST_SKIP() << "needs root to give a file a group of the test's choosing";
    }
    TempDir dir;
    dir.WriteFile("private.ini", "[Config]\n");
    dir.WriteFile("shared.ini", "[Config]\n");
    ASSERT_EQ(::chown((dir / "private.ini").c_str(), 0, 0), 0);
    ASSERT_EQ(::chown((dir / "shared.ini").c_str(), 0, 65534), 0);
    dir.Chmod("private.ini", 0664);
    dir.Chmod("shared.ini", 0664);
    RealFileSystem fs;
    std::string contents;
    FileTrust trust = FileTrust::OtherOwner;
    ASSERT_EQ(fs.ReadOwnFile(dir / "private.ini", 100, contents, trust), ERROR_SUCCESS);
    EXPECT_EQ(trust, FileTrust::OwnFile);
    EXPECT_EQ(contents, "[Config]\n");
    ASSERT_EQ(fs.ReadOwnFile(dir / "shared.ini", 100, contents, trust), ERROR_SUCCESS);
    EXPECT_EQ(trust, FileTrust::OthersMayWrite);
    EXPECT_EQ(contents, "");
}

TEST(ReadOwnFile, ReadsNoMoreThanAskedAndNothingButARegularFile) {
    TempDir dir;
    dir.WriteFile("long.ini", std::string(5000, 'x'));
    dir.MakeDir("folder");
    dir.MakeFifo("fifo");
    RealFileSystem fs;
    std::string contents;
    FileTrust trust = FileTrust::OtherOwner;
    ASSERT_EQ(fs.ReadOwnFile(dir / "long.ini", 4097, contents, trust), ERROR_SUCCESS);
    EXPECT_EQ(contents.size(), 4097u);
    EXPECT_EQ(trust, FileTrust::OwnFile);
    // A FIFO without a writer would block a plain open: it is refused unopened.
    EXPECT_EQ(fs.ReadOwnFile(dir / "fifo", 10, contents, trust), ERROR_ACCESS_DENIED);
    EXPECT_EQ(fs.ReadOwnFile(dir / "folder", 10, contents, trust), ERROR_ACCESS_DENIED);
    EXPECT_EQ(fs.ReadOwnFile(dir / "missing", 10, contents, trust), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(contents, "");
}

// Another user's file, or the user's own file named through another user's link: either
// may hold what that other user chose.
TEST(ReadOwnFile, AnotherUsersFileOrLinkIsNotRead) {
    if (!CanRunUnprivileged()) {
        GTEST_SKIP() << "needs root to make files of two owners";
    }
    TempDir dir;
    dir.Chmod(".", 0755);
    dir.WriteFile("theirs.ini", "[Config]\n");
    dir.WriteFile("mine.ini", "[Config]\n");
    ASSERT_EQ(::chown((dir / "mine.ini").c_str(), 65534, 65534), 0);
    dir.Symlink(dir / "mine.ini", "their-link.ini");
    const std::string base = dir.Path();
    // 0: as expected; 1: another owner's file read; 2: the link read; 3: the own file not.
    const auto result = RunUnprivileged([&base] {
        RealFileSystem fs;
        std::string contents;
        FileTrust trust = FileTrust::OwnFile;
        if (fs.ReadOwnFile(base + "/theirs.ini", 100, contents, trust) != ERROR_SUCCESS ||
            trust != FileTrust::OtherOwner || !contents.empty()) {
            return 1;
        }
        if (fs.ReadOwnFile(base + "/their-link.ini", 100, contents, trust) != ERROR_SUCCESS ||
            trust != FileTrust::OtherOwner || !contents.empty()) {
            return 2;
        }
        if (fs.ReadOwnFile(base + "/mine.ini", 100, contents, trust) != ERROR_SUCCESS ||
            trust != FileTrust::OwnFile || contents != "[Config]\n") {
            return 3;
        }
        return 0;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 0);
}

}  // namespace
}  // namespace qs
