// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The records of the file properties dialog over real files in temporary folders: what the
// message recorded against what the disk holds now, error and not-found messages, folders,
// 64-bit sizes, links, the permission and damage lines, and the copy and move path rule.
#include "actions/properties_record.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "engine/event_flags.h"
#include "platform/real_file_system.h"
#include "support/archive_writer.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

// Google Test builds a new fixture for each test, so every one starts with empty roots and two
// blank records. FillProperties fills "recorded" from the message and "current" from the disk;
// ReadCurrentProperties later renews only the second.
class PropertiesRecordTest : public ::testing::Test {
  protected:
    // Both roots get a final "/", the form most tests use; tests that need other roots set them
    // again before they call FillProperties.
    PropertiesRecordTest() {
        run.sourcePath = tree / "src/";
        run.targetPath = tree / "dst/";
        tree.MakeDir("src");
        tree.MakeDir("dst");
    }

    // The data a lookup gives now, as a message would have recorded it.
    EntryData DataOf(const std::string& path) {
        FindData found;
        // A failed lookup is reported with its path and the test goes on with default data, so a
        // mistake in the setup shows here and not only as a wrong size later.
        EXPECT_EQ(fs.Lookup(path, found), ERROR_SUCCESS) << path;
        return found.data;
    }

    // The folder is the first member, so it outlives the file system and the records that refer to
    // paths inside it.
    test::TempDir tree;
    RealFileSystem fs;
    ComparisonStats run;
    FileProperties recorded;
    FileProperties current;
};

TEST_F(PropertiesRecordTest, DifferenceShowsRecordedAndCurrentDataOfBothSides) {
    tree.WriteFile("src/a.txt", "12345");
    tree.WriteFile("dst/a.txt", "123");
    MessageRecord record;
    record.path = tree / "dst/a.txt";
    record.message = " File Sizes Different";
    record.eventFlags = EF_SIZE;
    record.sequenceKey = 1;
    record.source = DataOf(tree / "src/a.txt");
    record.target = DataOf(tree / "dst/a.txt");
    // The disk holds 3 bytes while the message says 3,000,000, so a mix-up of the two records
    // would show in the sizes below.
    record.target.size = 3000000;  // what the target held when the run looked

    // The kind is asserted, not just expected: for any other kind the fields checked below would
    // not describe an entry.
    ASSERT_EQ(FillProperties(record, run, fs, recorded, current), PropertiesKind::Entry);
    // The message carries only the target's path. The source's is worked out by taking the target
    // root off dst/a.txt and putting the rest, a.txt, under the source root.
    EXPECT_EQ(recorded.source.path, tree / "src/a.txt");
    EXPECT_EQ(recorded.target.path, tree / "dst/a.txt");
    EXPECT_EQ(recorded.message, " File Sizes Different");
    EXPECT_EQ(recorded.source.size, "5 bytes");
    EXPECT_EQ(recorded.target.size, "3,000,000 bytes");
    EXPECT_TRUE(recorded.source.present);
    EXPECT_TRUE(recorded.target.present);
    EXPECT_FALSE(recorded.source.modified.empty());
    EXPECT_EQ(current.source.path, recorded.source.path);
    EXPECT_EQ(current.target.size, "3 bytes");
    EXPECT_TRUE(current.target.present);
    EXPECT_EQ(current.message, recorded.message);
    EXPECT_TRUE(recorded.errorText.empty());
}

