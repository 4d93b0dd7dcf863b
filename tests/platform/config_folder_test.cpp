// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The program's configuration folder: where it is found, what is made, and what is refused.
#include "platform/config_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_tree.h"

namespace qs {
namespace {

using test::TempDir;

unsigned ModeOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The environment's value wins only when it is an absolute path; a relative one would
// depend on where the program happens to run.
TEST(ConfigFolder, FoundFromTheEnvironmentOrTheHomeFolder) {
    const TempDir tree;
    const std::string home = tree.Path();
    const std::string config = tree / "config";
    const struct {
        const char* name;
        const char* xdgConfigHome;
        const char* home;
        std::string expected;
    } cases[] = {
        {"XDG_CONFIG_HOME", config.c_str(), home.c_str(), config + "/quillstead"},
        {"unset", nullptr, home.c_str(), home + "/.config/quillstead"},
        {"empty", "", home.c_str(), home + "/.config/quillstead"},
        {"relative", "config", home.c_str(), home + "/.config/quillstead"},
        {"no home either", "config", nullptr, ""},
        {"relative home", nullptr, "home", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigFolderOutcome outcome = MakeConfigFolder(c.xdgConfigHome, c.home);
        EXPECT_EQ(outcome.path, c.expected);
        if (!c.expected.empty()) {
            EXPECT_EQ(outcome.folder.state, PrivateFolderState::Ready);
            EXPECT_EQ(ModeOf(outcome.path), 0700u);
        }
    }
    // A missing configuration folder is made private; one that was there keeps its mode.
    EXPECT_EQ(ModeOf(config), 0700u);
    const TempDir other;
    other.MakeDir(".config");
    other.Chmod(".config", 0755);
    EXPECT_EQ(MakeConfigFolder(nullptr, other.Path().c_str()).folder.state,
              PrivateFolderState::Ready);
    EXPECT_EQ(ModeOf(other / ".config"), 0755u);
}

// A link in the folder's place may lead to another user's files: it is reported, not used.
TEST(ConfigFolder, ALinkInItsPlaceIsReported) {
    const TempDir tree;
    tree.MakeDir("config");
    tree.MakeDir("elsewhere");
    tree.Chmod("elsewhere", 0700);
    tree.Symlink("../elsewhere", "config/quillstead");
    const ConfigFolderOutcome outcome = MakeConfigFolder((tree / "config").c_str(), nullptr);
    EXPECT_EQ(outcome.path, tree / "config/quillstead");
    EXPECT_EQ(outcome.folder.state, PrivateFolderState::ALink);
}

}  // namespace
}  // namespace qs
