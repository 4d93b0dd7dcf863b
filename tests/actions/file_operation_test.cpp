// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The batch copy, move and delete on real files in temporary folders; failures real files
// cannot produce (a full disk, a read error, a short write) come from the fault file system.
#include "actions/file_operation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "actions/tree_actions.h"
#include "file_test_support.h"
#include "platform/real_file_system.h"
#include "recording_ui.h"
#include "support/fault_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::Contents;
using test::Exists;
using test::LStat;
using test::Names;
using test::RecordingUi;
using test::TempDir;
using Names_ = std::vector<std::string>;

// Each test plants files below a source root S and a target root T, runs one batch through the
// Fixture and then looks at three things: the returned result, what the recording UI was asked or
// told, and what lies on disk. The batch reaches the disk through the fault file system, where a
// test can plant an error, count calls or hook in a change at a chosen moment. A result of true
// stands for a batch carried out in full; a declined, cancelled or failed item makes it false even
// if others went through. Moves between two file systems have a fixture of their own, which puts
// the source root elsewhere. Times are compared as whole nanoseconds.
int64_t Ns(const timespec& time) {
    return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

// A fresh pair of empty roots for each test or round. Copy, Move and Delete pass through `faults`
// even when no fault is planted.
struct Fixture {
    TempDir tree;
    RealFileSystem real;
    FaultFileSystem faults{real};
    // Stands in for the user: a test sets its answers before the call and afterwards reads which
    // questions and errors reached it.
    RecordingUi ui;
    ActionRoots roots;
    Fixture() {
        tree.Build("S/\nT/\n");
        // Both roots end in a slash, which CrossFileSystemMove keeps to when it replaces the
        // source root.
        roots = ActionRoots{tree / "S/", tree / "T/"};
    }
    // Takes a path without a leading slash: S("a/b") is the entry a/b below the source root.
    std::string S(const std::string& relative) const { return tree / ("S/" + relative); }
    std::string T(const std::string& relative) const { return tree / ("T/" + relative); }
    // The lists are paired by position, from[0] going to to[0] and so on, so they must be of equal
    // length.
    bool Copy(const std::vector<std::string>& from, const std::vector<std::string>& to) {
        return ShellCopyOrMove(faults, roots, FileOperation::Copy, from, to, ui);
    }
    bool Move(const std::vector<std::string>& from, const std::vector<std::string>& to) {
        return ShellCopyOrMove(faults, roots, FileOperation::Move, from, to, ui);
    }
    bool Delete(const std::vector<std::string>& from) {
        return ShellDelete(faults, roots, from, ui);
    }
};

// Names a user may well have: with spaces, beginning with '-' (never taken for an
// option), holding wildcard characters, and bytes that are not UTF-8.
const char* const kOddNames[] = {"plain.txt", "with  two spaces ", "-rf", "a*b?[c]",
                                 "caf\xe9-\xff\xfe.bin"};

TEST(FileOperation, ACopyHasTheSourcesBytesTimesAndModeAndLeavesNothingElse) {
    for (const char* name : kOddNames) {
        SCOPED_TRACE(name);
        Fixture f;
        f.tree.WriteFile(std::string("S/") + name, std::string("contents of ") + name);
        // A mode that a newly made file would not get under the usual umask, so a match shows that
        // it was carried over.
        f.tree.Chmod(std::string("S/") + name, 0641);
        f.tree.SetTimes(std::string("S/") + name, 1'600'000'000, 1'500'000'000, 123'456'789);

        ASSERT_TRUE(f.Copy({f.S(name)}, {f.T(name)}));

        EXPECT_TRUE(f.ui.errors.empty());
        // Looked at before reading: reading the copy here would set its access time.
        const struct stat source = LStat(f.S(name));
        const struct stat copy = LStat(f.T(name));
        EXPECT_EQ(Contents(f.T(name)), std::string("contents of ") + name);
        // The mask drops the file type and keeps the permission bits together with setuid, setgid
        // and sticky.
        EXPECT_EQ(copy.st_mode & 07777, 0641U);
        // To the nanosecond, so cutting the time to whole seconds would show whenever the source
        // has a fraction.
        EXPECT_EQ(Ns(copy.st_mtim), Ns(source.st_mtim));
        EXPECT_EQ(Ns(copy.st_atim), Ns(source.st_atim));
        // The copy must be the sole entry, which also rules out a leftover temporary file.
        EXPECT_EQ(Names(f.tree / "T"), Names_{name});
        EXPECT_TRUE(f.ui.replaceAsked.empty());
    }
}

// Times past 2262 do not fit in 64 bits of nanoseconds; a copy keeps them exactly all the
// same, and so does a copy of a time before 1970.
TEST(FileOperation, ACopyKeepsTimesOfAnyYear) {
    const struct {
        int64_t access;
        int64_t modified;
    } cases[] = {
        {10413792000, 10413878400},  // 2300
        {-1000000, -2000000},        // 1969
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modified);
        Fixture f;
        f.tree.WriteFile("S/f", "x");
        f.tree.SetTimes("S/f", c.access, c.modified, 250'000'000);
        const struct stat source = LStat(f.S("f"));
        if (source.st_mtim.tv_sec != c.modified) {
            GTEST_SKIP() << "this file system keeps no such time";
        }
        ASSERT_TRUE(f.Copy({f.S("f")}, {f.T("f")}));
        const struct stat copy = LStat(f.T("f"));
        EXPECT_EQ(copy.st_mtim.tv_sec, source.st_mtim.tv_sec);
        EXPECT_EQ(copy.st_mtim.tv_nsec, source.st_mtim.tv_nsec);
        EXPECT_EQ(copy.st_atim.tv_sec, source.st_atim.tv_sec);
        EXPECT_EQ(copy.st_atim.tv_nsec, source.st_atim.tv_nsec);
    }
}