// A member of an archive the run read as its target is looked at in the archive again:
// the current record shows the data the archive records, not a missing entry.
TEST_F(PropertiesRecordTest, AMemberOfAnArchiveShowsWhatTheArchiveRecords) {
    tree.WriteFile("src/sub/a.txt", "12345");
    // The archive has one member of three bytes. Nothing is unpacked under dst/, so its data can
    // come from the archive alone.
    ASSERT_TRUE(test::WriteArchive(tree / "dst.tar.gz", {"pax", "gzip", true},
                                   {test::FileMember("sub/a.txt", "123")}));
    // The target root is now the archive file itself, without a final "/". The flag tells
    // FillProperties that paths below it name members, which a plain lookup on the disk would not
    // find.
    run.targetPath = tree / "dst.tar.gz";
    run.targetIsArchive = 1;
    MessageRecord record;
    record.path = tree / "dst.tar.gz/sub/a.txt";
    record.message = " File Sizes Different";
    record.eventFlags = EF_SIZE;
    record.sequenceKey = 1;
    record.source = DataOf(tree / "src/sub/a.txt");
    record.target.size = 3;

    ASSERT_EQ(FillProperties(record, run, fs, recorded, current), PropertiesKind::Entry);
    EXPECT_EQ(current.source.path, tree / "src/sub/a.txt");
    EXPECT_EQ(current.source.size, "5 bytes");
    EXPECT_EQ(current.target.path, tree / "dst.tar.gz/sub/a.txt");
    EXPECT_TRUE(current.target.present);
    EXPECT_EQ(current.target.size, "3 bytes");
}

// The Source and Target as typed may end in "/" or not, one of them or both: the source of
// a message is the same file whichever, never a sibling whose name begins like the folder.
TEST_F(PropertiesRecordTest, TheSourceIsFoundWhetherTheRootsWereTypedWithAFinalSlashOrNot) {
    tree.WriteFile("src/photo.jpg", "the source");
    tree.WriteFile("dst/photo.jpg", "the target");
    // This is the name that joining "src" and "photo.jpg" without a separator gives. The file
    // exists, so such a slip would find a real entry of 30 bytes instead of failing.
    tree.WriteFile("srcphoto.jpg", "a sibling of the source folder");
    for (const auto& [source, target] : {std::pair{"src/", "dst"}, std::pair{"src", "dst/"},
                                         std::pair{"src", "dst"}, std::pair{"src/", "dst/"}}) {
        // The trace names the pair of roots in any failure message, since all four rounds run the
        // same checks.
        SCOPED_TRACE(std::string(source) + " against " + target);
        run.sourcePath = tree / source;
        run.targetPath = tree / target;
        MessageRecord record;
        record.path = tree / "dst/photo.jpg";
        record.message = " File Contents Different";
        record.eventFlags = EF_CONTENTS;
        record.source = DataOf(tree / "src/photo.jpg");
        record.target = DataOf(tree / "dst/photo.jpg");

        ASSERT_EQ(FillProperties(record, run, fs, recorded, current), PropertiesKind::Entry);
        EXPECT_EQ(recorded.source.path, tree / "src/photo.jpg");
        // "the source" is 10 bytes long, which tells it from the sibling. The target has 10 as
        // well, so the path above is what tells those two apart.
        EXPECT_EQ(current.source.size, "10 bytes");
        // Copying works out its paths from the same roots, so it has to cope with a missing final
        // "/" too.
        const auto copy = PropertiesCopyOrMove(recorded, run, true);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->from, tree / "src/photo.jpg");
        EXPECT_EQ(copy->to, tree / "dst/photo.jpg");
    }
}

TEST_F(PropertiesRecordTest, ErrorMessageGivesOnlyItsTextAndLeavesTheCurrentRecord) {
    // A marker that no lookup would give: if it is still there after each call, the error message
    // has not touched the current record.
    current.target.path = "kept";
    struct Case {
        uint32_t flags;
        const char* expected;
    };
    const std::string path = tree / "src/locked";
    // Only EF_SKIPPED adds the last sentence; either error flag alone gives the path, a blank line
    // and the message.
    for (const Case& c : {Case{EF_SYSTEM_ERROR, "\n\n System Error 5: Access is denied."},
                          Case{EF_SYSTEM_ERROR | EF_SKIPPED,
                               "\n\n System Error 5: Access is denied.\n\nThis file was skipped."},
                          Case{EF_FILE_ERROR, "\n\n System Error 5: Access is denied."}}) {
        MessageRecord record;
        record.path = path;
        // The final "\r\n" is dropped before anything is added, or the sentence about skipping
        // would stand too far down.
        record.message = " System Error 5: Access is denied.\r\n";
        record.eventFlags = c.flags;
        ASSERT_EQ(FillProperties(record, run, fs, recorded, current), PropertiesKind::ErrorMessage);
        EXPECT_EQ(recorded.errorText, path + c.expected) << c.flags;
        EXPECT_EQ(current.target.path, "kept");
    }
}

