// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/run_comparison.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/event_flags.h"
#include "engine_fixture.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::EngineFixture;
using test::TempDir;

using Texts = std::vector<std::string>;

// A host that looks at the run from inside each message prompt.
class WatchingHost : public ScriptedHost {
  public:
    using ScriptedHost::ScriptedHost;
    // Runs inside each prompt, before the scripted answer is returned, so a test can read state
    // that holds only while the run is waiting. It may stay unset.
    std::function<void()> onPrompt;
    int ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                   int buttons, const std::string& caption) override {
        // Calling an empty std::function throws std::bad_function_call, so a host without a
        // callback must skip this step and act as a plain ScriptedHost.
        if (onPrompt) {
            onPrompt();
        }
        return ScriptedHost::ShowPrompt(text, details, owner, buttons, caption);
    }
};

// Only the target box is filled, and with a real folder, so exactly two of the three boxes are
// refused. One empty box must not hide the other: both are prompted for and recorded, source first
// and filter second.
TEST(RunComparison, EmptySourceAndEmptyFilterAreBothReported) {
    TempDir tree;
    EngineFixture f;
    WatchingHost host(f.settings);
    ComparisonContext ctx = f.ContextWith(host);
    // The text goes straight into this test's own host, because the context was built with it and
    // not with the fixture's host.
    host.BoxModel(Box::Target).text = tree.Path();
    std::vector<bool> idleDuringPrompts;
    // The callback holds references to the fixture and the vector, which is sound because it is
    // called only during the run below, while both are alive.
    host.onPrompt = [&] { idleDuringPrompts.push_back(f.flags.walkerIdle.load()); };

    RunComparison(ctx);

    EXPECT_EQ(f.MessageTexts(), (Texts{" No Source Path Specified", " No Filter Specified"}));
    EXPECT_EQ(f.Message(0).path, "<Null Entry>");
    EXPECT_EQ(f.Message(1).path, "<Null Entry>");
    EXPECT_EQ(f.stats.systemErrors, 2);
    EXPECT_EQ(f.stats.messagesWritten, 2);
    EXPECT_EQ(f.stats.sourcePath, "");
    // The record keeps the target as it was entered, while the box checked at the end gains a
    // closing slash.
    EXPECT_EQ(f.stats.targetPath, tree.Path());
    EXPECT_EQ(f.stats.filter, "");
    EXPECT_EQ(f.stats.summaryReady, 1);
    // Two entries mean two prompts, and both came while the walker was still marked busy. The flag
    // turns true again only after the last one.
    EXPECT_EQ(idleDuringPrompts, (std::vector<bool>{false, false}));
    EXPECT_TRUE(f.flags.walkerIdle.load());
    EXPECT_EQ(host.BoxModel(Box::Target).text, tree.Path() + "/");
}

