// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/path_validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/event_flags.h"
#include "engine/system_error.h"
#include "engine_fixture.h"
#include "platform/path_limits.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::EngineFixture;
using test::FileSystemKind;
using test::TempDir;

// Drives the checks a run makes on its Source, Target and Filter boxes, and compares all they
// leave behind: the cleaned buffer, the text put back in the box, prompts, stored messages,
// statistics and focus. Each test puts text in a box of a scripted host, calls the validator and
// reads the results from the fixture. Answers to prompts must be scripted before the call, since
// the validator asks for them while it runs. Path tests come first, including retries and
// stopping, then the variant that does not read a box, then the filter.
constexpr const char* kCaption = "Quillstead - 'Compare' Error";

// How a run checks the path of one side: read from the box and reported.
PathCheck ForTheRun(PathSide side) {
    // The two flags are separate: fromBox says where the text comes from, report asks for messages
    // and prompts. A later test sets report without fromBox and expects silence.
    return {.side = side, .fromBox = true, .report = true};
}

Box BoxOf(PathSide side) {
    return side == PathSide::Source ? Box::Source : Box::Target;
}

// A host that acts inside an error prompt (the user fixes the cause, or looks at the
// status bar) before answering from its script.
class ActingHost : public ScriptedHost {
  public:
    using ScriptedHost::ScriptedHost;
    // Called while a prompt is open, which is the one moment a test can change the disk or the run
    // state between two lookups.
    std::function<void()> onErrorPrompt;
    int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                        PromptOwner owner) override {
        // Calling an empty std::function throws, so a test that sets no action goes straight to
        // the scripted answer.
        if (onErrorPrompt) {
            onErrorPrompt();
        }
        return ScriptedHost::ShowErrorPrompt(text, details, offerSkip, owner);
    }
};

TEST(PathValidation, CleansTheBoxTextAndTellsFolderFromFile) {
    TempDir tree;
    tree.Build("data/\ndata/a.txt=abc");
    const std::string folder = tree / "data";
    const std::string file = tree / "data/a.txt";
    struct Case {
        std::string boxText;
        PathKind kind;
        std::string buffer;
        std::string boxAfter;
    };
    // The buffer keeps the path as typed, less the surrounding white space, while the box also
    // gains a separator when the path is a folder. Thus a typed trailing slash survives in both,
    // and a file path gets none in either.
    const Case cases[] = {
        {"  " + folder + "/  ", PathKind::Folder, folder + "/", folder + "/"},
        {folder, PathKind::Folder, folder, folder + "/"},  // the separator goes only into the box
        {" " + folder + "\t", PathKind::Folder, folder, folder + "/"},
        {file, PathKind::File, file, file},
        {"   " + file + " \r\n", PathKind::File, file, file},
    };
    for (const PathSide side : {PathSide::Source, PathSide::Target}) {
        for (const Case& c : cases) {
            EngineFixture f;
            const Box box = BoxOf(side);
            f.host.BoxModel(box).text = c.boxText;
            std::string buffer;
            EXPECT_EQ(ValidatePath(f.ctx, buffer, kPathMaxChars, ForTheRun(side)), c.kind)
                << c.boxText;
            EXPECT_EQ(buffer, c.buffer);
            EXPECT_EQ(f.BoxText(box), c.boxAfter);
            // Each side has its own file mark, so reading the mark of the other side would hide a
            // mix-up between Source and Target.
            const int isFile =
                side == PathSide::Source ? f.stats.sourceIsFile : f.stats.targetIsFile;
            EXPECT_EQ(isFile, c.kind == PathKind::File ? 1 : 0);
            EXPECT_EQ(f.store.Count(), 0u);
            EXPECT_TRUE(f.host.Prompts().empty());
            EXPECT_EQ(f.status.StatusBarText(StatusPart::State), "Comparing...");
        }
    }
}

