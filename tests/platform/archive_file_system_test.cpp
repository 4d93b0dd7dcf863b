// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// An archive read as the folder it was made from, in every format family: what its members
// are, how they are listed and read, a file that is no archive, a cut archive, and the
// verdicts of the one read of the contents against the other side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/archive_file_system.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "support/archive_writer.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

constexpr int64_t kTime = 1'700'000'001;  // odd: a two-second step falls below it

std::string ReadAll(InputFile& file) {
    std::string all;
    char buffer[4096];
    std::size_t got = 0;
    while (file.Read(buffer, sizeof buffer, got) == ERROR_SUCCESS && got > 0) {
        all.append(buffer, got);
    }
    return all;
}

std::string Listed(ArchiveFileSystem& files, const std::string& folder) {
    FindData entry;
    std::unique_ptr<Listing> listing;
    std::string names;
    ErrorCode code = files.FindFirst(folder, "*", entry, listing);
    while (code == ERROR_SUCCESS) {
        names += entry.name + (entry.IsDirectory() ? "/ " : " ");
        code = listing->Next(entry);
    }
    return names;
}

std::string KindName(const ArchiveKind& kind) {
    return std::string(kind.format) + "+" + kind.filter;
}

TEST(ArchiveFileSystem, MembersReadAsTheFolderTheyCameFromInEveryFormat) {
    for (const ArchiveKind& kind : ArchiveKinds()) {
        SCOPED_TRACE(KindName(kind));
        TempDir dir;
        const std::string archive = dir / "backup.bin";  // known by contents, not by name
        const std::vector<Member> members = {
            FileMember("top.txt", "top", 0640, kTime),
            FileMember("a/b/c.txt", std::string(70000, 'c'), 0644, kTime),
            FolderMember("d/", 0700, kTime),
            LinkMember("d/link", 'l', "../top.txt", kTime),
        };
        ASSERT_TRUE(WriteArchive(archive, kind, members));
        RealFileSystem real;
        ArchiveFileSystem files(real);
        ErrorCode code = ERROR_SUCCESS;
        ASSERT_EQ(files.Open(archive, archive, code), ArchiveOpening::Opened);

        FindData entry;
        ASSERT_EQ(files.Lookup(archive, entry), ERROR_SUCCESS);
        EXPECT_TRUE(entry.IsDirectory());
        uint32_t attributes = 0;
        ASSERT_EQ(files.GetAttributes(archive + "/", attributes), ERROR_SUCCESS);
        EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

        EXPECT_EQ(Listed(files, archive), "top.txt a/ d/ ");
        EXPECT_EQ(Listed(files, archive + "/a"), "b/ ");  // folders the archive left implicit

        ASSERT_EQ(files.Lookup(archive + "/top.txt", entry), ERROR_SUCCESS);
        EXPECT_EQ(entry.name, "top.txt");
        EXPECT_EQ(entry.data.size, 3u);
        EXPECT_EQ(entry.data.attributes >> PERMISSION_SHIFT, 0640u);
        EXPECT_EQ(entry.data.writeTime, FileTimeFromUnixNanoseconds(kTime, 0));
        EXPECT_EQ(entry.data.creationTime, 0u);  // not recorded: never a difference

        ASSERT_EQ(files.Lookup(archive + "/d/.", entry), ERROR_SUCCESS);
        EXPECT_EQ(entry.name, ".");
        EXPECT_EQ(entry.data.attributes >> PERMISSION_SHIFT, 0700u);

        ASSERT_EQ(files.Lookup(archive + "/d/link", entry), ERROR_SUCCESS);
        EXPECT_TRUE(entry.IsLink());
        EXPECT_EQ(entry.data.size, std::string("../top.txt").size());
        ASSERT_EQ(files.GetAttributes(archive + "/d/link", attributes), ERROR_SUCCESS);
        EXPECT_EQ(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);  // followed, as a path check

        std::unique_ptr<InputFile> file;
        ASSERT_EQ(files.OpenForReading(archive + "/a/b/c.txt", file), ERROR_SUCCESS);
        EXPECT_EQ(ReadAll(*file), std::string(70000, 'c'));
        ASSERT_EQ(files.OpenForReading(archive + "/d/link", file), ERROR_SUCCESS);
        EXPECT_EQ(ReadAll(*file), "../top.txt");  // a link reads as its text, as on disk
        EXPECT_EQ(files.OpenForReading(archive + "/d", file), ERROR_ACCESS_DENIED);

        EXPECT_EQ(files.Lookup(archive + "/a/none", entry), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(files.Lookup(archive + "/none/x", entry), ERROR_PATH_NOT_FOUND);
        EXPECT_EQ(files.Lookup(archive + "/top.txt/x", entry), ERROR_PATH_NOT_FOUND);
        std::unique_ptr<OutputFile> output;
        EXPECT_EQ(files.OpenForWriting(archive + "/new", WriteMode::CreateAlways, output),
                  ERROR_WRITE_PROTECT);
        // Whole seconds need no pax header; 7z keeps 100 ns, a zip two-second steps.
        const std::string format = kind.format;
        EXPECT_EQ(files.TimeTicks(),
                  format == "7zip" ? 1u : (format == "zip" ? 20'000'000u : 10'000'000u));
    }
}

TEST(ArchiveFileSystem, OnlyAFileHoldingAnArchiveOpens) {
    TempDir dir;
    dir.WriteFile("plain.txt", "just some text, no archive\n");
    dir.WriteFile("word.txt", "hello\n");  // a manifest reader would take this for one
    dir.WriteFile("empty", "");
    ASSERT_TRUE(WriteArchive(dir / "a.txt", {"gnutar", "gzip", false}, {FileMember("f", "")}));
    RealFileSystem real;
    ArchiveFileSystem files(real);
    ErrorCode code = ERROR_SUCCESS;
    EXPECT_EQ(files.Open(dir / "plain.txt", dir / "plain.txt", code), ArchiveOpening::NotAnArchive);
    EXPECT_EQ(files.Open(dir / "word.txt", dir / "word.txt", code), ArchiveOpening::NotAnArchive);
    EXPECT_EQ(files.Open(dir / "empty", dir / "empty", code), ArchiveOpening::NotAnArchive);
    EXPECT_EQ(files.Open(dir / "none", dir / "none", code), ArchiveOpening::Failed);
    EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(files.Open(dir / "a.txt", dir / "a.txt", code), ArchiveOpening::Opened);
    FindData entry;
    EXPECT_EQ(files.Lookup(dir / "plain.txt", entry), ERROR_SUCCESS);
    EXPECT_FALSE(entry.IsDirectory());  // still the plain file it is
}

// A member whose name cleans to nothing ("." written as a file) cannot take the
// place of the top folder; one that climbs out ("../x") is in no folder of the archive.
TEST(ArchiveFileSystem, NoMemberTakesThePlaceOfTheTopOrLiesOutsideIt) {
    TempDir dir;
    const std::string archive = dir / "odd.tar";
    ASSERT_TRUE(WriteArchive(
        archive, {"gnutar", "none", false},
        {FileMember(".", "not a folder"), FileMember("../up", "out"), FileMember("a", "a")}));
    RealFileSystem real;
    ArchiveFileSystem files(real);
    ErrorCode code = ERROR_SUCCESS;
    ASSERT_EQ(files.Open(archive, archive, code), ArchiveOpening::Opened);
    FindData entry;
    ASSERT_EQ(files.Lookup(archive, entry), ERROR_SUCCESS);
    EXPECT_TRUE(entry.IsDirectory());
    EXPECT_EQ(Listed(files, archive), "a ");
}

// What lay behind the point where the archive cannot be read further is unknown: a member
// there is a failure, never "not found", and every listing ends with the failure.
TEST(ArchiveFileSystem, ACutArchiveIsAFailureNotAnAbsence) {
    for (const ArchiveKind& kind :
         {ArchiveKind{"pax", "gzip", true}, ArchiveKind{"gnutar", "none", false},
          ArchiveKind{"pax", "zstd", true}}) {
        SCOPED_TRACE(KindName(kind));
        TempDir dir;
        // Bytes that do not compress, so that the cut falls far behind the first header.
        std::mt19937 random(7);
        std::vector<Member> members;
        for (int i = 0; i < 400; ++i) {
            std::string noise(4000, '\0');
            for (char& byte : noise) {
                byte = static_cast<char>(random());
            }
            members.push_back(FileMember("f" + std::to_string(i), noise));
        }
        const std::string archive = dir / "cut.tar";
        ASSERT_TRUE(WriteArchive(archive, kind, members));
        ASSERT_EQ(::truncate(archive.c_str(), std::filesystem::file_size(archive) / 2), 0);
        RealFileSystem real;
        ArchiveFileSystem files(real);
        ErrorCode code = ERROR_SUCCESS;
        ASSERT_EQ(files.Open(archive, archive, code), ArchiveOpening::Opened);
        FindData entry;
        EXPECT_EQ(files.Lookup(archive + "/f0", entry), ERROR_SUCCESS);
        EXPECT_EQ(files.Lookup(archive + "/f399", entry), ERROR_FILE_CORRUPT);
        EXPECT_EQ(files.Lookup(archive + "/never/there", entry), ERROR_FILE_CORRUPT);
        std::unique_ptr<Listing> listing;
        code = files.FindFirst(archive, "*", entry, listing);
        while (code == ERROR_SUCCESS) {
            code = listing->Next(entry);
        }
        EXPECT_EQ(code, ERROR_FILE_CORRUPT);
    }
}

// A folder of an archive opened for lookups by name answers each name as a lookup of the
// joined path does, in a whole archive and in a cut one; a folder beside the archive is
// looked up by the file system beneath.
TEST(ArchiveFileSystem, LookupsByNameAreThoseOfTheJoinedPath) {
    TempDir dir;
    dir.WriteFile("beside/file", "on disk");
    const std::string whole = dir / "whole.tar";
    const std::vector<Member> members = {
        FileMember("top.txt", "top"),   FolderMember("d/", 0700, kTime),     FileMember("d/f", "f"),
        LinkMember("d/link", 'l', "f"), FileMember("a/b/c.txt", "implicit"),
    };
    ASSERT_TRUE(WriteArchive(whole, {"pax", "none", true}, members));
    std::vector<Member> many = members;
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        std::string noise(4000, '\0');
        for (char& byte : noise) {
            byte = static_cast<char>(random());
        }
        many.push_back(FileMember("d/n" + std::to_string(i), noise));
    }
    const std::string cut = dir / "cut.tar";
    ASSERT_TRUE(WriteArchive(cut, {"pax", "none", true}, many));
    ASSERT_EQ(::truncate(cut.c_str(), std::filesystem::file_size(cut) / 2), 0);
    RealFileSystem real;
    ArchiveFileSystem files(real);
    ErrorCode code = ERROR_SUCCESS;
    ASSERT_EQ(files.Open(whole, whole, code), ArchiveOpening::Opened);
    ASSERT_EQ(files.Open(cut, cut, code), ArchiveOpening::Opened);
    const std::vector<std::string> names = {
        "top.txt", "d",    "d/.", "f",  "link",      "none", "a",    "b",        "c.txt",
        "n0",      "n299", ".",   "..", "top.txt/x", "d/f",  "file", "whole.tar"};
    for (const std::string& folder :
         {whole, whole + "/", whole + "/d", whole + "/a/b", whole + "/top.txt", whole + "/none",
          cut, cut + "/d", dir / "beside", dir.Path()}) {
        std::unique_ptr<LookupFolder> lookups;
        ASSERT_EQ(files.OpenLookupFolder(folder, lookups), ERROR_SUCCESS) << folder;
        for (const std::string& name : names) {
            SCOPED_TRACE(folder + " " + name);
            FindData joined;
            FindData byName;
            const std::string path = folder.ends_with('/') ? folder + name : folder + "/" + name;
            const ErrorCode expected = files.Lookup(path, joined);
            ASSERT_EQ(lookups->Lookup(name, byName), expected);
            if (expected == ERROR_SUCCESS) {
                EXPECT_EQ(byName.name, joined.name);
                EXPECT_EQ(byName.data, joined.data);
            }
        }
    }
    // Beside the archive, the real file system's open folder: found where it was opened.
    std::unique_ptr<LookupFolder> beside;
    ASSERT_EQ(files.OpenLookupFolder(dir / "beside", beside), ERROR_SUCCESS);
    ASSERT_EQ(std::rename((dir / "beside").c_str(), (dir / "moved").c_str()), 0);
    FindData entry;
    EXPECT_EQ(beside->Lookup("file", entry), ERROR_SUCCESS);
}

