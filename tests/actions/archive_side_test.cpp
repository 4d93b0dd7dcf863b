// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Copy, move and delete never act on a side that was read from an archive: each is
// refused with one notice naming the side, and nothing on either side changes; a delete
// on the other side goes on as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actions/action_paths.h"
#include "actions/selected_actions.h"
#include "engine/engine_fixture.h"
#include "engine/host.h"
#include "engine/run_comparison.h"
#include "recording_ui.h"
#include "support/archive_writer.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::EngineFixture;
using test::RecordingUi;
using test::TempDir;

std::vector<const MessageRecord*> AllMessages(const EngineFixture& f) {
    std::vector<const MessageRecord*> all;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        all.push_back(f.store.At(i));
    }
    return all;
}

TEST(ArchiveSide, ActionsOnAnArchiveSideAreRefusedWithANotice) {
    struct Case {
        const char* what;
        ActionKind kind;
        bool fromSource;
        const char* notice;  // null: the action goes on
    };
    const Case cases[] = {
        {"copy into the archive", ActionKind::Copy, true,
         "The Target is an archive: files in it cannot be changed."},
        {"copy out of the archive", ActionKind::Copy, false,
         "The Target is an archive: files in it cannot be changed."},
        {"move into the archive", ActionKind::Move, true,
         "The Target is an archive: files in it cannot be changed."},
        {"delete in the archive", ActionKind::Delete, false,
         "The Target is an archive: files in it cannot be changed."},
        {"delete in the folder", ActionKind::Delete, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tree;
        tree.Build("src/a=changed\nsrc/b=only here\n");
        ASSERT_TRUE(test::WriteArchive(tree / "dst.tar", {"pax", "none", true},
                                       {test::FileMember("a", "original")}));
        const auto archiveSize = std::filesystem::file_size(tree / "dst.tar");
        EngineFixture f;
        f.settings.careful.ReadArchives = 1;
        f.settings.report = ReportFlags{};
        f.SetBoxes(tree / "src", tree / "dst.tar", "*.*");
        RunComparison(f.ctx);
        ASSERT_EQ(f.stats.targetIsArchive, 1);
        ASSERT_EQ(f.store.Count(), 2u);

        std::vector<std::string> asked;
        const AskPrompt ask = [&](const std::string& text, const std::string&, int,
                                  const std::string&) {
            asked.push_back(text);
            return PromptYes;
        };
        RecordingUi ui;
        const ActionOutcome outcome =
            c.kind == ActionKind::Delete
                ? DeleteSelected(f.realFs, AllMessages(f), f.stats, c.fromSource, ask, ui)
                : CopyOrMoveSelected(
                      f.realFs, AllMessages(f), f.stats,
                      c.kind == ActionKind::Copy ? FileOperation::Copy : FileOperation::Move,
                      c.fromSource, ask, ui);
        if (c.notice != nullptr) {
            EXPECT_EQ(outcome, ActionOutcome::Stopped);
            EXPECT_EQ(asked, std::vector<std::string>{c.notice});
            EXPECT_TRUE(std::filesystem::exists(tree / "src/a"));
            EXPECT_TRUE(std::filesystem::exists(tree / "src/b"));
        } else {
            EXPECT_NE(outcome, ActionOutcome::Stopped);
            EXPECT_FALSE(std::filesystem::exists(tree / "src/a"));
        }
        EXPECT_EQ(std::filesystem::file_size(tree / "dst.tar"), archiveSize);
    }
}

}  // namespace
}  // namespace qs
