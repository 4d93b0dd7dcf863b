// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Copy, move and delete while a folder below a root is swapped for a symbolic link to a
// folder outside both roots: whichever step the swap comes before, nothing outside the
// roots changes and no copy takes bytes from outside. The fault file system makes the swap
// (the real folder is moved aside inside its root and the link put in its place).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "actions/file_operation.h"
#include "file_test_support.h"
#include "platform/real_file_system.h"
#include "recording_ui.h"
#include "support/fault_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::Contents;
using test::RecordingUi;
using test::TempDir;

// Every entry below `folder` (links not followed) with its bytes or its link text.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        const std::string relative = path.substr(folder.size());
        if (it->is_symlink()) {
            entries[relative] = "link to " + std::filesystem::read_symlink(path).string();
        } else if (it->is_directory()) {
            entries[relative] = "folder";
        } else {
            entries[relative] = Contents(path);
        }
    }
    return entries;
}

struct Fixture {
    TempDir tree;
    RealFileSystem real;
    FaultFileSystem faults{real};
    RecordingUi ui;
    ActionRoots roots;
    Fixture() {
        // The outside folder holds every name the swapped folders hold, so that a step that
        // followed the link would find something to overwrite, remove or read.
        tree.Build(
            "S/Sub/a=source a\nS/Sub/f=source f\nS/Sub/deep/x=source x\nS/Sub/deep/y=source y\n"
            "T/Sub/deep/x=target x\nT/Sub/deep/y=target y\nT/Sub/f=target f\n"
            "outside/a=outside a\noutside/f=outside f\noutside/x=outside x\n"
            "outside/y=outside y\noutside/deep/x=outside deep x\noutside/deep/y=outside deep y\n");
        roots = ActionRoots{tree / "S/", tree / "T/"};
    }
    std::string S(const std::string& relative) const { return tree / ("S/" + relative); }
    std::string T(const std::string& relative) const { return tree / ("T/" + relative); }
    // Before the first `op` on `path` or below it, `folder` ("S/..." or "T/...") becomes a
    // link to the outside folder; the real one is kept aside in its own root.
    void SwapBefore(FsOp op, const std::string& path, const std::string& folder) {
        const std::string root = folder.substr(0, 2);
        faults.SwapForLinkBefore(op, path, tree / folder, tree / (root + ".aside"),
                                 tree / "outside");
    }
};

struct Case {
    const char* name;
    std::function<void(Fixture&)> run;
    std::function<void(Fixture&)> swap;
};

TEST(SwappedFolder, NothingOutsideTheRootsChangesWhateverStepTheSwapComesBefore) {
    const Case cases[] = {
        {"delete a folder, a folder below it swapped between removing two of its files",
         [](Fixture& f) { static_cast<void>(ShellDelete(f.faults, f.roots, {f.S("Sub")}, f.ui)); },
         [](Fixture& f) { f.SwapBefore(FsOp::RemoveEntry, f.S("Sub/deep"), "S/Sub/deep"); }},
        {"delete a file, its folder swapped after the batch checked the path",
         [](Fixture& f) {
             static_cast<void>(ShellDelete(f.faults, f.roots, {f.S("Sub/deep/x")}, f.ui));
         },
         [](Fixture& f) { f.SwapBefore(FsOp::RemoveEntry, f.S("Sub/deep/x"), "S/Sub"); }},
        {"copy a folder, the target folder below it swapped before its files are written",
         [](Fixture& f) {
             static_cast<void>(ShellCopyOrMove(f.faults, f.roots, FileOperation::Copy, {f.S("Sub")},
                                               {f.T("Sub")}, f.ui));
         },
         [](Fixture& f) { f.SwapBefore(FsOp::OpenForWriting, f.T("Sub/deep"), "T/Sub/deep"); }},
        {"copy a file, its target folder swapped after the batch checked the path",
         [](Fixture& f) {
             static_cast<void>(ShellCopyOrMove(f.faults, f.roots, FileOperation::Copy,
                                               {f.S("Sub/f")}, {f.T("Sub/f")}, f.ui));
         },
         [](Fixture& f) { f.SwapBefore(FsOp::OpenForWriting, f.T("Sub/f"), "T/Sub"); }},
        {"move a folder into one that exists (copy, then delete), the target swapped",
         [](Fixture& f) {
             static_cast<void>(ShellCopyOrMove(f.faults, f.roots, FileOperation::Move, {f.S("Sub")},
                                               {f.T("Sub")}, f.ui));
         },
         [](Fixture& f) { f.SwapBefore(FsOp::OpenForWriting, f.T("Sub/deep"), "T/Sub/deep"); }},
        {"move a folder into one that exists, the source swapped while it is deleted",
         [](Fixture& f) {
             static_cast<void>(ShellCopyOrMove(f.faults, f.roots, FileOperation::Move, {f.S("Sub")},
                                               {f.T("Sub")}, f.ui));
         },
         [](Fixture& f) { f.SwapBefore(FsOp::RemoveEntry, f.S("Sub/deep"), "S/Sub/deep"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const auto outside = Snapshot(f.tree / "outside");
        c.swap(f);
        c.run(f);
        EXPECT_EQ(f.faults.SwapsMade(), 1);
        EXPECT_EQ(Snapshot(f.tree / "outside"), outside);
    }
}

// A source folder swapped while it is copied: the copy holds what the source held, never
// what the link leads to.
TEST(SwappedFolder, ACopyNeverReadsThroughASwappedSourceFolder) {
    for (const char* swapped : {"S/Sub/deep", "S/Sub"}) {
        SCOPED_TRACE(swapped);
        Fixture f;
        f.SwapBefore(FsOp::OpenForReading, f.S("Sub/deep"), swapped);
        static_cast<void>(ShellCopyOrMove(f.faults, f.roots, FileOperation::Copy, {f.S("Sub")},
                                          {f.T("Sub")}, f.ui));
        EXPECT_EQ(f.faults.SwapsMade(), 1);
        for (const auto& [relative, bytes] : Snapshot(f.T("Sub"))) {
            EXPECT_EQ(bytes.find("outside"), std::string::npos) << relative;
        }
        EXPECT_EQ(Contents(f.T("Sub/deep/x")), "source x");
        EXPECT_EQ(Contents(f.T("Sub/deep/y")), "source y");
    }
}

}  // namespace
}  // namespace qs
