// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/comparison_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/event_flags.h"
#include "engine/system_error.h"
#include "engine_fixture.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::EngineFixture;
using test::FileSystemKind;
using test::TempDir;

// A host whose error prompts stay open until the test answers them, as a user would.
class GatedHost : public ScriptedHost {
  public:
    using ScriptedHost::ScriptedHost;

    int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                        PromptOwner owner) override {
        {
            std::unique_lock lock(gate_);
            const int mine = ++opened_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return answered_ >= mine; });
        }
        return ScriptedHost::ShowErrorPrompt(text, details, offerSkip, owner);
    }

    void WaitForOpenPrompts(int count) {
        std::unique_lock lock(gate_);
        changed_.wait(lock, [&] { return opened_ >= count; });
    }
    [[nodiscard]] int OpenedPrompts() {
        std::lock_guard lock(gate_);
        return opened_;
    }
    // Answers the oldest open prompt with `answer`.
    void Answer(int answer) {
        ScriptAnswers({answer});
        std::lock_guard lock(gate_);
        ++answered_;
        changed_.notify_all();
    }
    // Lets every prompt, open or still to come, through with the script's answers.
    void AnswerAll() {
        std::lock_guard lock(gate_);
        answered_ = 1 << 30;
        changed_.notify_all();
    }

  private:
    std::mutex gate_;
    std::condition_variable changed_;
    int opened_ = 0;
    int answered_ = 0;
};

// Moves the clock on while the run reads the Source box, between its start and its end.
class TickingHost : public GatedHost {
  public:
    TickingHost(const Settings& settings, test::FixedClock& clock, uint32_t step)
        : GatedHost(settings), clock_(clock), step_(step) {}
    std::string ReadBoxText(Box box) override {
        if (box == Box::Source) {
            clock_.Advance(step_);
        }
        return GatedHost::ReadBoxText(box);
    }

  private:
    test::FixedClock& clock_;
    uint32_t step_;
};

// One run started by the session's runner: joins its thread on every way out of a test.
class StartedRun {
  public:
    StartedRun(EngineFixture& f, GatedHost& host)
        : host_(host), ctx_(f.ContextWith(host)), runner_(f.session, host) {
        f.flags.SetRunActive(false);  // as a session is before its first run
    }
    ~StartedRun() {
        runner_.Stop();
        host_.AnswerAll();
        Join();
    }

    bool Start() {
        return runner_.Start([this](RunEnd end) { end_ = end; }) == StartOutcome::Started;
    }
    void Join() { runner_.Join(); }
    ComparisonContext& Ctx() { return ctx_; }
    ComparisonRunner& Runner() { return runner_; }
    [[nodiscard]] std::optional<RunEnd> End() const { return end_; }

  private:
    GatedHost& host_;
    ComparisonContext ctx_;
    ComparisonRunner runner_;
    std::optional<RunEnd> end_;
};

// A run whose Source path is missing: its path check opens an error prompt and waits.
struct MissingSourceRun {
    TempDir tree;
    EngineFixture f;
    GatedHost host{f.settings};
    StartedRun run{f, host};

    MissingSourceRun() {
        f.flags.SetRunActive(false);
        host.BoxModel(Box::Source).text = tree / "missing";
        host.BoxModel(Box::Target).text = tree.Path();
        host.BoxModel(Box::Filter).text = "*.*";
    }
};

void NoSecondPromptFor(GatedHost& host, std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
    EXPECT_EQ(host.OpenedPrompts(), 1) << "a paused run went on";
}

