// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The lexical parts of a path at its edges (the root, a bare name, a trailing "/", dots),
// and the text of a link read by path and by folder, whatever its length.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/descriptor_calls.h"
#include "platform/path_parts.h"
#include "platform/unique_fd.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

struct PartsCase {
    std::string path;
    std::string folderPart;
    std::string namePart;
    std::string parentFolder;
    std::string folderOf;
    std::string suffix;
};

TEST(PathParts, EachPartAtTheEdges) {
    const PartsCase cases[] = {
        {"", "", "", "", ".", ""},
        {"/", "/", "", "", "/", ""},
        {"a", "", "a", "", ".", ""},
        {"/a", "/", "a", "", "/", ""},
        {"/a/b", "/a/", "b", "/a", "/a", ""},
        {"a/b", "a/", "b", "a", "a", ""},
        {"a/b/", "a/b/", "", "a/b", "a/b", ""},
        {"/a/b.txt", "/a/", "b.txt", "/a", "/a", "txt"},
        {"/a.d/b", "/a.d/", "b", "/a.d", "/a.d", ""},
        {".profile", "", ".profile", "", ".", ""},
        {"/a/.b.gz", "/a/", ".b.gz", "/a", "/a", "gz"},
        {"/a/b.", "/a/", "b.", "/a", "/a", ""},
        {"//b", "//", "b", "/", "/", ""},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path), c.folderPart);
        EXPECT_EQ(NamePart(c.path), c.namePart);
        EXPECT_EQ(ParentFolder(c.path), c.parentFolder);
        EXPECT_EQ(FolderOf(c.path), c.folderOf);
        EXPECT_EQ(SuffixOf(c.path), c.suffix);
    }
}

TEST(PathParts, JoinPutsOneSlashBetween) {
    const struct {
        std::string folder;
        std::string name;
        std::string joined;
    } cases[] = {
        {"", "b", "b"},       {"/", "b", "/b"},      {"/a", "b", "/a/b"},
        {"/a/", "b", "/a/b"}, {"a", "b/c", "a/b/c"}, {"/a", "", "/a/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

// The buffer starts at 256 bytes: a text that fills it exactly must not come back cut.
TEST(PathParts, LinkTextOfEveryLengthComesBackWhole) {
    const test::TempDir dir;
    const UniqueFd folder(::open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.Valid());
    for (const std::size_t length : {std::size_t{1}, std::size_t{255}, std::size_t{256},
                                     std::size_t{257}, std::size_t{4000}}) {
        const std::string target(length, 'x');
        const std::string name = "link" + std::to_string(length);
        dir.Symlink(target, name);
        std::string byPath;
        EXPECT_EQ(ReadLinkAt(AT_FDCWD, dir / name, byPath), ERROR_SUCCESS);
        EXPECT_EQ(byPath, target);
        std::string byFolder;
        EXPECT_EQ(ReadLinkAt(folder.Get(), name, byFolder), ERROR_SUCCESS);
        EXPECT_EQ(byFolder, target);
    }
    std::string text = "kept";
    EXPECT_NE(ReadLinkAt(folder.Get(), "missing", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace qs
