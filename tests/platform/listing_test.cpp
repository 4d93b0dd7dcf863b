// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Listings and exact lookups of RealFileSystem on real folders.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::TempDir;

// After a failed FindFirst only firstCode has a meaning: endCode is still ERROR_SUCCESS and names
// is empty.
struct ListResult {
    ErrorCode firstCode = ERROR_SUCCESS;
    ErrorCode endCode = ERROR_SUCCESS;
    std::vector<std::string> names;  // sorted: listing order is the file system's
};

// Runs one listing to its end. A successful FindFirst has already filled `entry` with the first
// match, so the loop stores a name before it asks Next for another one; calling Next first would
// lose that match. The code that stops the loop is kept in endCode, so a test can tell the plain
// end from an error.
ListResult ListAll(FileSystem& fs, const std::string& folder, const std::string& pattern) {
    ListResult result;
    FindData entry;
    std::unique_ptr<Listing> listing;
    result.firstCode = fs.FindFirst(folder, pattern, entry, listing);
    if (result.firstCode != ERROR_SUCCESS) {
        // A failed start must leave the caller without a listing object.
        EXPECT_EQ(listing, nullptr);
        return result;
    }
    EXPECT_NE(listing, nullptr);
    do {
        result.names.push_back(entry.name);
    } while ((result.endCode = listing->Next(entry)) == ERROR_SUCCESS);
    // Sorting is by byte value, so expected lists have to be written in that order: ".hidden",
    // then "README", then "a.txt".
    std::sort(result.names.begin(), result.names.end());
    return result;
}

using Names = std::vector<std::string>;

TEST(RealListing, PatternsSelectNamesAndNeverListDotEntries) {
    TempDir dir;
    dir.Build("a.txt\nb.TXT\nREADME\nc.tar.gz\n.hidden\nsub/\n");
    struct Case {
        const char* pattern;
        Names expected;
    };
    // Listing patterns ignore case, and "*.*" selects "README" although it has no dot. "?.TxT"
    // takes one character before the suffix, so it finds "a.txt" and "b.TXT". "." and ".." are
    // missing even from the widest patterns.
    const Case cases[] = {
        {"*.*", {".hidden", "README", "a.txt", "b.TXT", "c.tar.gz", "sub"}},
        {"*", {".hidden", "README", "a.txt", "b.TXT", "c.tar.gz", "sub"}},
        {"*.txt", {"a.txt", "b.TXT"}},
        {"?.TxT", {"a.txt", "b.TXT"}},
        {"read*", {"README"}},
        {"*.gz", {"c.tar.gz"}},
        {"sub", {"sub"}},
    };
    RealFileSystem fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ListResult result = ListAll(fs, dir.Path(), c.pattern);
        EXPECT_EQ(result.firstCode, ERROR_SUCCESS);
        EXPECT_EQ(result.endCode, ERROR_NO_MORE_FILES);
        EXPECT_EQ(result.names, c.expected);
    }
}

TEST(RealListing, FailuresAndEnd) {
    TempDir dir;
    dir.Build("file=x\nempty/\n");
    RealFileSystem fs;
    // The two codes separate a folder that cannot be listed from one without a match. A missing
    // folder, a missing parent and a file in the folder's place give ERROR_PATH_NOT_FOUND; an
    // existing folder where nothing matches, even an empty one, gives ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(ListAll(fs, dir / "missing", "*").firstCode, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ListAll(fs, dir / "missing/deeper", "*").firstCode, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ListAll(fs, dir / "file", "*").firstCode, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ListAll(fs, dir / "empty", "*.*").firstCode, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ListAll(fs, dir.Path(), "nothing*").firstCode, ERROR_FILE_NOT_FOUND);

    FindData entry;
    std::unique_ptr<Listing> listing;
    // The folder may end in "/", and a pattern without wildcards finds the one entry of that name.
    ASSERT_EQ(fs.FindFirst(dir.Path() + "/", "file", entry, listing), ERROR_SUCCESS);
    EXPECT_EQ(entry.name, "file");
    EXPECT_EQ(listing->Next(entry), ERROR_NO_MORE_FILES);
    // Asking again after the end repeats the end code.
    EXPECT_EQ(listing->Next(entry), ERROR_NO_MORE_FILES);
}

TEST(RealListing, EmptyFolderMeansCurrentDirectory) {
    TempDir dir;
    dir.Build("here\n");
    RealFileSystem fs;
    // The current directory belongs to the whole process, so it is put back before the result is
    // checked and before the temporary folder goes away.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const ListResult result = ListAll(fs, "", "*");
    std::filesystem::current_path(before);
    EXPECT_EQ(result.names, Names{"here"});
}

