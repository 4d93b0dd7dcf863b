// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/error_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/system_error.h"
#include "platform/unique_fd.h"
#include "results_fixture.h"

namespace qs {
namespace {

using test::FileSystemKind;
using test::ResultsFixture;
using test::TempDir;

// An entry starts with a line end and has none after it, so the next entry opens its own line.
// Hour 17, minute 14, second 31 is written as 05:14:31 PM.
TEST(ErrorFile, EntriesAppendInTheCurrentDirectoryWithTheirExactBytes) {
    ResultsFixture f;
    WriteErrorEntry(f.ctx, " Unable to play sound file ", "/snd/done.wav");
    f.clock.localTime = CalendarTime{2024, 5, 5, 3, 17, 14, 31, 0};
    WriteErrorEntry(f.ctx, " Unable to open requested file: ", "/no/such/quillstead.log");
    EXPECT_EQ(f.Contents(f.dir / "qs_error.txt"),
              "\r\nFriday, 3 May 2024 05:14:30 PM\r\n Unable to play sound file /snd/done.wav"
              "\r\nFriday, 3 May 2024 05:14:31 PM\r\n Unable to open requested file: "
              "/no/such/quillstead.log");
    EXPECT_TRUE(f.host.Prompts().empty());
}

TEST(ErrorFile, KeepsWhatTheFileAlreadyHolds) {
    ResultsFixture f;
    // The text has no line end of its own, so the match shows both that opening keeps old content
    // and that the entry supplies the break.
    f.dir.WriteFile("qs_error.txt", "earlier entries");
    WriteErrorEntry(f.ctx, " Memory allocation failure: ", "Filter string");
    EXPECT_EQ(
        f.Contents(f.dir / "qs_error.txt"),
        "earlier entries" + ResultsFixture::Entry(" Memory allocation failure: ", "Filter string"));
}

// A name that holds a line break or a terminal control is quoted in its visible form, so
// that the entry stays one entry and no name passes for another.
TEST(ErrorFile, NamesAreQuotedInTheirVisibleForm) {
    ResultsFixture f;
    WriteErrorEntry(f.ctx, " Unable to open requested file: ",
                    "/logs/run\r\nFriday, 3 May 2024 05:14:30 PM\r\n Forged\x1b[2J.log");
    WriteErrorEntry(f.ctx, " Unable to open requested file: ", "/logs/back\\slash\\x41.log");
    EXPECT_EQ(
        f.Contents(f.dir / "qs_error.txt"),
        ResultsFixture::Entry(
            " Unable to open requested file: ",
            "/logs/run\\x0d\\x0aFriday, 3 May 2024 05:14:30 PM\\x0d\\x0a Forged\\x1b[2J.log") +
            ResultsFixture::Entry(" Unable to open requested file: ",
                                  "/logs/back\\slash\\\\x41.log"));
}

struct FailureCase {
    const char* name;
    FsOp op;
    int nth;  // 0: every call fails
    // Used up one per prompt, in this order.
    std::vector<int> answers;
    bool quiet;
    int expectedPrompts;
    bool expectedWritten;
    int expectedCancelled;
    int expectedSystemErrors;
};

// A file held by another writer is waited for (below); every other failure is asked
// about at once.
TEST(ErrorFile, FailedOpenOrPositionAsksRetryOrAbort) {
    const FailureCase cases[] = {
        {"open, retry", FsOp::OpenForWriting, 1, {PromptRetry}, false, 1, true, 0, 0},
        {"position, retry", FsOp::SeekToEnd, 1, {PromptRetry}, false, 1, true, 0, 0},
        {"open twice, retry twice",
         FsOp::OpenForWriting,
         0,
         {PromptRetry, PromptRetry, PromptAbort},
         false,
         3,
         false,
         1,
         1},
        {"open, abort", FsOp::OpenForWriting, 1, {PromptAbort}, false, 1, false, 1, 1},
        {"position, abort", FsOp::SeekToEnd, 1, {PromptAbort}, false, 1, false, 1, 1},
        {"quiet: dropped unasked", FsOp::OpenForWriting, 1, {}, true, 0, false, 0, 0},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsFixture f(FileSystemKind::Faulty);
        f.switches.QuietMode = c.quiet ? 1 : 0;
        f.faultFs.FailCall(c.op, f.InFolder("qs_error.txt"), c.nth, ERROR_ACCESS_DENIED);
        for (int answer : c.answers) {
            f.host.ScriptAnswers({answer});
        }
        WriteErrorEntry(f.ctx, " Unable to find sound file ", "/snd/x.wav");

        const std::string contents = f.Contents(f.dir / "qs_error.txt");
        const std::string entry =
            ResultsFixture::Entry(" Unable to find sound file ", "/snd/x.wav");
        EXPECT_EQ(contents == entry, c.expectedWritten) << contents;
        if (!c.expectedWritten) {
            EXPECT_EQ(contents.find("sound"), std::string::npos);
        }
        EXPECT_EQ(f.stats.cancelled, c.expectedCancelled);
        EXPECT_EQ(f.stats.systemErrors, c.expectedSystemErrors);
        EXPECT_EQ(f.stats.filesSkipped, 0);

        const std::vector<ShownPrompt> prompts = f.host.Prompts();
        ASSERT_EQ(static_cast<int>(prompts.size()), c.expectedPrompts);
        std::string systemText;
        SystemErrorText(ERROR_ACCESS_DENIED, systemText);
        for (const ShownPrompt& prompt : prompts) {
            EXPECT_TRUE(prompt.errorPrompt);
            EXPECT_EQ(prompt.text, "System Error 5:\r\n" + systemText);
            EXPECT_EQ(prompt.details, systemText + "\r\nqs_error.txt");
            EXPECT_EQ(prompt.buttons & PromptSkip, 0);
            EXPECT_EQ(prompt.owner, PromptOwner::MainWindow);
        }
    }
}

// A full disk takes part of an entry: the file is cut back to where it ended, so that it
// never holds half an entry with the next one run on after it. The user may Retry (here
// once space is free again); in quiet mode the entry is dropped.
TEST(ErrorFile, AnEntryIsWrittenWholeOrNotAtAll) {
    const std::string earlier = ResultsFixture::Entry(" Unable to play sound file ", "a.wav");
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "asking");
        ResultsFixture f(FileSystemKind::Faulty);
        f.switches.QuietMode = quiet ? 1 : 0;
        f.dir.WriteFile("qs_error.txt", earlier);
        const std::string path = f.InFolder("qs_error.txt");
        f.faultFs.FillDiskAfter(path, 10);
        f.host.ScriptAnswers({PromptAbort});
        WriteErrorEntry(f.ctx, " Unable to open requested file: ", "/no/such/quillstead.log");
        EXPECT_EQ(f.Contents(path), earlier);
        ASSERT_EQ(f.host.Prompts().size(), quiet ? 0u : 1u);
        if (!quiet) {
            EXPECT_EQ(f.host.Prompts()[0].text.rfind("System Error 112:\r\n", 0), 0u);
        }