// The target holds the odd name itself and a file called "-"; the move then adds the name with
// ".moved". Deleting the odd name must leave both neighbours, which a name read as an option or a
// pattern might not.
TEST(FileOperation, OddNamesAreMovedAndDeletedByTheirBytes) {
    for (const char* name : kOddNames) {
        SCOPED_TRACE(name);
        Fixture f;
        f.tree.WriteFile(std::string("S/") + name, "m");
        f.tree.WriteFile(std::string("T/") + name, "d");
        f.tree.WriteFile("T/-", "bystander");
        ASSERT_TRUE(f.Move({f.S(name)}, {f.T(std::string(name) + ".moved")}));
        EXPECT_EQ(Contents(f.T(std::string(name) + ".moved")), "m");
        EXPECT_FALSE(Exists(f.S(name)));
        ASSERT_TRUE(f.Delete({f.T(name)}));
        EXPECT_FALSE(Exists(f.T(name)));
        // Names are expected in byte order, and "-" sorts before every other name used here,
        // "-rf.moved" included.
        EXPECT_EQ(Names(f.tree / "T"), (Names_{"-", std::string(name) + ".moved"}));
    }
}

TEST(FileOperation, AFolderIsCopiedWithEverythingItHolds) {
    Fixture f;
    f.tree.Build("S/Sub/a=1\nS/Sub/.hidden=2\nS/Sub/deep/er/b=3\nS/Sub/empty/\n");
    // The link is relative: from Sub/deep it leads to Sub/a. Copied with the same text, it leads
    // to the copy's own a.
    f.tree.Symlink("../a", "S/Sub/deep/link");
    f.tree.Chmod("S/Sub/deep", 0750);
    // Folder times are set after the contents are planted, because each new entry would change
    // them again.
    f.tree.SetTimes("S/Sub/deep", 1'400'000'000, 1'300'000'000, 5);
    f.tree.SetTimes("S/Sub", 1'400'000'000, 1'300'000'000, 7);

    ASSERT_TRUE(f.Copy({f.S("Sub")}, {f.T("Sub")}));

    EXPECT_TRUE(f.ui.errors.empty());
    EXPECT_TRUE(f.ui.foldersAsked.empty());  // T itself is there
    EXPECT_EQ(Names(f.T("Sub")), (Names_{".hidden", "a", "deep", "empty"}));
    EXPECT_EQ(Contents(f.T("Sub/deep/er/b")), "3");
    // read_symlink gives the link's stored text without following it, so a copied file in its
    // place would not pass.
    EXPECT_EQ(std::filesystem::read_symlink(f.T("Sub/deep/link")), "../a");
    EXPECT_TRUE(S_ISDIR(LStat(f.T("Sub/empty")).st_mode));
    // Filling a folder changes its modification time, so the copy has to set that time after the
    // contents. Three nested levels show that it holds below the top as well.
    for (const char* folder : {"Sub", "Sub/deep", "Sub/deep/er"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(LStat(f.T(folder)).st_mode, LStat(f.S(folder)).st_mode);
        EXPECT_EQ(Ns(LStat(f.T(folder)).st_mtim), Ns(LStat(f.S(folder)).st_mtim));
    }
}

TEST(FileOperation, AMissingDestinationFolderIsCreatedOnlyWhenTheUserAgrees) {
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "declined");
        Fixture f;
        f.tree.Build("S/a/b/x=1\nS/y=2\n");
        f.ui.createFolders = agree;
        // Declining drops just the item that needs new folders: x is left out and the result is
        // false, yet y is copied.
        const bool ok = f.Copy({f.S("a/b/x"), f.S("y")}, {f.T("a/b/x"), f.T("y")});
        EXPECT_EQ(ok, agree);
        // One question lists both missing folders, the outer one first.
        EXPECT_EQ(f.ui.foldersAsked, (Names_{f.T("a"), f.T("a/b")}));
        EXPECT_EQ(Exists(f.T("a/b/x")), agree);
        EXPECT_EQ(Exists(f.T("a")), agree);
        EXPECT_EQ(Contents(f.T("y")), "2");  // needs no new folder
    }
}