TEST(RealListing, UnusualNamesAreListedByteForByte) {
    TempDir dir;
    // The names hold wildcard characters, a backslash, a newline and bytes that are not valid
    // UTF-8. None of them may be changed or dropped on the way out.
    const Names names = {
        "a*b", "a?b", "back\\slash", "with space", "new\nline", "\xff\xfe latin", "caf\xc3\xa9"};
    for (const std::string& name : names) {
        dir.WriteFile(name, name);
    }
    RealFileSystem fs;
    Names expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListAll(fs, dir.Path(), "*.*").names, expected);
    // A byte that is not valid UTF-8 also works inside a pattern. In the next check "CAF" finds
    // "caf" by ignoring case, while the two bytes of the last letter are the same on both sides.
    EXPECT_EQ(ListAll(fs, dir.Path(), "\xff*").names, Names{"\xff\xfe latin"});
    EXPECT_EQ(ListAll(fs, dir.Path(), "CAF\xc3\xa9").names, Names{"caf\xc3\xa9"});
}

TEST(RealListing, FolderPartIsNeverAPattern) {
    TempDir dir;
    // Both folders would fit "d*r" if the folder part were expanded, and then "other" could turn
    // up. Taken literally, "d*r" names one folder and "d?r" names none.
    dir.Build("d*r/inner\ndXr/other\n");
    RealFileSystem fs;
    EXPECT_EQ(ListAll(fs, dir / "d*r", "*").names, Names{"inner"});
    EXPECT_EQ(ListAll(fs, dir / "d?r", "*").firstCode, ERROR_PATH_NOT_FOUND);
}

TEST(RealListing, EntryRemovedAfterListingStartedIsPassedOver) {
    TempDir dir;
    for (int i = 0; i < 20; ++i) {
        dir.WriteFile("f" + std::to_string(i), "x");
    }
    RealFileSystem fs;
    FindData entry;
    std::unique_ptr<Listing> listing;
    ASSERT_EQ(fs.FindFirst(dir.Path(), "*", entry, listing), ERROR_SUCCESS);
    // Which file comes first is up to the file system, so the test keeps whichever one it was
    // given and removes the other nineteen.
    const std::string kept = entry.name;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "f" + std::to_string(i);
        if (name != kept) {
            ASSERT_EQ(::unlink((dir / name).c_str()), 0);
        }
    }
    // Whatever readdir had already buffered has vanished: no error, just the end.
    EXPECT_EQ(listing->Next(entry), ERROR_NO_MORE_FILES);
}

TEST(RealListing, EntriesWhoseDataCannotBeReadAreErrorsNotOmissions) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    TempDir dir;
    // "closed" cannot even be opened for listing. "nosearch" can be, but without the execute bit
    // the data of "entry" is out of reach. Both have to give ERROR_ACCESS_DENIED, because an empty
    // result would hide that something was there.
    dir.Build("closed/\nnosearch/entry=x\n");
    dir.Chmod("closed", 0);
    dir.Chmod("nosearch", 0400);  // names readable, their data not
    RealFileSystem fs;
    EXPECT_EQ(ListAll(fs, dir / "closed", "*").firstCode, ERROR_ACCESS_DENIED);
    EXPECT_EQ(ListAll(fs, dir / "nosearch", "*").firstCode, ERROR_ACCESS_DENIED);
}

