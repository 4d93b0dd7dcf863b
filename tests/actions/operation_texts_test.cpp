// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the batch file operation tells the user, from real batches over real files: the
// replace question's counts (a merged folder's replaced files, newer and read-only ones
// among them), the share of work done while one large folder is copied or deleted, the
// line after a cancel, and the reason a read-only destination gives.
#include "actions/operation_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/real_file_system.h"
#include "recording_ui.h"
#include "support/fault_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::RecordingUi;
using test::TempDir;

// Records the share of work at each progress report.
class ShareUi final : public FileOperationUi {
  public:
    // Filled together with itemsDone in ShowProgress, so the same index in both vectors belongs to
    // the same report.
    std::vector<int> shares;
    std::vector<std::size_t> itemsDone;
    // Each question is answered yes and Cancelled stays false, so this listener never ends a batch
    // early. The test can therefore expect a full run and a last share of 1000.
    [[nodiscard]] bool ConfirmReplace(FileOperation, const std::vector<ReplaceItem>&) override {
        return true;
    }
    [[nodiscard]] bool ConfirmCreateFolders(const std::vector<std::string>&) override {
        return true;
    }
    [[nodiscard]] bool ConfirmDelete(const std::vector<DeleteItem>&) override { return true; }
    void ShowProgress(const OperationProgress& progress) override {
        // The share is in thousandths, so 1000 stands for all the work done.
        shares.push_back(ProgressPerMille(progress));
        itemsDone.push_back(progress.itemsDone);
    }
    [[nodiscard]] bool Cancelled() override { return false; }
    void ReportError(const OperationError&) override {}
};

// Member order matters here: faults is built on real, so real has to be declared before it. Since
// members are destroyed in reverse order, tree outlives all the others.
struct Fixture {
    TempDir tree;
    RealFileSystem real;
    FaultFileSystem faults{real};
    RecordingUi ui;
    ActionRoots roots;
    Fixture() {
        // A name ending in a slash makes a folder, and name=text makes a file with that content.
        // Both folders exist before roots is set to their paths.
        tree.Build("S/\nT/\n");
        roots = ActionRoots{tree / "S/", tree / "T/"};
    }
    std::string S(const std::string& relative) const { return tree / ("S/" + relative); }
    std::string T(const std::string& relative) const { return tree / ("T/" + relative); }
    // The entries of from and to pair up by index. The work goes through faults rather than real,
    // so failures and hooks a test sets there reach the copy.
    bool Copy(const std::vector<std::string>& from, const std::vector<std::string>& to,
              FileOperationUi& with) {
        return ShellCopyOrMove(faults, roots, FileOperation::Copy, from, to, with);
    }
};

TEST(OperationTexts, AMergedFolderCountsTheFilesItReplacesWithTheNewerAndReadOnlyOnes) {
    Fixture f;
    // The name clash is a folder in S/D but a file in T/D, whose content is the word "file". The
    // name own exists only in T/D, and new only in S/D.
    f.tree.Build(
        "S/D/same=s\nS/D/newer=s\nS/D/locked=s\nS/D/sub/deep=s\nS/D/new=s\nS/D/clash/\n"
        "T/D/same=t\nT/D/newer=t\nT/D/locked=t\nT/D/sub/deep=t\nT/D/clash=file\nT/D/own=t\n");
    // Both sides get the same time, because T/D is written after S/D and its files could otherwise
    // count as newer by accident. Equal times are not newer, so just the one file changed below
    // adds to newerFiles.
    for (const char* name : {"same", "newer", "locked", "sub/deep"}) {
        f.tree.SetTimes(std::string("S/D/") + name, 1'500'000'000, 1'500'000'000);
        f.tree.SetTimes(std::string("T/D/") + name, 1'500'000'000, 1'500'000'000);
    }
    f.tree.SetTimes("T/D/newer", 1'600'000'000, 1'600'000'000);
    f.tree.Chmod("T/D/locked", 0444);
    // The answer is no, so Copy returns false. What the test needs is the item recorded when the
    // question was asked.
    f.ui.replace = false;
    EXPECT_FALSE(f.Copy({f.S("D")}, {f.T("D")}, f.ui));
    ASSERT_EQ(f.ui.replaceItems.size(), 1U);
    const ReplaceItem& item = f.ui.replaceItems.front();
    EXPECT_EQ(item.kind, EntryKind::Folder);
    // same, newer, locked and sub/deep; not new (nothing there), clash (a file for a
    // folder is no replacement) or own (the source has none).
    EXPECT_EQ(item.files, 4U);
    EXPECT_EQ(item.newerFiles, 1U);
    EXPECT_EQ(item.readOnlyFiles, 1U);
    // This flag is about the folder itself. The read-only file locked inside it shows up in
    // readOnlyFiles instead.
    EXPECT_FALSE(item.readOnly);
    // The text is made from the item the batch itself counted, so the counting and the wording are
    // checked together.
    const ReplaceQuestion question = MakeReplaceQuestion(FileOperation::Copy, {item});
    EXPECT_EQ(question.text, "The destination folder already exists:\r\n" + f.T("D") +
                                 "\r\nThe two folders are merged: 4 files in it will be "
                                 "replaced, 1 of them newer than the copied files, 1 "
                                 "read-only.\r\nMerge the copied folder into it?");
}