// A folder against a file is refused in both directions with one prompt and one message. The
// filter is still handled afterwards: "  *.txt " ends up as "*.txt" both in the record and in the
// box.
TEST(RunComparison, MismatchedKindsAreRefusedAndTheFilterIsStillChecked) {
    TempDir tree;
    tree.Build("dir/\nfile.txt=x");
    struct Case {
        std::string source;
        std::string target;
        const char* message;
        bool targetIsFolder;
    };
    // The two kinds are always opposite, so targetIsFolder alone gives the expected values of both
    // sourceIsFile and targetIsFile further down.
    const Case cases[] = {
        {tree / "dir", tree / "file.txt",
         " Cannot compare Target Path file to Source Path directory.", false},
        {tree / "file.txt", tree / "dir",
         " Cannot compare Target Path directory to Source Path file.", true},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.SetBoxes(c.source, c.target, "  *.txt ");
        RunComparison(f.ctx);

        const auto prompts = f.host.Prompts();
        // This has to be an ASSERT, since the checks after it index the first prompt and would
        // read past the end of an empty list.
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, "Mismatched comparison parameters.");
        EXPECT_EQ(prompts[0].details, c.message);
        EXPECT_EQ(prompts[0].buttons, PromptOk | PromptDetails);
        EXPECT_EQ(prompts[0].owner, PromptOwner::MainWindow);
        EXPECT_EQ(prompts[0].caption, "Quillstead - 'Compare' Error");
        ASSERT_EQ(f.store.Count(), 1u);
        EXPECT_EQ(f.Message(0).path, c.target);
        EXPECT_EQ(f.Message(0).message, c.message);
        EXPECT_EQ(f.Message(0).eventFlags, EF_SYSTEM_ERROR);
        EXPECT_EQ(f.Message(0).IsFolder(), c.targetIsFolder);
        EXPECT_EQ(f.stats.systemErrors, 1);
        EXPECT_EQ(f.stats.filter, "*.txt");
        EXPECT_EQ(f.BoxText(Box::Filter), "*.txt");
        EXPECT_EQ(f.stats.sourceIsFile, c.targetIsFolder ? 1 : 0);
        EXPECT_EQ(f.stats.targetIsFile, c.targetIsFolder ? 0 : 1);
        EXPECT_TRUE(f.flags.walkerIdle.load());
    }
}

// The mismatch does not end the checks: ".txt" is refused as a filter as well, which makes two
// errors. The refused text still stays in the record.
TEST(RunComparison, QuietModeRecordsEveryRefusalWithoutPrompts) {
    TempDir tree;
    tree.Build("dir/\nfile.txt=x");
    EngineFixture f;
    f.switches.QuietMode = 1;
    f.SetBoxes(tree / "dir", tree / "file.txt", ".txt");
    RunComparison(f.ctx);
    EXPECT_TRUE(f.host.Prompts().empty());
    EXPECT_EQ(f.MessageTexts(), (Texts{" Cannot compare Target Path file to Source Path directory.",
                                       " The Filter Is Not Valid"}));
    EXPECT_EQ(f.stats.systemErrors, 2);
    EXPECT_EQ(f.stats.filter, ".txt");
}

TEST(RunComparison, StartsFromACleanRecordWithTheRunsCopiesOfTheSwitches) {
    struct Case {
        int useSubDirs;
        int useLimit;
        int maxMessages;
        int copiedSubDirs;
        int messageLimit;
    };
    // Any nonzero UseSubDirs is copied as 1, so 7 becomes 1. The limit keeps its size but carries
    // the switch in its sign: 100 with the limit on stays 100, and with it off becomes -100.
    const Case cases[] = {{1, 1, 100, 1, 100}, {0, 0, 100, 0, -100}, {7, 1, 5, 1, 5}};
    for (const Case& c : cases) {
        EngineFixture f;
        // Leftovers of an earlier run, set to values that a run refused at once could not produce,
        // so a field that was not reset shows up.
        f.stats.filesSkipped = 9;
        f.stats.cancelled = 1;
        f.stats.summaryReady = 1;
        f.stats.bytesCompared = 12345;
        f.flags.listLimited = true;
        f.settings.UseSubDirs = c.useSubDirs;
        f.settings.UseMessageLimit = c.useLimit;
        f.settings.MaxMessages = c.maxMessages;
        f.session.PublishLiveSettings();
        // These two are changed after the settings were published and must still reach the run's
        // copy, while the two report switches left alone stay at 1.
        f.settings.report.CheckFileAccessTime = 0;
        f.settings.report.CheckDirModTime = 0;
        f.switches.QuietMode = 1;
        RunComparison(f.ctx);  // all three boxes empty: refused
        EXPECT_EQ(f.stats.UseSubDirs, c.copiedSubDirs);
        EXPECT_EQ(f.stats.messageLimit, c.messageLimit);
        EXPECT_EQ(f.stats.report.CheckFileAccessTime, 0);
        EXPECT_EQ(f.stats.report.CheckDirModTime, 0);
        EXPECT_EQ(f.stats.report.CheckFileModTime, 1);
        EXPECT_EQ(f.stats.report.CheckFileNotFound, 1);
        EXPECT_EQ(f.stats.filesSkipped, 0);
        EXPECT_EQ(f.stats.cancelled, 0);
        EXPECT_EQ(f.stats.bytesCompared, 0u);
        EXPECT_FALSE(f.flags.listLimited);
        // One error each for source, target and filter.
        EXPECT_EQ(f.stats.systemErrors, 3);
    }
}

