// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// After copying the differences back, comparing the pair again finds nothing: a copy keeps
// the bytes, mode and access and modification times of its source, a copied folder its
// contents and times, and a folder a copy went into keeps its own times. Creation times
// are left out of these runs: this system gives every new file a birth time of its own,
// which no call can set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/selected_actions.h"
#include "engine/engine_fixture.h"
#include "engine/host.h"
#include "engine/run_comparison.h"
#include "recording_ui.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::EngineFixture;
using test::FileSystemKind;
using test::RecordingUi;
using test::TempDir;

void BuildPair(const TempDir& tree) {
    tree.Build(
        "src/a=new contents\nsrc/b=only in the source\nsrc/Sub/c=c\nsrc/Sub/deep/d=d\n"
        "src/Sub/.hidden=h\nsrc/mode=m\nsrc/when=w\nsrc/Kept/e=e\nsrc/Kept/same=s\n"
        "dst/a=old\ndst/mode=m\ndst/when=w\ndst/Kept/same=s\n");
    tree.WriteFile("src/-odd \xff name", "odd");
    tree.Symlink("Sub/c", "src/link");
    tree.Chmod("src/mode", 0600);
    tree.Chmod("dst/mode", 0644);
    for (const char* side : {"src", "dst"}) {
        const std::string root = side;
        tree.SetTimes(root + "/a", 1'700'000'000, 1'700'000'000);
        tree.SetTimes(root + "/mode", 1'700'000'000, 1'700'000'000);
        tree.SetTimes(root + "/Kept/same", 1'700'000'000, 1'700'000'000);
    }
    tree.SetTimes("src/when", 1'700'000'000, 1'650'000'000, 500);
    tree.SetTimes("dst/when", 1'700'000'000, 1'650'000'001, 500);
    // Equal folders whose contents differ: the copy into one must not make them differ.
    tree.SetTimes("src/Kept", 1'700'000'000, 1'690'000'000, 42);
    tree.SetTimes("dst/Kept", 1'700'000'000, 1'690'000'000, 42);
}

void Configure(EngineFixture& f, const TempDir& tree) {
    f.settings.report.CheckFileCreationTime = 0;
    f.settings.report.CheckDirCreationTime = 0;
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
}

std::vector<const MessageRecord*> AllMessages(const EngineFixture& f) {
    std::vector<const MessageRecord*> all;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        all.push_back(f.store.At(i));
    }
    return all;
}

TEST(CompareAgain, AfterCopyingEveryDifferenceBackNoneIsLeft) {
    // Also as a user who may not keep access times: the copy's reads then set the
    // source's access time, and the copy must take that one.
    for (const bool refuseNoAccessTime : {false, true}) {
        SCOPED_TRACE(refuseNoAccessTime ? "reads set access times" : "reads keep access times");
        TempDir tree;
        BuildPair(tree);
        EngineFixture f(FileSystemKind::Faulty);
        Configure(f, tree);
        RunComparison(f.ctx);
        ASSERT_GE(f.store.Count(), 8U) << "the pair differs in eight places";

        RecordingUi ui;
        int questions = 0;
        const AskPrompt ask = [&](const std::string&, const std::string&, int, const std::string&) {
            ++questions;
            return PromptYes;
        };
        f.faultFs.RefuseNoAccessTime(refuseNoAccessTime);
        const ActionOutcome outcome = CopyOrMoveSelected(f.faultFs, AllMessages(f), f.stats,
                                                         FileOperation::Copy, true, ask, ui);
        f.faultFs.RefuseNoAccessTime(false);
        EXPECT_EQ(outcome, ActionOutcome::Done);
        EXPECT_EQ(questions, 0);
        EXPECT_TRUE(ui.errors.empty());

        f.store.ResetMessageStore();
        f.flags.SetRunActive(true);
        RunComparison(f.ctx);
        EXPECT_EQ(f.MessageTexts(), std::vector<std::string>{});
        for (std::size_t i = 0; i < f.store.Count(); ++i) {
            ADD_FAILURE() << f.Message(i).path << f.Message(i).message;
        }
    }
}

}  // namespace
}  // namespace qs