TEST(OperationTexts, TheReplaceQuestionNamesNewerAndReadOnlyDestinations) {
    // After the kind come two flags, read-only and then newer, followed by three counts: files
    // replaced, newer ones among them, read-only ones among them. The counts stay 0 for a plain
    // file, which the summary still counts as one file.
    const ReplaceItem plain{"/t/a", EntryKind::File, false, false, 0, 0, 0};
    const ReplaceItem newer{"/t/b", EntryKind::File, false, true, 0, 0, 0};
    const ReplaceItem locked{"/t/c", EntryKind::File, true, false, 0, 0, 0};
    // The folder is read-only itself but replaces no read-only file, so its text must say the
    // first and leave out the second.
    const ReplaceItem folder{"/t/d", EntryKind::Folder, true, false, 2, 1, 0};
    const ReplaceItem empty{"/t/e", EntryKind::Folder, false, false, 0, 0, 0};
    struct Case {
        const char* name;
        FileOperation operation;
        std::vector<ReplaceItem> items;
        std::string text;
        std::string details;
    };
    // In the case of several items, the three files count one each and the folder adds its 2,
    // which gives 5. Newer are /t/b and one file in the folder, which gives 2. Read-only is /t/c
    // alone, as the folder's own flag is not a file and appears only in the details. The byte 0xff
    // is not valid UTF-8 and is shown as a backslash escape in both strings.
    const Case cases[] = {
        {"a file",
         FileOperation::Copy,
         {plain},
         "The destination already exists:\r\n/t/a\r\nReplace it with the copied item?",
         "/t/a"},
        {"a newer file",
         FileOperation::Move,
         {newer},
         "The destination already exists:\r\n/t/b\r\nIt is newer than the moved item.\r\n"
         "Replace it with the moved item?",
         "/t/b (newer than the moved item)"},
        {"a read-only file",
         FileOperation::Copy,
         {locked},
         "The destination already exists:\r\n/t/c\r\nIt is read-only.\r\n"
         "Replace it with the copied item?",
         "/t/c (read-only)"},
        {"a read-only folder",
         FileOperation::Copy,
         {folder},
         "The destination folder already exists:\r\n/t/d\r\nThe two folders are merged: 2 "
         "files in it will be replaced, 1 of them newer than the copied files.\r\nThe folder "
         "is read-only.\r\nMerge the copied folder into it?",
         "/t/d (a folder, merged: 2 files replaced, 1 of them newer than the copied files, "
         "read-only)"},
        {"a folder whose files are all new",
         FileOperation::Copy,
         {empty},
         "The destination folder already exists:\r\n/t/e\r\nThe two folders are merged: no "
         "file in it is replaced.\r\nMerge the copied folder into it?",
         "/t/e (a folder, merged: 0 files replaced)"},
        {"several",
         FileOperation::Copy,
         {plain, newer, locked, folder},
         "4 destinations already exist.\r\n1 of them is a folder, which is merged with the "
         "copied one.\r\nIn all 5 files will be replaced, 2 of them newer than the copied "
         "files, 1 read-only.\r\nReplace them with the copied items?",
         "/t/a\r\n/t/b (newer than the copied item)\r\n/t/c (read-only)\r\n/t/d (a folder, "
         "merged: 2 files replaced, 1 of them newer than the copied files, read-only)"},
        {"several files, none newer",
         FileOperation::Move,
         {plain, plain},
         "2 destinations already exist.\r\nIn all 2 files will be replaced.\r\nReplace them "
         "with the moved items?",
         "/t/a\r\n/t/a"},
        {"a name that is not UTF-8",
         FileOperation::Copy,
         {{"/t/\xff", EntryKind::File, false, false, 0, 0, 0}},
         "The destination already exists:\r\n/t/\\xff\r\nReplace it with the copied item?",
         "/t/\\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplaceQuestion question = MakeReplaceQuestion(c.operation, c.items);
        EXPECT_EQ(question.text, c.text);
        EXPECT_EQ(question.details, c.details);
    }
}

// One item, a folder of several large files: the share rises while it is copied (by
// items alone it would stay at 0 until the end) and never goes back.
TEST(OperationTexts, TheShareOfWorkRisesWithinOneLargeFolder) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "delete" : "copy");
        // A new tree for each round, so that the delete does not meet the results of the copy.
        Fixture f;
        for (const char* name : {"a", "b", "c", "d"}) {
            // Four files of 2 MiB make 8 MiB of work inside a single item, enough for reports to
            // fall between start and end.
            f.tree.WriteFile(std::string("S/Big/") + name, std::string(2 * 1024 * 1024, 'x'));
        }
        ShareUi ui;
        ASSERT_TRUE(remove ? ShellDelete(f.faults, f.roots, {f.S("Big")}, ui)
                           : f.Copy({f.S("Big")}, {f.T("Big")}, ui));
        ASSERT_FALSE(ui.shares.empty());
        bool between = false;
        for (std::size_t i = 0; i < ui.shares.size(); ++i) {
            // With itemsDone still 0, a share strictly between 0 and 1000 can only come from work
            // inside the folder. One such report is enough.
            between = between || (ui.itemsDone[i] == 0 && ui.shares[i] > 0 && ui.shares[i] < 1000);
            if (i > 0) {
                // Equal neighbours are allowed, since a report need not move the share by a whole
                // thousandth.
                EXPECT_GE(ui.shares[i], ui.shares[i - 1]) << "at report " << i;
            }
        }
        EXPECT_TRUE(between);
        EXPECT_EQ(ui.shares.back(), 1000);
    }
}