// For two files the filter is recorded but neither trimmed nor refused. Empty or blank text is
// recorded as "Null Filter", while "  *.txt " keeps its spaces.
TEST(RunComparison, FilePairKeepsTheRawFilterText) {
    struct Case {
        const char* box;
        const char* recorded;
    };
    const Case cases[] = {
        {"", "Null Filter"}, {"    ", "Null Filter"}, {"  *.txt ", "  *.txt "}, {"a:b", "a:b"}};
    for (const Case& c : cases) {
        TempDir tree;
        tree.Build("a.bin=same\nb.bin=same");
        EngineFixture f;
        f.SetBoxes(tree / "a.bin", tree / "b.bin", c.box);
        RunComparison(f.ctx);
        EXPECT_EQ(f.stats.filter, c.recorded) << c.box;
        EXPECT_EQ(f.BoxText(Box::Filter), c.box) << "a file pair leaves the filter box alone";
        EXPECT_EQ(f.stats.systemErrors, 0);
        EXPECT_TRUE(f.host.Prompts().empty());
        EXPECT_EQ(f.stats.sourceIsFile, 1);
        EXPECT_EQ(f.stats.targetIsFile, 1);
        // The file counts as found even with "*.txt" in the box, though its name is a.bin: the
        // filter does not select anything in a file pair.
        EXPECT_EQ(f.stats.sourceFilesFound, 1);
        EXPECT_TRUE(f.flags.walkerIdle.load());
    }
}

// Both source files are missing from the target, so a walk that ignored the filter would report
// b.log too. The single message shows that " *.txt" was trimmed and then applied.
TEST(RunComparison, TwoFoldersAreWalkedWithTheValidatedFilter) {
    TempDir tree;
    tree.Build("src/a.txt=1\nsrc/b.log=2\ndst/");
    EngineFixture f;
    f.SetBoxes(tree / "src", tree / "dst", " *.txt");
    RunComparison(f.ctx);
    EXPECT_EQ(f.MessageTexts(), (Texts{" Target File Not Found"}));
    // The message names the place in the target where the file was expected, not the source file.
    EXPECT_EQ(f.Message(0).path, tree / "dst/a.txt");
    EXPECT_EQ(f.stats.filter, "*.txt");
    EXPECT_EQ(f.stats.sourcePath, tree / "src");
    EXPECT_EQ(f.stats.targetPath, tree / "dst");
    EXPECT_EQ(f.stats.summaryReady, 1);
    EXPECT_TRUE(f.flags.walkerIdle.load());
}

TEST(RunComparison, InvalidFilterForTwoFoldersEndsTheRunBeforeTheWalk) {
    TempDir tree;
    tree.Build("src/a.txt=1\ndst/");
    EngineFixture f;
    f.SetBoxes(tree / "src", tree / "dst", "a|b");
    RunComparison(f.ctx);
    EXPECT_EQ(f.MessageTexts(), (Texts{" The Filter Is Not Valid"}));
    // The source does hold a.txt, so a count of zero shows that the walk never began. The summary
    // is still marked ready and the refused filter stays in the record.
    EXPECT_EQ(f.stats.sourceFilesFound, 0);
    EXPECT_EQ(f.stats.filter, "a|b");
    EXPECT_EQ(f.stats.summaryReady, 1);
}

}  // namespace
}  // namespace qs