// The one read of the archive judges each member against the other side's file as a
// comparison of the two files would: where they first differ, which side ends first.
TEST(ArchiveFileSystem, TheContentsPassGivesThePlainComparisonsVerdicts) {
    struct Case {
        const char* what;
        std::string inArchive;
        std::string onDisk;
        KnownContents::Kind kind;  // with the archive as the target
        uint64_t offset;
    };
    const std::string big(300000, 'b');
    const std::vector<Case> cases = {
        {"equal", "same", "same", KnownContents::Kind::Equal, 0},
        {"equal, both empty", "", "", KnownContents::Kind::Equal, 0},
        {"equal, past a piece", big, big, KnownContents::Kind::Equal, 0},
        {"a byte differs", "abcd", "abXd", KnownContents::Kind::Differs, 2},
        {"a byte differs past a piece", big + "x", big + "y", KnownContents::Kind::Differs, 300000},
        {"the archive's member ends early", "abc", "abcd", KnownContents::Kind::TargetEndsEarly, 3},
        {"the archive's member runs on", big + "z", big, KnownContents::Kind::TargetRunsOn, 300000},
    };
    for (const bool archiveIsSource : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (archiveIsSource ? ", archive as source" : ""));
            TempDir dir;
            dir.WriteFile("other/f", c.onDisk);
            const std::string archive = dir / "a.tar.zst";
            ASSERT_TRUE(WriteArchive(archive, {"pax", "zstd", true},
                                     {FileMember("x", "first"), FileMember("f", c.inArchive)}));
            RealFileSystem real;
            ArchiveFileSystem files(real);
            ErrorCode code = ERROR_SUCCESS;
            const ArchiveFileSystem::Pairing pairing{dir / "other", archiveIsSource,
                                                     [] { return true; }};
            ASSERT_EQ(files.Open(archive, archive, code, &pairing), ArchiveOpening::Opened);
            KnownContents known;
            const std::string member = archive + "/f";
            const std::string other = dir / "other/f";
            ASSERT_TRUE(archiveIsSource ? files.ContentsKnown(member, other, known)
                                        : files.ContentsKnown(other, member, known));
            KnownContents::Kind expected = c.kind;
            if (archiveIsSource && c.kind == KnownContents::Kind::TargetEndsEarly) {
                expected = KnownContents::Kind::TargetRunsOn;
            } else if (archiveIsSource && c.kind == KnownContents::Kind::TargetRunsOn) {
                expected = KnownContents::Kind::TargetEndsEarly;
            }
            EXPECT_EQ(known.kind, expected);
            EXPECT_EQ(known.offset, c.offset);
            // Asked once: a second question (a Retry) reads the files.
            EXPECT_FALSE(files.ContentsKnown(other, member, known));
            // A pair the pass did not compare is read as any other.
            EXPECT_FALSE(files.ContentsKnown(dir / "elsewhere/f", member, known));
        }
    }
}