TEST(FileOperation, ReplacingIsAskedOnceAndANoLeavesTheDestinationsAsTheyWere) {
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "declined");
        Fixture f;
        f.tree.Build("S/a=new a\nS/b=new b\nS/c=new c\nT/a=old a\nT/b=old b\n");
        f.ui.replace = agree;
        // The destinations of a and b exist, that of c does not. A No therefore keeps the first
        // two as they were and makes the result false, while c is copied in either round.
        const bool ok = f.Copy({f.S("a"), f.S("b"), f.S("c")}, {f.T("a"), f.T("b"), f.T("c")});
        EXPECT_EQ(ok, agree);
        EXPECT_EQ(f.ui.replaceAsked, (Names_{f.T("a"), f.T("b")}));
        EXPECT_EQ(Contents(f.T("a")), agree ? "new a" : "old a");
        EXPECT_EQ(Contents(f.T("b")), agree ? "new b" : "old b");
        EXPECT_EQ(Contents(f.T("c")), "new c");
        EXPECT_EQ(Names(f.tree / "T"), (Names_{"a", "b", "c"}));
        EXPECT_TRUE(f.ui.errors.empty());
    }
}

// A link standing where the copy goes is replaced, never written through.
TEST(FileOperation, ReplacingALinkReplacesTheLinkNotWhatItLeadsTo) {
    Fixture f;
    f.tree.Build("S/a=new\noutside=keep\n");
    // T/a leads to a file outside both roots, so writing through the link would change that file.
    f.tree.Symlink(f.tree / "outside", "T/a");
    ASSERT_TRUE(f.Copy({f.S("a")}, {f.T("a")}));
    EXPECT_EQ(Contents(f.tree / "outside"), "keep");
    // LStat looks at the entry itself, so this holds only if a regular file has taken the link's
    // place.
    EXPECT_TRUE(S_ISREG(LStat(f.T("a")).st_mode));
    EXPECT_EQ(Contents(f.T("a")), "new");
}

TEST(FileOperation, ACancelledCopyLeavesTheDestinationAsItWas) {
    Fixture f;
    // At 3 MiB the file still has 2 MiB to go when the second progress report cancels it, so the
    // cancel lands in the middle of a copy.
    f.tree.WriteFile("S/big", std::string(3 * 1024 * 1024, 'n'));
    f.tree.WriteFile("S/later", "l");
    f.tree.WriteFile("T/big", "old");
    // The first report comes as the file starts, the next after its first MiB.
    f.ui.cancelAfterProgress = 2;
    EXPECT_FALSE(f.Copy({f.S("big"), f.S("later")}, {f.T("big"), f.T("later")}));
    EXPECT_EQ(Contents(f.T("big")), "old");
    // Neither the second file nor a partial copy of the first may be here; the cancel ends the
    // whole batch.
    EXPECT_EQ(Names(f.tree / "T"), Names_{"big"});
    EXPECT_TRUE(f.ui.errors.empty());  // a cancel is no error
}