        f.faultFs.ClearRules();
        WriteErrorEntry(f.ctx, " Unable to find sound file ", "b.wav");
        EXPECT_EQ(f.Contents(path),
                  earlier + ResultsFixture::Entry(" Unable to find sound file ", "b.wav"));
    }

    // Retry after space was freed writes the entry whole.
    ResultsFixture f(FileSystemKind::Faulty);
    const std::string path = f.InFolder("qs_error.txt");
    f.faultFs.FillDiskAfter(path, 10);
    f.host.ScriptAnswers({PromptRetry});
    f.faultFs.OnCall([&f](FsOp op, const std::string&) {
        if (op == FsOp::Truncate) {
            f.faultFs.ClearRules();
        }
    });
    WriteErrorEntry(f.ctx, " Unable to find sound file ", "c.wav");
    EXPECT_EQ(f.Contents(path), ResultsFixture::Entry(" Unable to find sound file ", "c.wav"));
    EXPECT_EQ(f.host.Prompts().size(), 1u);
}

// A second writer holding the error file past the wait: the exclusive open refuses and the
// user is asked; once the other writer has let go, the entry goes in.
TEST(ErrorFile, ASecondWriterHoldingTheFileIsAskedAndMayTryLater) {
    ResultsFixture f;
    {
        // Holds the file open until the inner block ends; its destruction there is what lets the
        // later write succeed.
        std::unique_ptr<OutputFile> other;
        ASSERT_EQ(f.realFs.OpenForWriting(f.dir / "qs_error.txt", WriteMode::OpenAlways, other),
                  0u);
        f.host.ScriptAnswers({PromptAbort});
        WriteErrorEntry(f.ctx, " Unable to play sound file ", "a.wav");
        ASSERT_EQ(f.host.Prompts().size(), 1u);
        EXPECT_EQ(f.host.Prompts()[0].text.rfind("System Error 32:\r\n", 0), 0u);
    }
    // OpenAlways created the file, so it exists but is empty: the aborted a.wav entry was dropped
    // and is not written later with b.wav.
    EXPECT_EQ(f.Contents(f.dir / "qs_error.txt"), "");
    WriteErrorEntry(f.ctx, " Unable to play sound file ", "b.wav");
    EXPECT_EQ(f.Contents(f.dir / "qs_error.txt"),
              ResultsFixture::Entry(" Unable to play sound file ", "b.wav"));
    EXPECT_EQ(f.host.Prompts().size(), 1u);
}