TEST(PathValidation, FolderMarkIsClearedWhenTheSideNamesAFolder) {
    TempDir tree;
    EngineFixture f;
    // A mark left at 1, as if an earlier run had named a file. Validation has to write 0 for a
    // folder, not merely set 1 for a file.
    f.stats.sourceIsFile = 1;
    f.host.BoxModel(Box::Source).text = tree.Path();
    std::string buffer;
    EXPECT_EQ(ValidatePath(f.ctx, buffer, kPathMaxChars, ForTheRun(PathSide::Source)),
              PathKind::Folder);
    EXPECT_EQ(f.stats.sourceIsFile, 0);
}

TEST(PathValidation, EmptyPathIsRefusedWithThePromptMessageAndCount) {
    struct Case {
        PathSide side;
        std::string boxText;
        const char* promptText;
        const char* details;
        const char* message;
        const char* focus;
    };
    // White space alone is trimmed to nothing and gets the same answer as an empty box, so both
    // forms are listed for each side.
    const Case cases[] = {
        {.side = PathSide::Source,
         .boxText = "",
         .promptText = "The Source Path is not valid.",
         .details = "You have not specified a source path.",
         .message = " No Source Path Specified",
         .focus = "Source"},
        {.side = PathSide::Source,
         .boxText = "  \t ",
         .promptText = "The Source Path is not valid.",
         .details = "You have not specified a source path.",
         .message = " No Source Path Specified",
         .focus = "Source"},
        {.side = PathSide::Target,
         .boxText = "",
         .promptText = "The Target Path is not valid.",
         .details = "You have not specified a target path.",
         .message = " No Target Path Specified",
         .focus = "Target"},
        {.side = PathSide::Target,
         .boxText = "   ",
         .promptText = "The Target Path is not valid.",
         .details = "You have not specified a target path.",
         .message = " No Target Path Specified",
         .focus = "Target"},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        const Box box = BoxOf(c.side);
        f.host.BoxModel(box).text = c.boxText;
        // Holds old text so that the test can tell a cleared buffer from one that was never
        // touched.
        std::string buffer = "stale";
        EXPECT_EQ(ValidatePath(f.ctx, buffer, kPathMaxChars, ForTheRun(c.side)), PathKind::Invalid);
        EXPECT_EQ(buffer, "");
        const auto prompts = f.host.Prompts();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_FALSE(prompts[0].errorPrompt);
        EXPECT_EQ(prompts[0].text, c.promptText);
        EXPECT_EQ(prompts[0].details, c.details);
        EXPECT_EQ(prompts[0].buttons, PromptOk | PromptDetails);
        EXPECT_EQ(prompts[0].owner, PromptOwner::MainWindow);
        EXPECT_EQ(prompts[0].caption, kCaption);
        ASSERT_EQ(f.store.Count(), 1u);
        // With no path to show, the message row carries this fixed text in its place.
        EXPECT_EQ(f.Message(0).path, "<Null Entry>");
        EXPECT_EQ(f.Message(0).message, c.message);
        EXPECT_EQ(f.Message(0).eventFlags, EF_SYSTEM_ERROR);
        // Path errors are recorded as folder entries, whichever kind was meant; filter errors,
        // further down, are not.
        EXPECT_TRUE(f.Message(0).IsFolder());
        EXPECT_EQ(f.stats.systemErrors, 1);
        EXPECT_EQ(f.FocusAfterRun(), c.focus);
        EXPECT_TRUE(f.host.BoxSelected(box));
    }
}