TEST(OperationTexts, ACancelSaysWhatWasDoneAndWhatWasLeft) {
    Fixture f;
    f.tree.Build("S/a=1\nS/Sub/x=1\nS/Sub/y=1\nS/c=1\n");
    // The copy stops at the first step after a file in Sub went in.
    f.faults.OnCall([&](FsOp op, const std::string& path) {
        // The slash after Sub keeps the commits of T/a and T/c from matching. Whether x or y goes
        // in first makes no difference, as each holds one byte.
        if (op == FsOp::Commit && path.starts_with(f.T("Sub/"))) {
            f.ui.cancelAfterProgress = 1;
        }
    });
    EXPECT_FALSE(f.Copy({f.S("a"), f.S("Sub"), f.S("c")}, {f.T("a"), f.T("Sub"), f.T("c")}, f.ui));
    ASSERT_TRUE(f.ui.ended);
    EXPECT_TRUE(f.ui.endedCancelled);
    // The file a and one file of Sub are in, one byte each, hence 2 entries and 2 bytes. Only a is
    // a finished item; Sub was begun and c never reached, so 2 of 3 are left, and Sub alone is
    // named as partly done.
    EXPECT_EQ(CancelledText(ActionKind::Copy, f.ui.endProgress),
              "Copying was cancelled: 2 files and folders were copied (2 bytes); 2 of 3 items "
              "were left undone, " +
                  f.S("Sub") + " in part.");

    // A batch that ran to its end was not cancelled.
    Fixture whole;
    whole.tree.Build("S/a=1\n");
    EXPECT_TRUE(whole.Copy({whole.S("a")}, {whole.T("a")}, whole.ui));
    EXPECT_TRUE(whole.ui.ended);
    EXPECT_FALSE(whole.ui.endedCancelled);
}