// A folder copy cut short keeps its source's bits while it is filled (so a kill leaves
// them) and gets its source's bits and times when the batch ends there; a folder that the
// cancel left empty is removed.
TEST(FileOperation, ACancelledFolderCopyLeavesTheFolderAsItsSourceOrNone) {
    for (const bool emptyAtTheCancel : {true, false}) {
        SCOPED_TRACE(emptyAtTheCancel ? "cancelled in its first file" : "cancelled after a file");
        Fixture f;
        f.tree.WriteFile("S/Sub/big", std::string(3 * 1024 * 1024, 'b'));
        if (!emptyAtTheCancel) {
            f.tree.Build("S/Sub/a=a\nS/Sub/more/c=c\n");
        }
        f.tree.Chmod("S/Sub", 0750);
        f.tree.SetTimes("S/Sub", 1'400'000'000, 1'300'000'000, 7);
        unsigned modeWhileFilled = 0;
        f.faults.OnCall([&](FsOp op, const std::string& path) {
            if (op == FsOp::Commit && path == f.T("Sub/a")) {
                modeWhileFilled = LStat(f.T("Sub")).st_mode & 07777;
                f.ui.cancelAfterProgress = 1;  // the next step stops
            }
        });
        // The folder's report, the file's, then one after its first MiB.
        if (emptyAtTheCancel) {
            f.ui.cancelAfterProgress = 3;
        }
        EXPECT_FALSE(f.Copy({f.S("Sub")}, {f.T("Sub")}));
        EXPECT_TRUE(f.ui.errors.empty());
        if (emptyAtTheCancel) {
            EXPECT_EQ(Names(f.tree / "T"), Names_{});
            continue;
        }
        EXPECT_EQ(modeWhileFilled, 0750U);
        EXPECT_EQ(Contents(f.T("Sub/a")), "a");
        EXPECT_EQ(LStat(f.T("Sub")).st_mode & 07777, 0750U);
        EXPECT_EQ(Ns(LStat(f.T("Sub")).st_mtim), Ns(LStat(f.S("Sub")).st_mtim));
        for (const std::string& name : Names(f.T("Sub"))) {
            EXPECT_TRUE(name == "a" || name == "big" || name == "more") << name;
        }
    }
}

// Each fault ends that one file with its error; the destination stays as it was and no
// partial or temporary file is left; the other files of the batch are copied.
TEST(FileOperation, AFailingFileEndsAloneAndLeavesNoPartialFile) {
    // The fault is a function because it needs the paths of a Fixture that is made anew for each
    // round. errorOnSource tells which side the error must name: the source when it cannot be
    // opened or read, the destination otherwise.
    struct Case {
        const char* name;
        std::function<void(Fixture&)> fault;
        bool errorOnSource;
        ErrorCode code;
    };
    const Case cases[] = {
        {"full disk after a few bytes (a short write)",
         [](Fixture& f) { f.faults.FillDiskAfter(f.T("f"), 1000); }, false, ERROR_DISK_FULL},
        {"full disk on the first byte", [](Fixture& f) { f.faults.FillDiskAfter(f.T("f"), 0); },
         false, ERROR_DISK_FULL},
        {"read error in the middle of the source",
         [](Fixture& f) { f.faults.FailCall(FsOp::Read, f.S("f"), 2, ERROR_IO_DEVICE); }, true,
         ERROR_IO_DEVICE},
        {"source cannot be opened",
         [](Fixture& f) {
             f.faults.FailCall(FsOp::OpenForReading, f.S("f"), 1, ERROR_ACCESS_DENIED);
         },
         true, ERROR_ACCESS_DENIED},
        {"destination cannot be written",
         [](Fixture& f) {
             f.faults.FailCall(FsOp::OpenForWriting, f.T("f"), 1, ERROR_ACCESS_DENIED);
         },
         false, ERROR_ACCESS_DENIED},
        {"the final sync and rename fail",
         [](Fixture& f) { f.faults.FailCall(FsOp::Commit, f.T("f"), 1, ERROR_IO_DEVICE); }, false,
         ERROR_IO_DEVICE},
        {"times and mode cannot be set",
         [](Fixture& f) {
             // A copy that cannot be given its times and mode counts as failed, and is not kept
             // with different ones.
             f.faults.FailCall(FsOp::SetTimesAndMode, f.T("f"), 1, ERROR_ACCESS_DENIED);
         },
         false, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        // Seven faults, each with and without a file already at the destination, make fourteen
        // rounds.
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", replacing" : ", new file"));
            Fixture f;
            // 700 KiB is far more than the 1000 bytes the first case lets through, so that disk
            // fills up in the middle of the file.
            f.tree.WriteFile("S/f", std::string(700 * 1024, 's'));
            f.tree.WriteFile("S/g", "g");
            if (existing) {
                f.tree.WriteFile("T/f", "old");
            }
            c.fault(f);
            // The result is false although g is copied, since it speaks for the batch as a whole.
            EXPECT_FALSE(f.Copy({f.S("f"), f.S("g")}, {f.T("f"), f.T("g")}));
            ASSERT_EQ(f.ui.errors.size(), 1U);
            EXPECT_EQ(f.ui.errors[0].path, c.errorOnSource ? f.S("f") : f.T("f"));
            EXPECT_EQ(f.ui.errors[0].code, c.code);
            EXPECT_EQ(f.ui.errors[0].action, "copy");
            // f may be in the target only if it was there before. Any further name would be a
            // leftover of the failed copy.
            EXPECT_EQ(Names(f.tree / "T"), (existing ? Names_{"f", "g"} : Names_{"g"}));
            if (existing) {
                EXPECT_EQ(Contents(f.T("f")), "old");
            }
            EXPECT_EQ(Contents(f.T("g")), "g");
        }
    }
}