TEST(PathValidation, OverLongPathIsRefusedWholeNotCutToFit) {
    TempDir tree;
    for (const PathSide side : {PathSide::Source, PathSide::Target}) {
        const bool sourceSide = side == PathSide::Source;
        EngineFixture f;
        const Box box = BoxOf(side);
        // An existing folder followed by padding: cut to the limit it would name that folder.
        const std::string text = tree.Path() + "/" + std::string(kPathMaxChars, ' ') + "x";
        f.host.BoxModel(box).text = text;
        std::string buffer;
        EXPECT_EQ(ValidatePath(f.ctx, buffer, kPathMaxChars, ForTheRun(side)), PathKind::Invalid);
        const std::string message =
            std::string(sourceSide ? " Source" : " Target") + " path cannot exceed 4095 characters";
        const auto prompts = f.host.Prompts();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, message);
        EXPECT_EQ(prompts[0].details, "");
        EXPECT_EQ(prompts[0].buttons, PromptOk);
        EXPECT_EQ(prompts[0].caption, kCaption);
        ASSERT_EQ(f.store.Count(), 1u);
        // The record holds the whole text that was refused, not a shortened form, so the user can
        // see what was rejected.
        EXPECT_EQ(f.Message(0).path, text);
        EXPECT_EQ(f.Message(0).message, message);
        EXPECT_TRUE(f.Message(0).IsFolder());
        EXPECT_EQ(f.stats.systemErrors, 1);
        EXPECT_TRUE(f.host.BoxSelected(box));
        EXPECT_EQ(f.FocusAfterRun(), sourceSide ? "Source" : "Target");
        EXPECT_EQ(f.BoxText(box), text) << "the box keeps what the user typed";
    }
}

TEST(PathValidation, PathAtTheLimitIsLookedUp) {
    EngineFixture f;
    // One slash and kPathMaxChars - 1 letters make exactly kPathMaxChars characters, the longest
    // text that passes the length check.
    const std::string text = "/" + std::string(kPathMaxChars - 1, 'n');
    // The lookup is bound to fail for this name, and quiet mode keeps that failure from opening a
    // prompt for which no answer is scripted.
    f.switches.QuietMode = 1;
    f.host.BoxModel(Box::Source).text = text;
    std::string buffer;
    EXPECT_EQ(ValidatePath(f.ctx, buffer, kPathMaxChars, ForTheRun(PathSide::Source)),
              PathKind::Invalid);
    ASSERT_EQ(f.store.Count(), 1u);
    // Only the start is compared, as the error number does not matter here. A system error shows
    // that the path reached the file system instead of being refused for its length.
    EXPECT_EQ(f.Message(0).message.rfind(" System Error ", 0), 0u) << f.Message(0).message;
}