// Two archives: the later one's read takes the earlier one's members from one reader that
// only goes forward, so the earlier archive is read again once at most, in the same order
// or in any other; a member out of that order is judged by its digest (equal, or left to
// the walk, which reads both), never by a read from the top for each.
TEST(ArchivePairThread, TheSecondOfTwoArchivesReadsTheFirstOnceInAnyOrder) {
    std::vector<Member> sourceMembers;
    for (int i = 0; i < 40; ++i) {
        sourceMembers.push_back(
            FileMember("f" + std::to_string(i), std::string(700 + i, 'a' + i % 26)));
    }
    std::vector<Member> targetMembers = sourceMembers;
    targetMembers[10].contents[5] = '!';
    targetMembers[20].contents += "more";
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "the target in the other order" : "both in the same order");
        TempDir dir;
        const std::string source = dir / "s.tar.zst";
        const std::string target = dir / "t.zip";
        std::vector<Member> written = targetMembers;
        if (reversed) {
            std::reverse(written.begin(), written.end());
        }
        ASSERT_TRUE(WriteArchive(source, {"pax", "zstd", true}, sourceMembers));
        ASSERT_TRUE(WriteArchive(target, {"zip", "none", false}, written));
        RealFileSystem real;
        ArchiveFileSystem files(real);
        ErrorCode code = ERROR_SUCCESS;
        ArchiveFileSystem::Pairing first{target, true, [] { return true; }};
        first.digestsOnly = true;
        ASSERT_EQ(files.Open(source, source, code, &first), ArchiveOpening::Opened);
        const ArchiveFileSystem::Pairing second{source, false, [] { return true; }};
        ASSERT_EQ(files.Open(target, target, code, &second), ArchiveOpening::Opened);
        EXPECT_LE(files.ReadsFromTheTop(source), 1u);
        for (int i = 0; i < 40; ++i) {
            SCOPED_TRACE(i);
            const std::string name = "/f" + std::to_string(i);
            KnownContents known;
            const bool judged = files.ContentsKnown(source + name, target + name, known);
            if (i != 10 && i != 20) {
                ASSERT_TRUE(judged);
                EXPECT_EQ(known.kind, KnownContents::Kind::Equal);
            } else if (!reversed) {
                ASSERT_TRUE(judged);
                EXPECT_EQ(known.kind, i == 10 ? KnownContents::Kind::Differs
                                              : KnownContents::Kind::TargetRunsOn);
                EXPECT_EQ(known.offset, i == 10 ? 5u : 720u);
            } else {
                // Out of order and not equal: the walk reads the two members.
                EXPECT_FALSE(judged);
                std::unique_ptr<InputFile> file;
                ASSERT_EQ(files.OpenForReading(source + name, file), ERROR_SUCCESS);
                EXPECT_EQ(ReadAll(*file), sourceMembers[i].contents);
                ASSERT_EQ(files.OpenForReading(target + name, file), ERROR_SUCCESS);
                EXPECT_EQ(ReadAll(*file), targetMembers[i].contents);
            }
        }
    }
}