TEST(OperationTexts, TheCancelLineForEachAction) {
    // No entries done selects the wording "nothing was moved", with no byte count, and all 4 items
    // are left.
    OperationProgress none;
    none.itemsTotal = 4;
    // A cancel can also arrive when the last item is already done. Then nothing is left undone,
    // and the singular wording is used for the one entry.
    OperationProgress one;
    one.itemsTotal = 1;
    one.itemsDone = 1;
    one.entriesDone = 1;
    one.bytesDone = 4096;
    OperationProgress deleted;
    deleted.itemsTotal = 3;
    deleted.itemsDone = 1;
    deleted.entriesDone = 1200;
    deleted.bytesDone = 0;
    // The line break in the name must come out as \x0a, or the path would split the message. The
    // items left are 3 - 1 = 2.
    deleted.stoppedInPart = "/t/x\n";
    EXPECT_EQ(CancelledText(ActionKind::Move, none),
              "Moving was cancelled: nothing was moved; 4 of 4 items were left undone.");
    EXPECT_EQ(CancelledText(ActionKind::Copy, one),
              "Copying was cancelled: 1 file or folder was copied (4,096 bytes); no item was "
              "left undone.");
    EXPECT_EQ(CancelledText(ActionKind::Delete, deleted),
              "Deleting was cancelled: 1,200 files and folders were deleted; 2 of 3 items were "
              "left undone, /t/x\\x0a in part.");
}

TEST(OperationTexts, AReadOnlyDestinationIsNamedAsSuch) {
    struct Case {
        const char* name;
        ErrorCode code;
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only folder", ERROR_ACCESS_DENIED, "The destination folder is read-only."},
        {"a file system mounted read-only", ERROR_WRITE_PROTECT,
         "The destination is on a file system mounted read-only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.tree.Build("S/R/x=1\nT/R/\n");
        // The folder has this mode in both cases, so the error code alone decides between the two
        // reasons: a write-protect error names the file system even though the folder is read-only
        // too.
        f.tree.Chmod("T/R", 0555);
        // The system refuses the write (a test run as root would not be refused).
        f.faults.FailCall(FsOp::OpenForWriting, f.T("R/x"), 0, c.code);
        EXPECT_FALSE(f.Copy({f.S("R/x")}, {f.T("R/x")}, f.ui));
        // The mode is restored before the ASSERT below, which would leave the test on failure.
        f.tree.Chmod("T/R", 0755);
        ASSERT_EQ(f.ui.errors.size(), 1U);
        EXPECT_EQ(f.ui.errors.front().path, f.T("R/x"));
        EXPECT_EQ(f.ui.errors.front().reason, c.reason);
    }
    // Deleting from a read-only folder says so too.
    {
        Fixture f;
        f.tree.Build("T/R/x=1\n");
        f.tree.Chmod("T/R", 0555);
        // Removing a name needs write permission on the folder that holds it, not on the file, so
        // the reason speaks of the folder.
        f.faults.FailCall(FsOp::RemoveEntry, f.T("R/x"), 0, ERROR_ACCESS_DENIED);
        EXPECT_FALSE(ShellDelete(f.faults, f.roots, {f.T("R/x")}, f.ui));
        // Without write permission on R, an ordinary user could not remove x from it afterwards.
        f.tree.Chmod("T/R", 0755);
        ASSERT_EQ(f.ui.errors.size(), 1U);
        EXPECT_EQ(f.ui.errors.front().reason, "The folder that holds it is read-only.");
    }
    // A read-only file about to be replaced is named so in the question.
    Fixture f;
    f.tree.Build("S/f=new\nT/f=old\n");
    f.tree.Chmod("T/f", 0444);
    f.ui.replace = false;
    EXPECT_FALSE(f.Copy({f.S("f")}, {f.T("f")}, f.ui));
    ASSERT_EQ(f.ui.replaceItems.size(), 1U);
    // For a single file the item's own flag is set, unlike the merged folder above, where the
    // read-only file was only counted.
    EXPECT_TRUE(f.ui.replaceItems.front().readOnly);
}

TEST(OperationTexts, ABatchRefusalGivesItsReason) {
    Fixture f;
    f.tree.Build("outside/\nS/a=1\n");
    // The folder outside lies beside S and T, so it belongs to neither root. The path T/link/a
    // starts with the root T as text, yet would lead out of it through the link.
    f.tree.Symlink(f.tree / "outside", "T/link");
    EXPECT_FALSE(f.Copy({f.S("a")}, {f.T("link/a")}, f.ui));
    // The path lies within the root S and passes no link, so the refusal can only be about source
    // and destination being the same.
    EXPECT_FALSE(f.Copy({f.S("a")}, {f.S("a")}, f.ui));
    // Both batches report to the same ui, one error each, in the order of the calls.
    ASSERT_EQ(f.ui.errors.size(), 2U);
    EXPECT_EQ(f.ui.errors[0].reason, "A folder on the way is a link.");
    EXPECT_EQ(f.ui.errors[1].reason, "The destination is the source itself.");
}

}  // namespace
}  // namespace qs