TEST_F(PropertiesRecordTest, NotFoundTargetIsMissingUntilItAppears) {
    tree.WriteFile("src/new.txt", "x");
    MessageRecord record;
    record.path = tree / "dst/new.txt";
    record.message = " Target File Not Found";
    record.eventFlags = EF_FILE_NOT_FOUND;
    record.source = DataOf(tree / "src/new.txt");

    FillProperties(record, run, fs, recorded, current);
    EXPECT_FALSE(recorded.target.present);
    // A missing side has empty texts and no attribute bits, so nothing of a default entry, such as
    // a size of 0, is shown as if it were real.
    EXPECT_TRUE(recorded.target.size.empty());
    EXPECT_TRUE(recorded.target.modified.empty());
    EXPECT_EQ(recorded.target.attributes, 0u);
    EXPECT_FALSE(current.target.present);
    EXPECT_TRUE(current.source.present);

    tree.WriteFile("dst/new.txt", "x");
    // This call gets no message: it works from the paths FillProperties left in "current", so that
    // call must come first.
    ReadCurrentProperties(fs, current);
    EXPECT_TRUE(current.target.present);
    // The unit is always written in the plural, even for a single byte.
    EXPECT_EQ(current.target.size, "1 bytes");
    EXPECT_FALSE(recorded.target.present);
}

TEST_F(PropertiesRecordTest, TargetOnlyEntryHasNoRecordedSource) {
    tree.WriteFile("dst/extra.txt", "x");
    MessageRecord record;
    record.path = tree / "dst/extra.txt";
    // The flag says that the source was missing, so the message carries target data only. The
    // source path has no file either, so both records show that side as absent.
    record.eventFlags = EF_SOURCE_FILE_NOT_FOUND;
    record.target = DataOf(tree / "dst/extra.txt");
    FillProperties(record, run, fs, recorded, current);
    EXPECT_FALSE(recorded.source.present);
    EXPECT_TRUE(recorded.source.modified.empty());
    EXPECT_TRUE(recorded.target.present);
    EXPECT_FALSE(current.source.present);
}

TEST_F(PropertiesRecordTest, FolderHasNoSizeAndItsDirectoryBit) {
    tree.MakeDir("src/docs");
    tree.MakeDir("dst/docs");
    MessageRecord record;
    // A folder's message path ends in "/" and its key is negative. The source path worked out from
    // it keeps the slash.
    record.path = tree / "dst/docs/";
    record.eventFlags = EF_MOD_TIME;
    record.sequenceKey = -1;
    record.source = DataOf(tree / "src/docs");
    record.target = DataOf(tree / "dst/docs");
    FillProperties(record, run, fs, recorded, current);
    EXPECT_TRUE(recorded.folder);
    EXPECT_EQ(recorded.source.path, tree / "src/docs/");
    // Both records and both sides are checked because they are filled in different ways: one from
    // the message's data, the other from a new lookup.
    for (const FileProperties* shown : {&recorded, &current}) {
        for (const SideProperties* side : {&shown->source, &shown->target}) {
            EXPECT_TRUE(side->present);
            EXPECT_TRUE(side->IsFolder());
            EXPECT_TRUE(side->size.empty());
        }
    }
}