// A file is copied inside the file system where it takes the copy. A refusal, at the
// first range or part-way, leaves the rest of that file to reading and writing, with no
// further try and the same copy; a failure part-way is the source's error, as a failed read
// is, and leaves no partial file.
TEST(FileOperation, ACopyInsideTheFileSystemFallsBackWhereRefused) {
    struct Case {
        const char* name;
        int nth;  // the range copy that fails (0: none does)
        ErrorCode code;
        int rangeCopies;  // how many are tried
    };
    const Case cases[] = {
        {"copied inside the file system throughout", 0, ERROR_SUCCESS, 3},
        {"refused at the first range", 1, ERROR_NOT_SUPPORTED, 1},
        {"refused part-way", 2, ERROR_NOT_SUPPORTED, 2},
        {"a read failure part-way", 2, ERROR_IO_DEVICE, 2},
    };
    std::string data(700 * 1024, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>((i * 31 + i / 4093) & 0xff);
    }
    for (const Case& c : cases) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", replacing" : ", new file"));
            Fixture f;
            f.tree.WriteFile("S/f", data);
            f.tree.Chmod("S/f", 0640);
            f.tree.SetTimes("S/f", 1'600'000'000, 1'500'000'000, 5);
            f.tree.WriteFile("S/g", "g");
            if (existing) {
                f.tree.WriteFile("T/f", "old");
            }
            if (c.nth > 0) {
                f.faults.FailCall(FsOp::CopyRange, f.T("f"), c.nth, c.code);
            }
            const bool fails = c.code != ERROR_SUCCESS && c.code != ERROR_NOT_SUPPORTED;

            EXPECT_EQ(f.Copy({f.S("f"), f.S("g")}, {f.T("f"), f.T("g")}), !fails);

            EXPECT_EQ(f.faults.Calls(FsOp::CopyRange, f.T("f")), c.rangeCopies);
            EXPECT_EQ(Contents(f.T("g")), "g");
            EXPECT_EQ(Names(f.tree / "T"), (fails && !existing ? Names_{"g"} : Names_{"f", "g"}));
            if (fails) {
                ASSERT_EQ(f.ui.errors.size(), 1U);
                EXPECT_EQ(f.ui.errors[0].path, f.S("f"));
                EXPECT_EQ(f.ui.errors[0].code, c.code);
                if (existing) {
                    EXPECT_EQ(Contents(f.T("f")), "old");
                }
                continue;
            }
            EXPECT_TRUE(f.ui.errors.empty());
            EXPECT_TRUE(Contents(f.T("f")) == data);
            const struct stat copy = LStat(f.T("f"));
            EXPECT_EQ(copy.st_mode & 07777, 0640U);
            EXPECT_EQ(Ns(copy.st_mtim), Ns(LStat(f.S("f")).st_mtim));
        }
    }
}

// Whether two files hold the same bytes, read in large blocks.
bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::vector<char> x(4 << 20);
    std::vector<char> y(4 << 20);
    while (first && second) {
        first.read(x.data(), static_cast<std::streamsize>(x.size()));
        second.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (first.gcount() != second.gcount() ||
            !std::equal(x.begin(), x.begin() + first.gcount(), y.begin())) {
            return false;
        }
    }
    return first.eof() && second.eof();
}