TEST(ThreadComparison, RunClearsTheOldMessagesAndEndsWithReadyAndItsDuration) {
    EngineFixture f(FileSystemKind::Faulty);
    f.flags.SetRunActive(false);
    f.switches.QuietMode = 1;  // every box is empty: three refusals, no prompts
    for (int i = 0; i < 25; ++i) {
        f.store.StoreInsert(i, "/old", " old", i + 1, 3, 1, nullptr, nullptr);
    }
    // Time passes between the start tick and the end; freeing the old records does not count.
    TickingHost host(f.settings, f.clock, 250);
    StartedRun run(f, host);
    ASSERT_TRUE(run.Start());
    run.Join();

    EXPECT_EQ(run.End(), RunEnd::Finished);
    EXPECT_EQ(f.stats.durationMs, 250u);
    EXPECT_EQ(f.status.StatusBarText(StatusPart::State), "Ready");
    EXPECT_FALSE(f.flags.IsRunActive());
    EXPECT_TRUE(f.flags.walkerIdle.load());
    ASSERT_EQ(f.store.Count(), 3u);
    EXPECT_EQ(f.Message(0).message, " No Source Path Specified");
    EXPECT_EQ(f.Message(0).sequenceKey, -1) << "keys start again at the new run";
}

TEST(ThreadComparison, DurationIsUnsignedAcrossATickWrap) {
    EngineFixture f(FileSystemKind::Faulty);
    f.flags.SetRunActive(false);
    f.switches.QuietMode = 1;
    f.clock.SetTick(0xFFFFFF00u);
    TickingHost host(f.settings, f.clock, 0x200);
    StartedRun run(f, host);
    ASSERT_TRUE(run.Start());
    run.Join();
    EXPECT_EQ(f.stats.durationMs, 0x200u);
}

TEST(ThreadComparison, RunEndAsksToCloseWhenQuitDuringTheRunOrExitWhenDone) {
    struct Case {
        bool closeAfterRun;
        int exitWhenDone;
        RunEnd end;
    };
    const Case cases[] = {{false, 0, RunEnd::Finished},
                          {true, 0, RunEnd::FinishedClose},
                          {false, 1, RunEnd::FinishedClose}};
    for (const Case& c : cases) {
        EngineFixture f;
        f.flags.SetRunActive(false);
        f.switches.QuietMode = 1;
        f.switches.ExitWhenDone = c.exitWhenDone;
        {
            std::lock_guard lock(f.flags.runLock);
            f.flags.closeAfterRun = c.closeAfterRun;
        }
        GatedHost host(f.settings);
        StartedRun run(f, host);
        ASSERT_TRUE(run.Start());
        run.Join();
        EXPECT_EQ(run.End(), c.end);
    }
}

TEST(ThreadComparison, StartSetsTheRunFlags) {
    MissingSourceRun r;
    {
        std::lock_guard lock(r.f.flags.runLock);
        r.f.flags.mainWindowDisabled = true;
        r.f.flags.pause.Pause();
    }
    ASSERT_TRUE(r.run.Start());
    r.host.WaitForOpenPrompts(1);
    {
        std::lock_guard lock(r.f.flags.runLock);
        EXPECT_TRUE(r.f.flags.runActive);
        EXPECT_FALSE(r.f.flags.pause.Paused());
        EXPECT_FALSE(r.f.flags.mainWindowDisabled);
    }
    EXPECT_EQ(r.f.status.StatusBarText(StatusPart::State), "Comparing ...");
    EXPECT_EQ(r.f.status.StatusBarText(StatusPart::Count), " ");
    EXPECT_FALSE(r.f.flags.walkerIdle.load());
}

// A Stop that comes before the run has even cleared its record still makes the record say
// the run was cancelled: the summary never calls a stopped run complete.
TEST(ThreadComparison, AStopRightAfterTheStartIsACancelledRun) {
    TempDir tree;
    tree.Build("src/a\nsrc/b\ndst/a\n");
    EngineFixture f;
    f.flags.SetRunActive(false);
    f.switches.QuietMode = 1;
    f.SetBoxes(tree / "src", tree / "dst", "*.*");
    ComparisonRunner runner(f.session, f.host);
    int stopped = 0;
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(runner.Start(), StartOutcome::Started);
        // Held at the pause gate, the run is certainly still on when Stop comes; a run that
        // was quicker than the pause is not counted.
        const bool held = runner.Pause();
        runner.Stop();
        runner.Join();
        if (held) {
            ++stopped;
            ASSERT_EQ(f.stats.cancelled, 1) << "run " << i;
        }
    }
    EXPECT_GT(stopped, 0);
}