TEST_F(PropertiesRecordTest, SizesBeyondFourGigabytesKeepEveryByte) {
    const std::string path = tree / "dst/big.img";
    tree.WriteFile("dst/big.img", "");
    std::filesystem::resize_file(path, 5000000000ull);  // sparse: no blocks are written
    tree.WriteFile("src/big.img", "");
    MessageRecord record;
    record.path = path;
    record.eventFlags = EF_SIZE;
    // This is 2 to the power of 32 plus 1, so a size cut to 32 bits would read "1 bytes". The
    // 5,000,000,000 below would read 705,032,704.
    record.source.size = 4294967297ull;
    record.target.size = 5000000000ull;
    FillProperties(record, run, fs, recorded, current);
    EXPECT_EQ(recorded.source.size, "4,294,967,297 bytes");
    EXPECT_EQ(recorded.target.size, "5,000,000,000 bytes");
    EXPECT_EQ(current.target.size, "5,000,000,000 bytes");
}

TEST_F(PropertiesRecordTest, LinkIsShownAsTheLinkNotWhatItLeadsTo) {
    tree.MakeDir("elsewhere");
    tree.WriteFile("elsewhere/big", std::string(1000, 'x'));
    tree.Symlink(tree / "elsewhere/big", "dst/link");
    // ReadCurrentProperties needs nothing but a path, so the link is read without any message. The
    // source path stays empty.
    current.target.path = tree / "dst/link";
    ReadCurrentProperties(fs, current);
    ASSERT_TRUE(current.target.present);
    EXPECT_NE(current.target.attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    // The file behind the link has 1,000 bytes, so this size would appear only if the lookup had
    // followed the link.
    EXPECT_NE(current.target.size, "1,000 bytes");
}

TEST_F(PropertiesRecordTest, UnrecordedCreationTimeReadsUnknown) {
    MessageRecord record;
    record.path = tree / "dst/gone";
    record.eventFlags = EF_MOD_TIME;
    // Only the time of the last change is set. The source still counts as recorded, so its missing
    // creation time has to be put into words.
    record.source.writeTime = 133000000000000000ull;
    FillProperties(record, run, fs, recorded, current);
    EXPECT_EQ(recorded.source.created, "Unknown");
    EXPECT_NE(recorded.source.modified, "Unknown");
    EXPECT_FALSE(current.source.present);
    // "Unknown" is for an entry that is there but has no such time; an entry that is absent shows
    // an empty text.
    EXPECT_TRUE(current.source.created.empty());
}

TEST(PermissionTextTest, ShowsTheModeAsLsDoes) {
    // The special bits take the place of an execute letter: small when execute is set as well,
    // capital when it is not. So 04755 gives "rws" for the owner, 02644 gives "r-S" for the group,
    // and 01776 ends in "T" where 01777 ends in "t".
    const struct {
        uint32_t mode;
        const char* text;
    } cases[] = {{0644, "rw-r--r--"},  {0755, "rwxr-xr-x"},  {0, "---------"},
                 {04755, "rwsr-xr-x"}, {02644, "rw-r-Sr--"}, {01777, "rwxrwxrwt"},
                 {01776, "rwxrwxrwT"}, {0400, "r--------"}};
    for (const auto& c : cases) {
        // The mode sits above the ordinary attribute bits. The read-only bit is set in every case
        // to show that those lower bits do not leak into the text.
        const uint32_t attributes = (c.mode << PERMISSION_SHIFT) | FILE_ATTRIBUTE_READONLY;
        EXPECT_EQ(PermissionText(attributes), c.text) << std::oct << c.mode;
    }
}

TEST(DamageTextTest, SaysWhereTheContentsFirstDiffer) {
    // The meaning of the number depends on the kind: an offset where contents differ, otherwise
    // the length of the side that ends first. With no damage there is no text at all.
    EXPECT_EQ(DamageText({DamageKind::None, 0}), "");
    EXPECT_EQ(DamageText({DamageKind::Differs, 16384}), "First difference at byte offset 16,384");
    EXPECT_EQ(DamageText({DamageKind::TargetEndsEarly, 5000000000ull}),
              "Target ends after 5,000,000,000 bytes; the source goes on");
    // A length of 0 is an empty source; the sentence still has to be written, with "0 bytes" in
    // it.
    EXPECT_EQ(DamageText({DamageKind::TargetRunsOn, 0}),
              "Target runs on after the source's 0 bytes");
}

TEST(PropertiesCopyOrMoveTest, BuildsThePathsOfEachKindOfComparison) {
    // The paths are given directly and nothing is looked up, so these cases need no files.
    struct Case {
        const char* name;
        int sourceIsFile;
        const char* sourceRoot;
        const char* targetRoot;
        const char* sourcePath;  // the recorded record's paths
        const char* targetPath;
        bool folder;
        bool fromSource;
        const char* from;
        const char* to;
    };
    // In a pair of files the copy keeps the name of the file it is made from: /a/report.txt goes
    // to /b/report.txt, not over /b/copy.txt. In a walk the entry keeps its path below the other
    // root. A folder loses its final "/", but a final backslash is part of a file's name and
    // stays.
    const Case cases[] = {
        {"file pair from the source", 1, "/a/report.txt", "/b/copy.txt", "/a/report.txt",
         "/b/copy.txt", false, true, "/a/report.txt", "/b/report.txt"},
        {"file pair from the target", 1, "/a/report.txt", "/b/copy.txt", "/a/report.txt",
         "/b/copy.txt", false, false, "/b/copy.txt", "/a/copy.txt"},
        {"file in a walk from the source", 0, "/a/", "/b/", "/a/x/f", "/b/x/f", false, true,
         "/a/x/f", "/b/x/f"},
        {"file in a walk from the target", 0, "/a/", "/b/", "/a/x/f", "/b/x/f", false, false,
         "/b/x/f", "/a/x/f"},
        {"folder from the source", 0, "/a/", "/b/", "/a/x/", "/b/x/", true, true, "/a/x", "/b/x"},
        {"folder from the target", 0, "/a/", "/b/", "/a/x/", "/b/x/", true, false, "/b/x", "/a/x"},
        {"file whose name ends in a backslash", 0, "/a/", "/b/", "/a/f\\", "/b/f\\", false, true,
         "/a/f\\", "/b/f\\"},
    };
    for (const Case& c : cases) {
        ComparisonStats run;
        // One value serves both sides, since the cases are either two files or two folders.
        run.sourceIsFile = run.targetIsFile = c.sourceIsFile;
        run.sourcePath = c.sourceRoot;
        run.targetPath = c.targetRoot;
        FileProperties recorded;
        recorded.source.path = c.sourcePath;
        recorded.target.path = c.targetPath;
        recorded.folder = c.folder;
        const std::optional<CopyOrMovePaths> paths =
            PropertiesCopyOrMove(recorded, run, c.fromSource);
        ASSERT_TRUE(paths.has_value()) << c.name;
        EXPECT_EQ(paths->from, c.from) << c.name;
        EXPECT_EQ(paths->to, c.to) << c.name;
    }
}

TEST(PropertiesCopyOrMoveTest, RefusesWithoutASourcePathAndDropsAFoldersSeparatorOnDelete) {
    ComparisonStats run;
    run.sourcePath = "/a/";
    run.targetPath = "/b/";
    FileProperties recorded;
    // The source path is empty, and without it neither direction can name both ends, so both are
    // refused.
    recorded.target.path = "/elsewhere/f";
    EXPECT_FALSE(PropertiesCopyOrMove(recorded, run, true).has_value());
    EXPECT_FALSE(PropertiesCopyOrMove(recorded, run, false).has_value());

    recorded.source.path = "/a/x/";
    recorded.target.path = "/b/x/";
    // The directory bit is set on the target alone and "folder" is left as it was, yet the
    // source's path has to lose its "/" as well.
    recorded.target.attributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_EQ(PropertiesDeletePath(recorded, true), "/a/x");
    EXPECT_EQ(PropertiesDeletePath(recorded, false), "/b/x");
    // With the bit cleared this is a file, whose path has to come back unchanged.
    recorded.target.attributes = 0;
    recorded.source.path = "/a/f";
    EXPECT_EQ(PropertiesDeletePath(recorded, true), "/a/f");
}

}  // namespace
}  // namespace qs