// Members of many folders, in the order an archive of a tree holds them (a folder's files
// with its subfolders' between them), each get the verdict of their own file, whichever
// comparing thread took them and however far from their folder's other members they lie.
TEST(ArchiveFileSystem, EveryMemberIsJudgedAgainstItsOwnFile) {
    TempDir dir;
    std::vector<Member> members;
    std::vector<std::string> paths;
    std::vector<KnownContents::Kind> kinds;
    std::string folder;
    for (int depth = 0; depth < 12; ++depth) {
        folder += (folder.empty() ? "" : "/") + std::string("sub") + std::to_string(depth);
        for (const std::string& at : {folder, folder.substr(0, folder.find('/'))}) {
            const int number = static_cast<int>(paths.size());
            const std::string path = at + "/f" + std::to_string(number);
            const std::string contents = "contents of " + path;
            std::string onDisk = contents;
            KnownContents::Kind kind = KnownContents::Kind::Equal;
            if (number % 3 == 1) {
                onDisk[static_cast<std::size_t>(number) % contents.size()] ^= 0x20;
                kind = KnownContents::Kind::Differs;
            } else if (number % 3 == 2) {
                onDisk += "more";
                kind = KnownContents::Kind::TargetEndsEarly;
            }
            members.push_back(FileMember(path, contents));
            dir.WriteFile("other/" + path, onDisk);
            paths.push_back(path);
            kinds.push_back(kind);
        }
    }
    const std::string archive = dir / "tree.tar.gz";
    ASSERT_TRUE(WriteArchive(archive, {"gnutar", "gzip", false}, members));
    RealFileSystem real;
    ArchiveFileSystem files(real);
    ErrorCode code = ERROR_SUCCESS;
    const ArchiveFileSystem::Pairing pairing{dir / "other", false, [] { return true; }};
    ASSERT_EQ(files.Open(archive, archive, code, &pairing), ArchiveOpening::Opened);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        KnownContents known;
        ASSERT_TRUE(
            files.ContentsKnown(dir / ("other/" + paths[i]), archive + "/" + paths[i], known));
        EXPECT_EQ(known.kind, kinds[i]);
    }
}

}  // namespace
}  // namespace qs::test