TEST(RealLookup, IsExactAndNeverAPattern) {
    TempDir dir;
    dir.Build("a*b=star\n");
    RealFileSystem fs;
    FindData entry;
    // With only "a*b" in the folder, the first two names would find it or miss it depending on how
    // wildcards were read. "A*B" fails as well, since a lookup minds case where a listing does
    // not.
    EXPECT_EQ(fs.Lookup(dir / "aXb", entry), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs.Lookup(dir / "a?b", entry), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs.Lookup(dir / "A*B", entry), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(fs.Lookup(dir / "a*b", entry), ERROR_SUCCESS);
    EXPECT_EQ(entry.name, "a*b");
    EXPECT_EQ(entry.data.size, 4u);

    // With a second file present the same text gives two answers: as a listing pattern "a*b"
    // selects both names, as a lookup it meant one.
    dir.WriteFile("aXb", "other");
    EXPECT_EQ(ListAll(fs, dir.Path(), "a*b").names, (Names{"a*b", "aXb"}));
    // A backslash does not escape anything in a listing pattern. If it did, this would find "a*b".
    EXPECT_EQ(ListAll(fs, dir.Path(), "a\\*b").firstCode, ERROR_FILE_NOT_FOUND);
}

TEST(RealLookup, NotThereCodes) {
    TempDir dir;
    dir.Build("file=x\n");
    RealFileSystem fs;
    FindData entry;
    // A missing parent gives ERROR_FILE_NOT_FOUND here, unlike a listing of a missing folder. Only
    // a file used as a folder gives ERROR_PATH_NOT_FOUND. The name of 300 bytes is longer than the
    // 255 that Linux file systems commonly allow.
    EXPECT_EQ(fs.Lookup(dir / "missing", entry), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs.Lookup(dir / "missing/child", entry), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs.Lookup(dir / "file/child", entry), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(fs.Lookup(dir / std::string(300, 'n'), entry), ERROR_FILENAME_EXCED_RANGE);
}

// Everything a file read gives, to the end.
std::string ReadWhole(InputFile& file) {
    std::string bytes;
    char buffer[4096];
    std::size_t got = 0;
    // Success with zero bytes marks the end of the file. A failed read stops the loop too, and the
    // bytes read so far are returned.
    while (file.Read(buffer, sizeof buffer, got) == ERROR_SUCCESS && got > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

// A folder opened for lookups by name answers every name as a lookup of the joined path
// does (data, own name, hidden bit, codes), and opens it as an open of that path does (a
// link read as its text, a FIFO refused); through the real file system's descriptor and
// through the path lookups every other file system has, for an open folder, a linked
// one, one missing and a file in the folder's place.
TEST(RealLookup, LookupsInAnOpenFolderAreThoseOfTheJoinedPath) {
    TempDir dir;
    dir.Build("real/file=abc\nreal/.hidden=h\nreal/sub/inner=x\nreal/.dotsub/\nplain=p\n");
    dir.Symlink("real", "linked");
    dir.Symlink("nowhere", "real/dangling");
    dir.MakeFifo("real/fifo");
    dir.Chmod("real/sub", 0750);
    // "sub/." and ".dotsub/." name a folder through its own dot entry, "missing/child" and
    // "file/child" fail on the way, and the last name is too long.
    const std::vector<std::string> names{
        "file", ".hidden", "sub",           "sub/.",      ".dotsub/.",          "dangling",
        "fifo", "missing", "missing/child", "file/child", std::string(300, 'n')};
    RealFileSystem real;
    // "gone" is never made and "plain" is a file, yet opening either has to succeed: the failure
    // shows up in the lookups that follow.
    for (const char* folder : {"real", "linked", "gone", "plain"}) {
        for (const bool byDescriptor : {true, false}) {
            SCOPED_TRACE(std::string(folder) + (byDescriptor ? ", descriptor" : ", paths"));
            std::unique_ptr<LookupFolder> opened;
            // The qualified call skips the override in RealFileSystem and runs the base class
            // version, the one that works through paths.
            ASSERT_EQ(byDescriptor ? real.OpenLookupFolder(dir / folder, opened)
                                   : real.FileSystem::OpenLookupFolder(dir / folder, opened),
                      ERROR_SUCCESS);
            for (const std::string& name : names) {
                SCOPED_TRACE(name);
                FindData byPath;
                FindData byName;
                const std::string path = dir / folder + "/" + name;
                // No expected codes are written down: the lookup of the joined path sets the
                // standard, and the open folder has to agree with it.
                const ErrorCode pathCode = real.Lookup(path, byPath);
                EXPECT_EQ(opened->Lookup(name, byName), pathCode);
                if (pathCode == ERROR_SUCCESS) {
                    EXPECT_EQ(byName.name, byPath.name);
                    EXPECT_EQ(byName.data, byPath.data);
                }
                for (const bool fromDisk : {false, true}) {
                    std::unique_ptr<InputFile> namedFile;
                    std::unique_ptr<InputFile> pathFile;
                    const ErrorCode openCode = fromDisk
                                                   ? real.OpenForReadingFromDisk(path, pathFile)
                                                   : real.OpenForReading(path, pathFile);
                    // This has to be an ASSERT, because the code below dereferences both files
                    // once openCode is ERROR_SUCCESS.
                    ASSERT_EQ(opened->OpenForReading(name, fromDisk, namedFile), openCode);
                    if (openCode == ERROR_SUCCESS) {
                        EXPECT_EQ(ReadWhole(*namedFile), ReadWhole(*pathFile));
                        EXPECT_EQ(namedFile->ReadsFromDisk(), pathFile->ReadsFromDisk());
                    }
                }
            }
        }
    }
}

TEST(RealLookup, DotGivesTheFolderItself) {
    TempDir dir;
    dir.Build(".config/inner=x\n");
    // The unusual mode and the fixed times make the comparison below mean something, as default
    // values would not match them.
    dir.Chmod(".config", 0750);
    dir.SetTimes(".config", 1000000000, 1100000000, 500);
    RealFileSystem fs;
    FindData listed;
    std::unique_ptr<Listing> listing;
    ASSERT_EQ(fs.FindFirst(dir.Path(), ".config", listed, listing), ERROR_SUCCESS);
    FindData self;
    ASSERT_EQ(fs.Lookup(dir / ".config/.", self), ERROR_SUCCESS);
    // The name is the "." that was asked for, but the data has to equal what the parent's listing
    // gives for ".config", attributes included.
    EXPECT_EQ(self.name, ".");
    EXPECT_EQ(self.data, listed.data);
    EXPECT_TRUE(self.IsDirectory());
    EXPECT_EQ(self.data.size, 0u);
}

TEST(RealLookup, SymbolicLinkIsReportedFromItsOwnData) {
    TempDir dir;
    dir.Build("target/inside=contents\n");
    dir.Symlink("target", "link");
    dir.Symlink("nowhere", "dangling");
    RealFileSystem fs;
    FindData entry;
    ASSERT_EQ(fs.Lookup(dir / "link", entry), ERROR_SUCCESS);
    // The attributes hold the link flag and the link's own permission bits, 0777, shifted into
    // place. The directory flag is absent although the target is a folder.
    EXPECT_EQ(entry.data.attributes, FILE_ATTRIBUTE_REPARSE_POINT | (0777u << PERMISSION_SHIFT));
    EXPECT_EQ(entry.data.size, 6u);  // the length of "target"
    ASSERT_EQ(fs.Lookup(dir / "dangling", entry), ERROR_SUCCESS);
    // Seven is the length of "nowhere", so a link without a target can still be looked up.
    EXPECT_EQ(entry.data.size, 7u);

    // A listing of a link's folder does not walk into it either.
    const ListResult result = ListAll(fs, dir.Path(), "*");
    EXPECT_EQ(result.names, (Names{"dangling", "link", "target"}));

    // GetAttributes follows the link, in contrast to Lookup: it reports the target's directory
    // flag, and for the dangling link it fails.
    uint32_t followed = 0;
    ASSERT_EQ(fs.GetAttributes(dir / "link", followed), ERROR_SUCCESS);
    EXPECT_TRUE(followed & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(fs.GetAttributes(dir / "dangling", followed), ERROR_FILE_NOT_FOUND);
}

// The walk's pass over the subfolders: folders only, with their data, links to folders
// and every other kind passed over, and the same not-found codes as a listing.
TEST(RealListing, FolderListingGivesOnlyFoldersWithTheirData) {
    TempDir dir;
    dir.Build("file\n.hidden-file\nsub/\n.dot-sub/\nsub/inner/\n");
    dir.Symlink("sub", "link-to-sub");
    dir.MakeFifo("fifo");
    RealFileSystem fs;

    FindData entry;
    std::unique_ptr<Listing> listing;
    ASSERT_EQ(fs.FindFirstFolder(dir.Path(), entry, listing), ERROR_SUCCESS);
    Names names;
    do {
        EXPECT_TRUE(entry.IsDirectory()) << entry.name;
        // A write time other than zero shows that the entry carries the folder's data and not just
        // its name.
        EXPECT_NE(entry.data.writeTime, 0u) << entry.name;
        names.push_back(entry.name);
    } while (listing->Next(entry) == ERROR_SUCCESS);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{".dot-sub", "sub"}));

    // The pointer still holds the finished listing. It is cleared so that the null check below
    // speaks about the failed call alone.
    listing.reset();
    // "sub/inner" exists but has no subfolders, which is a different code from a folder that is
    // missing.
    EXPECT_EQ(fs.FindFirstFolder(dir / "sub/inner", entry, listing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(listing, nullptr);
    EXPECT_EQ(fs.FindFirstFolder(dir / "missing", entry, listing), ERROR_PATH_NOT_FOUND);
}

}  // namespace
}  // namespace qs