TEST(ThreadComparison, StartWhileARunIsOnLeavesThatRunAlone) {
    MissingSourceRun r;
    ASSERT_TRUE(r.run.Start());
    r.host.WaitForOpenPrompts(1);
    EXPECT_EQ(r.run.Runner().Start(), StartOutcome::AlreadyRunning);
    EXPECT_TRUE(r.f.flags.IsRunActive());
}

TEST(ThreadComparison, PauseThenStopEndsTheRunWithoutRecordingTheInterruptedStep) {
    MissingSourceRun r;
    ASSERT_TRUE(r.run.Start());
    r.host.WaitForOpenPrompts(1);
    EXPECT_TRUE(PauseComparison(r.run.Ctx()));
    EXPECT_FALSE(PauseComparison(r.run.Ctx())) << "already paused";
    r.host.Answer(PromptRetry);  // the retry waits at the pause gate
    NoSecondPromptFor(r.host, std::chrono::milliseconds(50));

    StopComparison(r.run.Ctx());
    r.run.Join();

    EXPECT_EQ(r.run.End(), RunEnd::Finished);
    EXPECT_EQ(r.host.OpenedPrompts(), 1);
    EXPECT_EQ(r.f.store.Count(), 0u);
    EXPECT_EQ(r.f.stats.cancelled, 1);
    EXPECT_EQ(r.f.stats.systemErrors, 0);
    EXPECT_FALSE(r.f.flags.pause.Paused());
    EXPECT_EQ(r.f.status.StatusBarText(StatusPart::State), "Ready");
}

TEST(ThreadComparison, PauseThenResumeGoesOnWhereTheRunStood) {
    MissingSourceRun r;
    ASSERT_TRUE(r.run.Start());
    r.host.WaitForOpenPrompts(1);
    EXPECT_TRUE(PauseComparison(r.run.Ctx()));
    r.host.Answer(PromptRetry);
    NoSecondPromptFor(r.host, std::chrono::milliseconds(50));

    EXPECT_TRUE(ResumeComparison(r.run.Ctx()));
    EXPECT_FALSE(ResumeComparison(r.run.Ctx())) << "not paused any more";
    r.host.WaitForOpenPrompts(2);  // the path check is retried
    r.host.Answer(PromptAbort);
    r.run.Join();

    ASSERT_EQ(r.f.store.Count(), 1u);
    EXPECT_EQ(r.f.Message(0).path, r.tree / "missing");
    EXPECT_EQ(r.f.Message(0).message,
              " System Error 2: " + SqueezeControlChars(SystemTextOf(ERROR_FILE_NOT_FOUND)));
    EXPECT_EQ(r.f.stats.cancelled, 1);
    EXPECT_EQ(r.f.stats.systemErrors, 1);
}

TEST(ThreadComparison, StopWhileAPromptIsOpenEndsTheRunOnceItIsAnswered) {
    struct Case {
        int answer;
        std::size_t messages;  // Abort records the failure; Retry finds the run stopped
        int systemErrors;
    };
    for (const Case& c : {Case{PromptRetry, 0, 0}, Case{PromptAbort, 1, 1}}) {
        MissingSourceRun r;
        ASSERT_TRUE(r.run.Start());
        r.host.WaitForOpenPrompts(1);
        StopComparison(r.run.Ctx());  // the thread holds no lock while it asks
        EXPECT_FALSE(r.f.flags.IsRunActive());
        r.host.Answer(c.answer);
        r.run.Join();

        EXPECT_EQ(r.host.OpenedPrompts(), 1);
        EXPECT_EQ(r.f.store.Count(), c.messages) << c.answer;
        EXPECT_EQ(r.f.stats.cancelled, 1);
        EXPECT_EQ(r.f.stats.systemErrors, c.systemErrors);
        EXPECT_EQ(r.run.End(), RunEnd::Finished);
    }
}

TEST(ThreadComparison, PauseResumeAndStopDoNothingWithoutARun) {
    EngineFixture f;
    f.flags.SetRunActive(false);
    EXPECT_FALSE(PauseComparison(f.ctx));
    EXPECT_FALSE(ResumeComparison(f.ctx));
    StopComparison(f.ctx);
    EXPECT_EQ(f.stats.cancelled, 0);
}

}  // namespace
}  // namespace qs
