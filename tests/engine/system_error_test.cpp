// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/system_error.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/event_flags.h"
#include "engine_fixture.h"

namespace qs {
namespace {

using test::EngineFixture;

// A run of control characters adds one space, unless the result is still empty or already ends in
// a space. So the four characters in "one\r\n\r\ntwo" give "one two", and the three before
// "Leading" give nothing.
TEST(SystemError, SqueezeTurnsEveryRunOfControlCharactersIntoOneSpace) {
    struct Case {
        const char* text;
        const char* squeezed;
    };
    // The literal with \x7f is split in two because a hex escape takes every hex digit that
    // follows, and the "c" would become part of it. That case also shows that 0x7f counts as a
    // control character.
    const Case cases[] = {
        {"Access is denied.\r\n", "Access is denied. "},
        {"\r\n\tLeading", "Leading"},
        {"one\r\n\r\ntwo", "one two"},
        {"one \r\ntwo", "one two"},  // no space after a space
        {"one  two", "one  two"},    // spaces themselves are copied
        {"a\tb\x7f"
         "c",
         "a b c"},
        {"caf\xe9\r\n", "caf\xe9 "},  // bytes above ASCII are ordinary characters
        {"", ""},
        {"\r\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqueezeControlChars(c.text), c.squeezed) << c.text;
    }
}

// ERROR_WRONG_DISK has a fixed text with its own line end, and code 0 gives an empty text. Other
// codes take what the system reports, so the expected text is fetched at run time and not spelled
// out here.
TEST(SystemError, WrongDiskHasItsOwnTextWhateverTheSystemSays) {
    EXPECT_EQ(SystemTextOf(ERROR_WRONG_DISK), "The wrong disk is in the drive.\r\n");
    std::string systemText;
    SystemErrorText(ERROR_ACCESS_DENIED, systemText);
    EXPECT_EQ(SystemTextOf(ERROR_ACCESS_DENIED), systemText);
    EXPECT_EQ(SystemTextOf(0), "");
}

TEST(SystemError, PromptCountsEachAnswer) {
    struct Case {
        int answer;
        int cancelled;
        int systemErrors;
        int filesSkipped;
    };
    // Abort counts an error and cancels the run, Skip counts an error and a skipped file. Retry
    // counts nothing, so a second attempt that succeeds leaves no error behind.
    const Case cases[] = {
        {PromptAbort, 1, 1, 0},
        {PromptSkip, 0, 1, 1},
        {PromptRetry, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.host.ScriptAnswers({c.answer});
        const std::string path = "/data/locked.bin";
        EXPECT_EQ(PromptSystemError(f.ctx, ERROR_SHARING_VIOLATION, &path, true,
                                    PromptOwner::StatusWindow),
                  c.answer);
        EXPECT_EQ(f.stats.cancelled, c.cancelled) << c.answer;
        EXPECT_EQ(f.stats.systemErrors, c.systemErrors) << c.answer;
        EXPECT_EQ(f.stats.filesSkipped, c.filesSkipped) << c.answer;
        EXPECT_EQ(f.store.Count(), 0u) << "the prompt records no message";
    }
}

TEST(SystemError, PromptShowsTheCodeTheSystemTextAndThePath) {
    struct Case {
        ErrorCode code;
        const char* path;  // null: none given
        bool offerSkip;
        const char* text;
        const char* details;
        int buttons;
    };
    // The details are the system text, then a line end and the path. The text ends its own line,
    // so a blank line comes between them; code 9999 has no text and leaves "\r\n/x". An empty path
    // acts like none. In the buttons, 32 + 64 is always there, 16 comes with offerSkip and 128
    // with details that are not empty.
    const Case cases[] = {
        {ERROR_WRONG_DISK, "/media/disc/a", true,
         "System Error 34:\r\nThe wrong disk is in the drive.\r\n",
         "The wrong disk is in the drive.\r\n\r\n/media/disc/a", 16 + 32 + 64 + 128},
        {ERROR_WRONG_DISK, nullptr, false,
         "System Error 34:\r\nThe wrong disk is in the drive.\r\n",
         "The wrong disk is in the drive.\r\n", 32 + 64 + 128},
        {ERROR_WRONG_DISK, "", false, "System Error 34:\r\nThe wrong disk is in the drive.\r\n",
         "The wrong disk is in the drive.\r\n", 32 + 64 + 128},
        {9999, "/x", false, "System Error 9999:\r\n", "\r\n/x", 32 + 64 + 128},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.host.ScriptAnswers({PromptRetry});
        // The string must outlive the call because its address is passed. A null path is passed on
        // as null, so that it stays a separate case from the empty one.
        const std::string path = c.path != nullptr ? c.path : "";
        PromptSystemError(f.ctx, c.code, c.path != nullptr ? &path : nullptr, c.offerSkip,
                          PromptOwner::StatusWindow);
        const auto prompts = f.host.Prompts();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_TRUE(prompts[0].errorPrompt);
        EXPECT_EQ(prompts[0].text, c.text);
        EXPECT_EQ(prompts[0].details, c.details);
        EXPECT_EQ(prompts[0].buttons, c.buttons);
        EXPECT_EQ(prompts[0].owner, PromptOwner::StatusWindow);
    }
}

// With nothing to show as details, 128 drops out of the buttons and only 32 + 64 remains.
TEST(SystemError, PromptWithoutSystemTextOrPathShowsNoDetails) {
    EngineFixture f;
    PromptSystemError(f.ctx, 9999, nullptr, false, PromptOwner::MainWindow);
    const auto prompts = f.host.Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].details, "");
    EXPECT_EQ(prompts[0].buttons, 32 + 64);
    EXPECT_EQ(prompts[0].answer, PromptAbort) << "an empty script answers Abort";
}

// Quiet mode returns PromptNotShown, which is no user's answer, so a caller must handle it besides
// Abort, Skip and Retry. Neither the error count nor the cancelled mark changes.
TEST(SystemError, QuietModeShowsAndCountsNothing) {
    EngineFixture f;
    f.switches.QuietMode = 1;
    const std::string path = "/x";
    EXPECT_EQ(PromptSystemError(f.ctx, ERROR_ACCESS_DENIED, &path, true, PromptOwner::MainWindow),
              PromptNotShown);
    EXPECT_TRUE(f.host.Prompts().empty());
    EXPECT_EQ(f.stats.systemErrors, 0);
    EXPECT_EQ(f.stats.cancelled, 0);
}

TEST(SystemError, RecordAddsTheSqueezedTextWithTheSkipFlag) {
    EngineFixture f;
    std::string accessDenied;
    SystemErrorText(ERROR_ACCESS_DENIED, accessDenied);
    // The return value is the number of the new message, counted from 1. The sequence key repeats
    // it, negative for the folder: 1 for the first record and -2 for the second.
    EXPECT_EQ(RecordSystemError(f.ctx, ERROR_ACCESS_DENIED, "/s/a", false, true), 1);
    EXPECT_EQ(RecordSystemError(f.ctx, ERROR_WRONG_DISK, "/s/d/", true, false), 2);

    EXPECT_EQ(f.Message(0).path, "/s/a");
    // The expected text goes through the same squeeze, which turns the system's line end into a
    // single space and keeps the message on one line.
    EXPECT_EQ(f.Message(0).message, " System Error 5: " + SqueezeControlChars(accessDenied));
    EXPECT_EQ(f.Message(0).eventFlags, 2049u);
    EXPECT_EQ(f.Message(0).sequenceKey, 1);
    EXPECT_EQ(f.Message(1).message, " System Error 34: The wrong disk is in the drive. ");
    EXPECT_EQ(f.Message(1).eventFlags, EF_SYSTEM_ERROR);
    EXPECT_EQ(f.Message(1).sequenceKey, -2);
    // No entry data is passed in, so the source side of the record keeps its default value.
    EXPECT_EQ(f.Message(1).source, EntryData{});
    // Unlike the prompt, which counts by the answer given, recording leaves the totals alone, so
    // doing both for one failure does not count it twice.
    EXPECT_EQ(f.stats.systemErrors, 0) << "recording counts nothing";
}

}  // namespace
}  // namespace qs