// Another run writing an entry holds the error file for a moment: the entry waits for it
// instead of asking or, in quiet mode, being dropped.
TEST(ErrorFile, AnEntryWaitsForAnotherWriterThatLetsGo) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        ResultsFixture f;
        f.switches.QuietMode = quiet ? 1 : 0;
        std::unique_ptr<OutputFile> other;
        ASSERT_EQ(f.realFs.OpenForWriting(f.dir / "qs_error.txt", WriteMode::OpenAlways, other),
                  0u);
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.reset();
        });
        WriteErrorEntry(f.ctx, " Unable to play sound file ", "a.wav");
        letGo.join();
        EXPECT_EQ(f.Contents(f.dir / "qs_error.txt"),
                  ResultsFixture::Entry(" Unable to play sound file ", "a.wav"));
        EXPECT_TRUE(f.host.Prompts().empty());
    }
}

// Another user's link where the error file goes (the folder the program was started in may
// be one that others write to) is a file that cannot be opened: asked about, or dropped in
// quiet mode, and the file it names is never appended to. The user's own link is followed.
TEST(ErrorFile, AnotherUsersLinkInItsPlaceIsAnOpenFailure) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a link another owner";
    }
    const std::string entry = ResultsFixture::Entry(" Unable to play sound file ", "/snd/done.wav");
    for (const uid_t owner : {uid_t{65534}, ::geteuid()}) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE(std::to_string(owner) + (quiet ? ", quiet" : ""));
            TempDir elsewhere;
            elsewhere.WriteFile("victim", "mine");
            ResultsFixture f;
            f.switches.QuietMode = quiet ? 1 : 0;
            f.host.ScriptAnswers({PromptAbort});
            f.dir.Symlink(elsewhere / "victim", "qs_error.txt");
            ASSERT_EQ(::lchown((f.dir / "qs_error.txt").c_str(), owner, owner), 0);
            WriteErrorEntry(f.ctx, " Unable to play sound file ", "/snd/done.wav");
            const bool own = owner == ::geteuid();
            EXPECT_EQ(f.Contents(elsewhere / "victim"), own ? "mine" + entry : "mine");
            EXPECT_EQ(f.host.Prompts().size(), own || quiet ? 0u : 1u);
        }
    }
}

// A FIFO standing where the error file goes is a file that cannot be opened: asked about
// (or dropped in quiet mode), never fed the entry and never waited on.
TEST(ErrorFile, AFifoInItsPlaceIsAnOpenFailure) {
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        ResultsFixture f;
        f.switches.QuietMode = quiet ? 1 : 0;
        f.host.ScriptAnswers({PromptAbort});
        f.dir.MakeFifo("qs_error.txt");
        // O_NONBLOCK lets this open return without a writer. With a reader present, a plain open
        // for writing would succeed, so the FIFO has to be recognised by its type.
        const UniqueFd reader(
            ::open((f.dir / "qs_error.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(reader.Valid());
        WriteErrorEntry(f.ctx, " Unable to play sound file ", "/snd/done.wav");
        char byte = 0;
        // Both 0 (no writer) and -1 (no data yet) mean that nothing was sent.
        EXPECT_LT(::read(reader.Get(), &byte, 1), 1);
        EXPECT_EQ(f.host.Prompts().size(), quiet ? 0u : 1u);
    }
    // Without a reader a blocking open for writing would wait forever, so reaching the next check
    // is itself part of the test.
    ResultsFixture f;
    f.switches.QuietMode = 1;
    f.dir.MakeFifo("qs_error.txt");  // no reader at all
    WriteErrorEntry(f.ctx, " Unable to play sound file ", "/snd/done.wav");
    EXPECT_TRUE(f.host.Prompts().empty());
}

}  // namespace
}  // namespace qs