// A sparse file (a disk image, say) keeps its holes in the copy: the copy takes about the
// room its source takes, not its whole length, and holds the same bytes.
TEST(FileOperation, ASparseFileIsCopiedWithItsHoles) {
    constexpr off_t kSize = (off_t{2} << 30) + 12345;
    struct Piece {
        off_t at;
        const char* bytes;
    };
    const std::vector<std::vector<Piece>> layouts = {
        // data, a hole, data in the middle, a hole up to the end
        {{0, "head"}, {(off_t{1} << 30) + 7, "middle"}, {kSize - 70000, "tail"}},
        // a hole first, data at the very end
        {{(off_t{1} << 30) + 4096, "data"}, {kSize - 3, "end"}},
    };
    for (const std::vector<Piece>& layout : layouts) {
        SCOPED_TRACE(layout.front().bytes);
        Fixture f;
        const std::string source = f.S("image");
        { std::ofstream out(source, std::ios::binary); }
        ASSERT_EQ(::truncate(source.c_str(), kSize), 0);
        {
            std::fstream out(source, std::ios::binary | std::ios::in | std::ios::out);
            for (const Piece& piece : layout) {
                out.seekp(piece.at);
                out << piece.bytes;
            }
        }
        const blkcnt_t sourceBlocks = LStat(source).st_blocks;
        if (sourceBlocks * 512 > (off_t{64} << 20)) {
            GTEST_SKIP() << "the temporary folder's file system keeps no holes";
        }

        ASSERT_TRUE(f.Copy({source}, {f.T("image")}));

        const struct stat copy = LStat(f.T("image"));
        EXPECT_EQ(copy.st_size, kSize);
        EXPECT_LE(copy.st_blocks, sourceBlocks + 2048);  // within 1 MiB of the source's room
        EXPECT_TRUE(SameBytes(source, f.T("image")));
        EXPECT_TRUE(f.ui.errors.empty());
    }
}

TEST(FileOperation, ASourceThatChangesWhileItIsCopiedGivesNoCopy) {
    Fixture f;
    f.tree.WriteFile("S/f", std::string(600 * 1024, 's'));
    f.tree.WriteFile("T/f", "old");
    bool grown = false;
    // Rewrites the source at its first read, growing it from 600 to 900 KiB while the copy is
    // under way. The flag limits this to one time, as later reads come through the same hook.
    f.faults.OnCall([&](FsOp op, const std::string& path) {
        if (op == FsOp::Read && path == f.S("f") && !grown) {
            grown = true;
            f.tree.WriteFile("S/f", std::string(900 * 1024, 'x'));
        }
    });
    EXPECT_FALSE(f.Copy({f.S("f")}, {f.T("f")}));
    ASSERT_EQ(f.ui.errors.size(), 1U);
    EXPECT_EQ(f.ui.errors[0].path, f.S("f"));
    // No system call failed here, so the error is told by its reason text and not by a code.
    EXPECT_EQ(f.ui.errors[0].reason, "The file changed while it was being copied.");
    EXPECT_EQ(Contents(f.T("f")), "old");
    EXPECT_EQ(Names(f.tree / "T"), Names_{"f"});
}

TEST(FileOperation, AMoveOnOneFileSystemIsARename) {
    Fixture f;
    f.tree.Build("S/f=1\nS/Sub/x=2\nT/f=old\n");
    // Inode numbers are read before the move, since the source paths are gone afterwards. A rename
    // keeps them, while a copy would get new ones.
    const ino_t file = LStat(f.S("f")).st_ino;
    const ino_t folder = LStat(f.S("Sub")).st_ino;
    ASSERT_TRUE(f.Move({f.S("f"), f.S("Sub")}, {f.T("f"), f.T("Sub")}));
    EXPECT_EQ(LStat(f.T("f")).st_ino, file);
    EXPECT_EQ(LStat(f.T("Sub")).st_ino, folder);
    // A move asks before replacing just as a copy does; Sub has no counterpart and is not named.
    EXPECT_EQ(f.ui.replaceAsked, Names_{f.T("f")});
    EXPECT_EQ(Names(f.tree / "S"), Names_{});
    // The source was not even opened for reading, so no bytes were copied on the way.
    EXPECT_EQ(f.faults.Calls(FsOp::OpenForReading, f.S("f")), 0);
}