TEST(PathValidation, MissingPathIsOfferedForRetryUntilItAppears) {
    TempDir tree;
    EngineFixture f;
    ActingHost host(f.settings);
    // This context takes boxes and prompts from the acting host but shares the rest with the
    // fixture, so the checks below read prompts from host and messages and counts from f.
    ComparisonContext ctx = f.ContextWith(host);
    const std::string folder = tree / "backup";
    host.BoxModel(Box::Target).text = folder;
    int promptsSeen = 0;
    host.onErrorPrompt = [&] {
        // The first lookup fails and prompt 1 is answered with Retry; the second fails and the
        // folder is made during prompt 2; the third lookup, after the second Retry, finds it.
        if (++promptsSeen == 2) {
            tree.MakeDir("backup");  // the user mounts the disk, then presses Retry
        }
    };
    host.ScriptAnswers({PromptRetry, PromptRetry});
    std::string buffer;
    EXPECT_EQ(ValidatePath(ctx, buffer, kPathMaxChars, ForTheRun(PathSide::Target)),
              PathKind::Folder);
    const auto prompts = host.Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(prompts[0].errorPrompt);
    EXPECT_EQ(prompts[0].text, "System Error 2:\r\n" + SystemTextOf(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(prompts[0].details, SystemTextOf(ERROR_FILE_NOT_FOUND) + "\r\n" + folder);
    EXPECT_EQ(prompts[0].buttons, PromptRetry | PromptAbort | PromptDetails) << "no Skip";
    EXPECT_EQ(prompts[0].owner, PromptOwner::StatusWindow);
    // Failures that a retry overcame leave no trace: nothing is stored and no system error is
    // counted.
    EXPECT_EQ(f.store.Count(), 0u);
    EXPECT_EQ(f.stats.systemErrors, 0);
    EXPECT_EQ(host.BoxModel(Box::Target).text, folder + "/");
}

TEST(PathValidation, UnreachablePathIsRecordedWhenNotRetried) {
    struct Case {
        int quiet;
        int answer;
        int prompts;
        int systemErrors;
        int cancelled;
    };
    // Abort records the error, counts it and marks the run as cancelled. In quiet mode the same
    // failure is stored only, so the message list and the error count differ on purpose.
    const Case cases[] = {
        {.quiet = 0, .answer = PromptAbort, .prompts = 1, .systemErrors = 1, .cancelled = 1},
        // Quiet: recorded, not counted, nothing asked.
        {.quiet = 1, .answer = 0, .prompts = 0, .systemErrors = 0, .cancelled = 0},
    };
    for (const Case& c : cases) {
        TempDir tree;
        EngineFixture f(FileSystemKind::Faulty);
        f.switches.QuietMode = c.quiet;
        // The folder does exist, so the injected error is the sole reason for the lookup to fail
        // and the expected text is known exactly.
        f.faultFs.FailCall(FsOp::GetAttributes, tree.Path(), 0, ERROR_NOT_READY);
        f.host.BoxModel(Box::Source).text = tree.Path();
        if (c.answer != 0) {
            f.host.ScriptAnswers({c.answer});
        }
        std::string buffer;
        EXPECT_EQ(ValidatePath(f.ctx, buffer, kPathMaxChars, ForTheRun(PathSide::Source)),
                  PathKind::Invalid);
        EXPECT_EQ(static_cast<int>(f.host.Prompts().size()), c.prompts);
        ASSERT_EQ(f.store.Count(), 1u);
        EXPECT_EQ(f.Message(0).path, tree.Path());
        // The trailing space belongs to the message: it is what remains at the end of the system
        // text, and the comparison is exact.
        EXPECT_EQ(f.Message(0).message, " System Error 21: The device is not ready. ");
        EXPECT_EQ(f.Message(0).eventFlags, EF_SYSTEM_ERROR);
        EXPECT_TRUE(f.Message(0).IsFolder());
        EXPECT_EQ(f.stats.systemErrors, c.systemErrors);
        EXPECT_EQ(f.stats.cancelled, c.cancelled);
        EXPECT_EQ(f.BoxText(Box::Source), tree.Path()) << "no separator for an unknown kind";
    }
}

TEST(PathValidation, NetworkPathShowsTheLookupInTheStatusBar) {
    TempDir tree;
    EngineFixture f(FileSystemKind::Faulty);
    ActingHost host(f.settings);
    ComparisonContext ctx = f.ContextWith(host);
    const std::string share = "//fileserver/backups";
    // The failure is needed to bring up a prompt, since the status text can be caught only while
    // the lookup is still unsettled.
    f.faultFs.FailCall(FsOp::GetAttributes, share, 1, ERROR_NOT_READY);
    host.BoxModel(Box::Source).text = share;
    std::string duringLookup;
    // Copied inside the prompt because the text describes a lookup in progress and need not still
    // be there once validation returns.
    host.onErrorPrompt = [&] { duringLookup = f.status.StatusBarText(StatusPart::State); };
    host.ScriptAnswers({PromptAbort});
    std::string buffer;
    // The result is ignored; this test is about the text shown on the way.
    ValidatePath(ctx, buffer, kPathMaxChars, ForTheRun(PathSide::Source));
    EXPECT_EQ(duringLookup, "Looking for network path...");
}

TEST(PathValidation, AStoppedRunEndsTheRetriesWithoutRecording) {
    TempDir tree;
    EngineFixture f;
    ActingHost host(f.settings);
    ComparisonContext ctx = f.ContextWith(host);
    host.BoxModel(Box::Source).text = tree / "missing";
    host.onErrorPrompt = [&] { f.flags.SetRunActive(false); };  // Stop while the prompt is open
    // Retry is the answer given, yet no second prompt may follow: the run flag, cleared while the
    // prompt was open, outweighs the answer.
    host.ScriptAnswers({PromptRetry});
    std::string buffer;
    EXPECT_EQ(ValidatePath(ctx, buffer, kPathMaxChars, ForTheRun(PathSide::Source)),
              PathKind::Invalid);
    EXPECT_EQ(host.Prompts().size(), 1u);
    // Differs from Abort, which stores the error: a run that was stopped adds no message for the
    // path it was waiting on.
    EXPECT_EQ(f.store.Count(), 0u);
}

TEST(PathValidation, WithoutTheBoxNothingIsReported) {
    TempDir tree;
    tree.Build("f.txt=x");
    struct Case {
        std::string text;
        PathKind kind;
        std::string cleaned;
    };
    // Cleaning still happens without a box: blanks around a folder go, and blanks alone become
    // empty and invalid. A text one character over the limit is invalid but left whole, not cut.
    const Case cases[] = {
        {"  " + tree.Path() + "  ", PathKind::Folder, tree.Path()},
        {tree / "f.txt", PathKind::File, tree / "f.txt"},
        {tree / "missing", PathKind::Invalid, tree / "missing"},
        {"   ", PathKind::Invalid, ""},
        {std::string(kPathMaxChars + 1, 'x'), PathKind::Invalid,
         std::string(kPathMaxChars + 1, 'x')},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        // With fromBox false the buffer is the input as well as the output, so it must be filled
        // before the call.
        std::string buffer = c.text;
        // Reporting asked for, but a text not from the box is never reported.
        EXPECT_EQ(ValidatePath(f.ctx, buffer, kPathMaxChars,
                               {.side = PathSide::Source, .fromBox = false, .report = true}),
                  c.kind)
            << c.text;
        EXPECT_EQ(buffer, c.cleaned);
        std::string quietBuffer = c.text;
        // The quiet form takes just a file system, with no context to report to, and has to agree
        // with the full check on both the kind and the cleaned text.
        EXPECT_EQ(ValidatePathQuiet(f.realFs, quietBuffer, kPathMaxChars), c.kind) << c.text;
        EXPECT_EQ(quietBuffer, c.cleaned);
        EXPECT_EQ(f.store.Count(), 0u);
        EXPECT_TRUE(f.host.Prompts().empty());
        EXPECT_EQ(f.stats.systemErrors, 0);
        EXPECT_EQ(f.stats.sourceIsFile, 0);
    }
}

TEST(FilterValidation, AcceptsPatternsAndWritesTheTrimmedTextBack) {
    struct Case {
        const char* box;
        const char* cleaned;
    };
    // A dot is refused at the start only, so "x." passes, and blanks inside a pattern stay. The
    // last row holds bytes that are not valid UTF-8: a filter is taken as bytes and must come back
    // unchanged.
    const Case cases[] = {
        {"*.*", "*.*"},
        {"*.txt", "*.txt"},
        {"  *.txt  ", "*.txt"},
        {"a b?.c", "a b?.c"},
        {"x.", "x."},
        {"*\t", "*"},
        {"\xe9t\xe9.doc", "\xe9t\xe9.doc"},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.host.BoxModel(Box::Filter).text = c.box;
        std::string buffer;
        EXPECT_TRUE(ValidateFilter(f.ctx, buffer, kPathMaxChars)) << c.box;
        EXPECT_EQ(buffer, c.cleaned);
        EXPECT_EQ(f.BoxText(Box::Filter), c.cleaned);
        EXPECT_EQ(f.store.Count(), 0u);
        EXPECT_TRUE(f.host.Prompts().empty());
    }
}

TEST(FilterValidation, RefusesBadFiltersWithTheirMessages) {
    const std::string tooLong(kPathMaxChars + 1, 'a');
    struct Case {
        std::string box;
        std::string message;
        std::string path;
        std::string promptText;
        std::string details;
        int buttons;
    };
    const std::string notValid = "The File Filter is not valid.";
    // An empty filter offers no Details button because there is nothing to add, while one that is
    // too long shows its full text as details.
    std::vector<Case> cases = {
        {"", " No Filter Specified", "<Null Entry>", notValid, "", PromptOk},
        {"    ", " No Filter Specified", "<Null Entry>", notValid, "", PromptOk},
        {tooLong, " File Filter cannot exceed 4095 characters.", tooLong,
         " File Filter cannot exceed 4095 characters.", tooLong, PromptOk | PromptDetails},
    };
    // One filter for each forbidden character, plus the leading dot. The last, " .x", shows that
    // trimming comes before the dot rule: it is judged, and recorded, as ".x".
    for (const char* bad : {".txt", "a:b", "a\\b", "a/b", "a<b", "a>b", "a|b", "a\"b", " .x"}) {
        // Drops the one leading blank that the last filter has, giving the text expected after
        // trimming.
        const std::string cleaned = bad[0] == ' ' ? std::string(bad + 1) : std::string(bad);
        // The details are built with the same function the validator is expected to use, so this
        // table checks that they are shown; their wording is pinned by the last test.
        cases.push_back({bad, " The Filter Is Not Valid", cleaned, notValid,
                         FilterRuleText(cleaned), PromptOk | PromptDetails});
    }
    for (const Case& c : cases) {
        EngineFixture f;
        f.host.BoxModel(Box::Filter).text = c.box;
        std::string buffer;
        EXPECT_FALSE(ValidateFilter(f.ctx, buffer, kPathMaxChars)) << c.box;
        const auto prompts = f.host.Prompts();
        ASSERT_EQ(prompts.size(), 1u) << c.box;
        EXPECT_EQ(prompts[0].text, c.promptText);
        EXPECT_EQ(prompts[0].details, c.details);
        EXPECT_EQ(prompts[0].buttons, c.buttons);
        EXPECT_EQ(prompts[0].caption, kCaption);
        ASSERT_EQ(f.store.Count(), 1u);
        EXPECT_EQ(f.Message(0).path, c.path);
        EXPECT_EQ(f.Message(0).message, c.message);
        EXPECT_EQ(f.Message(0).eventFlags, EF_SYSTEM_ERROR);
        // A filter names no folder, so its record must not be marked as one, in contrast to the
        // path errors above.
        EXPECT_FALSE(f.Message(0).IsFolder());
        EXPECT_EQ(f.stats.systemErrors, 1);
        EXPECT_EQ(f.FocusAfterRun(), "Filter");
        EXPECT_TRUE(f.host.BoxSelected(Box::Filter));
    }
}

TEST(FilterValidation, QuietModeRecordsWithoutPrompting) {
    for (const char* bad : {"", "   ", ".txt"}) {
        EngineFixture f;
        f.switches.QuietMode = 1;
        f.host.BoxModel(Box::Filter).text = bad;
        std::string buffer;
        EXPECT_FALSE(ValidateFilter(f.ctx, buffer, kPathMaxChars));
        EXPECT_TRUE(f.host.Prompts().empty());
        EXPECT_EQ(f.store.Count(), 1u);
        // Quiet mode drops the prompt but not the count here, whereas an unreachable path in quiet
        // mode is stored without being counted.
        EXPECT_EQ(f.stats.systemErrors, 1);
    }
}

TEST(FilterValidation, RuleTextListsTheSevenCharactersAndTheFilter) {
    // Written out in full so that a change to the wording, the line breaks or the order of the
    // characters is noticed. The filter itself comes last, after one blank.
    EXPECT_EQ(FilterRuleText("a:b"),
              "The File Filter may not begin with a '.' character, and it must not contain any "
              "of the following characters:\r\n\r\n \\ / < > | : \"\r\n\r\nYou have attempted to "
              "use the following File Filter:\r\n\r\n a:b");
}

}  // namespace
}  // namespace qs
