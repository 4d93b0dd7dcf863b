// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Full paths: lexical resolution against a current directory.
#include <string>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/full_path.h"
#include "platform/path_limits.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

// Checks how a path is made absolute by working on its text alone: empty and "." parts vanish, and
// ".." removes the part before it. LexicalFullPath gets the current directory as an argument,
// while RealFileSystem takes it from the process. On failure the result string is emptied.
TEST(LexicalFullPath, ResolvesAgainstTheCurrentDirectory) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // "a/../../b" steps into a, back to /home/u, up to /home, then down to /home/b. Extra ".."
    // parts stop at the root. Exactly two leading slashes are kept, three become one, and a
    // trailing slash survives as a single one.
    const Case cases[] = {
        {"file", "/home/u/file"},
        {"./file", "/home/u/file"},
        {"a//b///c", "/home/u/a/b/c"},
        {"a/./b/.", "/home/u/a/b"},
        {"sub/", "/home/u/sub/"},
        {"sub//", "/home/u/sub/"},
        {"..", "/home"},
        {"../", "/home/"},
        {"../../../../x", "/x"},
        {"a/../../b", "/home/b"},
        {".", "/home/u"},
        {"/", "/"},
        {"/..", "/"},
        {"/abs/./x/../y", "/abs/y"},
        {"///triple", "/triple"},
        {"//server/share/../x", "//server/x"},
        {"//server/..", "//"},
        {"a\\b", "/home/u/a\\b"},
        {"*.txt", "/home/u/*.txt"},
        {"...", "/home/u/..."},
        {"..hidden", "/home/u/..hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string full = "stale";
        EXPECT_EQ(LexicalFullPath("/home/u", c.path, full), ERROR_SUCCESS);
        EXPECT_EQ(full, c.expected);
    }
}

TEST(LexicalFullPath, FailsOnEmptyAndOverlongPaths) {
    std::string full = "stale";
    EXPECT_EQ(LexicalFullPath("/home/u", "", full), ERROR_INVALID_NAME);
    EXPECT_EQ(full, "");

    // The result counts, not the input: "x/.." parts vanish.
    const std::string justFits = "/" + std::string(kPathLimit - 2, 'a');
    EXPECT_EQ(LexicalFullPath("/", justFits, full), ERROR_SUCCESS);
    // One slash and kPathLimit - 2 letters make kPathLimit - 1, the longest result accepted; one
    // more letter reaches the limit and fails.
    EXPECT_EQ(full.size(), kPathLimit - 1);
    EXPECT_EQ(LexicalFullPath("/", justFits + "b", full), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(full, "");
    EXPECT_EQ(LexicalFullPath("/", justFits + "/x/..", full), ERROR_SUCCESS);
    EXPECT_EQ(LexicalFullPath("/h", std::string(kPathLimit, 'r'), full),
              ERROR_FILENAME_EXCED_RANGE);
}

TEST(RealFullPath, UsesTheProcessCurrentDirectory) {
    test::TempDir dir;
    dir.MakeDir("sub");
    RealFileSystem fs;
    // The current directory belongs to the whole process, so it is put back before anything is
    // checked and before the temporary folder goes away.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir / "sub");
    std::string full;
    std::string current;
    // From "sub", ".." leads to the temporary folder and "." drops out, giving "x/y". Neither x
    // nor y exists, and neither needs to.
    const ErrorCode code = fs.FullPath("../x/./y", full);
    const ErrorCode currentCode = fs.GetCurrentDirectory(current);
    std::filesystem::current_path(before);
    EXPECT_EQ(code, ERROR_SUCCESS);
    EXPECT_EQ(currentCode, ERROR_SUCCESS);
    EXPECT_EQ(current, dir / "sub");
    EXPECT_EQ(full, dir / "x/y");
    EXPECT_EQ(fs.FullPath("/a/../b", full), ERROR_SUCCESS);
    EXPECT_EQ(full, "/b");
}

}  // namespace
}  // namespace qs