// Deleting asks once, naming every item (a folder with what it holds); No deletes nothing.
TEST(FileOperation, DeletingNamesWhatGoesAndIsPermanent) {
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "declined");
        Fixture f;
        f.tree.Build("T/f=1\nT/Sub/a=1\nT/Sub/b=2\nT/Sub/deep/c=3\noutside=keep\n");
        f.tree.Symlink(f.tree / "outside", "T/link");
        f.ui.deleteAnswer = agree;
        // The result follows the answer: a declined delete gives false without an error having
        // occurred.
        EXPECT_EQ(f.Delete({f.T("f"), f.T("Sub"), f.T("link")}), agree);
        ASSERT_EQ(f.ui.deleteAsked.size(), 3U);
        EXPECT_EQ(f.ui.deleteAsked[1].path, f.T("Sub"));
        EXPECT_EQ(f.ui.deleteAsked[1].kind, EntryKind::Folder);
        // Counts what the folder holds at any depth: a, b and deep/c are the three files. The one
        // folder is deep, as Sub itself is not counted.
        EXPECT_EQ(f.ui.deleteAsked[1].files, 3U);
        EXPECT_EQ(f.ui.deleteAsked[1].folders, 1U);
        EXPECT_EQ(f.ui.deleteAsked[2].kind, EntryKind::Link);
        // Byte order puts the capital S before the small letters.
        EXPECT_EQ(Names(f.tree / "T"), agree ? Names_{} : (Names_{"Sub", "f", "link"}));
        EXPECT_EQ(Contents(f.tree / "outside"), "keep");  // a link goes, not what it leads to
    }
}

// A list holds a missing folder and every entry below it: the folder takes them with it,
// and nothing is reported as failed or asked twice.
TEST(FileOperation, EntriesBelowAFolderOfTheBatchGoWithIt) {
    Fixture f;
    f.tree.Build("S/Sub/a=1\nS/Sub/deep/b=2\nT/Sub2/x=3\n");
    // Three of the four pairs lie below the first. Handled again on their own, they would meet the
    // copies that Sub had just brought along.
    EXPECT_TRUE(f.Copy({f.S("Sub"), f.S("Sub/a"), f.S("Sub/deep"), f.S("Sub/deep/b")},
                       {f.T("Sub"), f.T("Sub/a"), f.T("Sub/deep"), f.T("Sub/deep/b")}));
    EXPECT_TRUE(f.ui.errors.empty());
    EXPECT_TRUE(f.ui.foldersAsked.empty());
    EXPECT_EQ(Contents(f.T("Sub/deep/b")), "2");
    EXPECT_TRUE(f.Delete({f.T("Sub2"), f.T("Sub2/x")}));
    // Sub2/x is part of Sub2, so the question names one item and not two.
    EXPECT_EQ(f.ui.deleteAsked.size(), 1U);
    EXPECT_FALSE(Exists(f.T("Sub2")));
}

// The batch looks at every path again: a folder on the way that became a link, or a "..",
// is refused even when the path comes from a caller other than the list.
TEST(FileOperation, PathsThatWouldLeaveTheRootsAreRefusedAtTheBatch) {
    Fixture f;
    f.tree.Build("S/f=1\noutside/victim=keep\n");
    // Seen from the roots, both links look like ordinary subfolders, yet anything below them lies
    // outside.
    f.tree.Symlink(f.tree / "outside", "T/linked");
    f.tree.Symlink(f.tree / "outside", "S/slinked");
    // The victim exists behind the link, so a copy let through would overwrite it.
    EXPECT_FALSE(f.Copy({f.S("f")}, {f.T("linked/victim")}));
    EXPECT_FALSE(f.Move({f.S("slinked/victim")}, {f.T("victim")}));
    // Three ways out in one batch: through a link, by "..", and a path that does not begin with a
    // root at all.
    EXPECT_FALSE(f.Delete({f.T("linked/victim"), f.T("../outside/victim"), f.tree / "outside"}));
    EXPECT_EQ(Contents(f.tree / "outside/victim"), "keep");
    EXPECT_EQ(Names(f.tree / "outside"), Names_{"victim"});
    // The paths are refused before the question, so the user is not asked about something that
    // will not be done.
    EXPECT_TRUE(f.ui.deleteAsked.empty());
    for (const OperationError& error : f.ui.errors) {
        EXPECT_EQ(error.code, ERROR_ACCESS_DENIED) << error.path;
    }
    // One error for the copy, one for the move and three for the delete: each refused path is
    // reported separately.
    EXPECT_EQ(f.ui.errors.size(), 5U);
}

