// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The user's private folder: made with no access for others, and refused when what stands
// there could be reached or replaced by someone else.
#include "platform/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace qs {
namespace {

using test::TempDir;

struct FolderCase {
    const char* name;
    const char* setUp;  // what stands at "f" before: "", "folder 0700", "file", "link", ...
    PrivateFolderState made;
    unsigned modeAfter;  // the permission bits of "f" afterwards (0: not looked at)
};

// Leaves at `tree / "f"` what `setUp` names; false when the test cannot make it here.
bool Prepare(const TempDir& tree, const std::string& setUp) {
    const std::string path = tree / "f";
    if (setUp.starts_with("folder ")) {
        tree.MakeDir("f");
        tree.Chmod("f", std::stoul(setUp.substr(7), nullptr, 8));
    } else if (setUp == "file") {
        tree.WriteFile("f", "x");
    } else if (setUp == "link") {
        tree.MakeDir("real");
        tree.Chmod("real", 0700);
        tree.Symlink("real", "f");
    } else if (setUp == "another user's") {
        if (!test::CanRunUnprivileged()) {
            return false;
        }
        tree.MakeDir("f");
        tree.Chmod("f", 0700);
        return ::chown(path.c_str(), 65534, 65534) == 0;
    }
    return true;
}

class PrivateFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PrivateFolderTest, OnlyTheUsersOwnFolderIsReady) {
    const FolderCase& c = GetParam();
    TempDir tree;
    if (!Prepare(tree, c.setUp)) {
        GTEST_SKIP() << "needs root to give the folder to another user";
    }
    // The mode is 0700 whatever the umask lets through.
    const mode_t oldMask = ::umask(0);
    const PrivateFolderOutcome made = MakePrivateFolder(tree / "f");
    ::umask(oldMask);
    EXPECT_EQ(made.state, c.made);
    EXPECT_EQ(CheckPrivateFolder(tree / "f").state, c.made) << "checking alone agrees";
    if (c.modeAfter != 0) {
        struct stat data {};
        ASSERT_EQ(::lstat((tree / "f").c_str(), &data), 0);
        EXPECT_EQ(data.st_mode & 07777, c.modeAfter) << "a folder found is never changed";
        EXPECT_EQ(made.mode, c.modeAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateFolderTest,
    ::testing::Values(
        FolderCase{"nothing_there", "", PrivateFolderState::Ready, 0700},
        FolderCase{"ours", "folder 0700", PrivateFolderState::Ready, 0700},
        FolderCase{"readable_by_all", "folder 0755", PrivateFolderState::OpenToOthers, 0755},
        FolderCase{"group_may_enter", "folder 0710", PrivateFolderState::OpenToOthers, 0710},
        FolderCase{"open_to_all_sticky", "folder 1777", PrivateFolderState::OpenToOthers, 01777},
        FolderCase{"a_link_to_our_folder", "link", PrivateFolderState::ALink, 0},
        FolderCase{"a_file", "file", PrivateFolderState::NotAFolder, 0},
        FolderCase{"another_users", "another user's", PrivateFolderState::NotOwned, 0700}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrivateFolder, AFolderThatCannotBeMadeSaysWhy) {
    TempDir tree;
    const PrivateFolderOutcome made = MakePrivateFolder(tree / "missing/f");
    EXPECT_EQ(made.state, PrivateFolderState::CannotCreate);
    EXPECT_TRUE(IsNotFound(made.error)) << made.error;
    EXPECT_EQ(CheckPrivateFolder(tree / "f").state, PrivateFolderState::Missing);
}

// Checked by the user it belongs to, root's folder is another user's.
TEST(PrivateFolder, AnotherUsersFolderIsRefusedToUs) {
    if (!test::CanRunUnprivileged()) {
        GTEST_SKIP() << "needs root to run as another user";
    }
    TempDir tree;
    tree.Chmod("", 0755);
    tree.MakeDir("f");
    tree.Chmod("f", 0700);
    const std::string path = tree / "f";
    const auto state =
        test::RunUnprivileged([&path] { return static_cast<int>(MakePrivateFolder(path).state); });
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(*state, static_cast<int>(PrivateFolderState::NotOwned));
}

}  // namespace
}  // namespace qs