// Across file systems a move is a copy, then a delete of the source once the copy was
// found complete; a copy that fails keeps the source.
class CrossFileSystemMove : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a modifiable buffer.
        std::string pattern = "/dev/shm/qs-move-XXXXXX";
        if (::access("/dev/shm", W_OK) != 0 || ::mkdtemp(pattern.data()) == nullptr) {
            GTEST_SKIP() << "no writable /dev/shm for a second file system";
        }
        // Set only once the folder has been made. TearDown also runs after a skip, and an empty
        // name tells it that there is nothing to remove.
        other_ = pattern;
        // Differing device numbers prove two file systems; on a single one the move would be a
        // plain rename and these tests would show nothing.
        if (LStat(other_).st_dev == LStat(f.tree.Path()).st_dev) {
            GTEST_SKIP() << "/dev/shm and the temporary folder lie on one file system";
        }
        std::filesystem::create_directory(other_ + "/S");
        // Only the source root changes. f.S() still leads to the old folder, so these tests name
        // their sources with Source().
        f.roots.source = other_ + "/S/";
    }
    void TearDown() override {
        if (!other_.empty()) {
            std::error_code ignored;
            // The overload with an error code does not throw, so a failed cleanup cannot disturb
            // the test's result.
            std::filesystem::remove_all(other_, ignored);
        }
    }
    std::string Source(const std::string& relative) const { return other_ + "/S/" + relative; }
    // Writes directly and not through `faults`, so planting or changing a file sets off no fault
    // or hook.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(Source(relative)).parent_path());
        std::ofstream(Source(relative), std::ios::binary) << bytes;
    }

    Fixture f;
    std::string other_;
};

TEST_F(CrossFileSystemMove, CopiesThenDeletesTheSource) {
    Write("f", std::string(300 * 1024, 'f'));
    Write("Sub/a", "a");
    Write("Sub/deep/b", "b");
    const int64_t modified = Ns(LStat(Source("f")).st_mtim);
    ASSERT_TRUE(f.Move({Source("f"), Source("Sub")}, {f.T("f"), f.T("Sub")}));
    EXPECT_TRUE(f.ui.errors.empty());
    EXPECT_EQ(Contents(f.T("f")), std::string(300 * 1024, 'f'));
    EXPECT_EQ(Ns(LStat(f.T("f")).st_mtim), modified);
    EXPECT_EQ(Contents(f.T("Sub/deep/b")), "b");
    EXPECT_EQ(Names(other_ + "/S"), Names_{});
    EXPECT_GE(f.faults.Calls(FsOp::SyncFileSystem, f.T("")), 1);  // before the source went
}

TEST_F(CrossFileSystemMove, AFailedCopyKeepsTheSource) {
    Write("Sub/a", std::string(100 * 1024, 'a'));
    Write("Sub/b", std::string(100 * 1024, 'b'));
    // Ten bytes of a 100 KiB file: a is copied in full, and b fails soon after it starts.
    f.faults.FillDiskAfter(f.T("Sub/b"), 10);
    EXPECT_FALSE(f.Move({Source("Sub")}, {f.T("Sub")}));
    ASSERT_EQ(f.ui.errors.size(), 1U);
    EXPECT_EQ(f.ui.errors[0].code, ERROR_DISK_FULL);
    // Sub is one item, so the failure of b keeps a in the source too, although its copy is
    // complete.
    EXPECT_EQ(Names(Source("Sub")), (Names_{"a", "b"}));
    EXPECT_EQ(Names(f.T("Sub")), Names_{"a"});  // no partial b
}

TEST_F(CrossFileSystemMove, ASourceThatChangedAfterItsCopyIsKept) {
    Write("f", "before");
    bool committed = false;
    // Works in two stages: the commit arms it, and the next status query on the source triggers
    // the change. That places the change after the copy is complete and before the source would be
    // deleted. Clearing the flag keeps it to one time.
    f.faults.OnCall([&](FsOp op, const std::string& path) {
        // The copy is complete and linked in; the source changes before the check.
        if (op == FsOp::Commit) {
            committed = true;
        } else if (committed && op == FsOp::StatusOf && path == Source("f")) {
            committed = false;
            // The new text also has another length, so the change shows even if the two
            // modification times happened to be equal.
            Write("f", "after, and longer");
        }
    });
    // The move counts as failed although the target was written, because the source could not be
    // removed.
    EXPECT_FALSE(f.Move({Source("f")}, {f.T("f")}));
    EXPECT_EQ(Contents(Source("f")), "after, and longer");
    ASSERT_EQ(f.ui.errors.size(), 1U);
    EXPECT_EQ(f.ui.errors[0].path, Source("f"));
    EXPECT_EQ(f.ui.errors[0].reason, "The copy does not match the source, so the source was kept.");
}

}  // namespace
}  // namespace qs
