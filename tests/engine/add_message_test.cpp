// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/add_message.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "engine/event_flags.h"
#include "engine_fixture.h"
#include "failing_allocations.h"

namespace qs {
namespace {

using test::EngineFixture;
using test::FailAllocations;

// Files and folders draw on one counter: the key's size is the arrival number and a folder's key
// is negative. The second folder is the fourth message, so its key is -4, not -2.
TEST(AddMessage, KeysCountTextsAndResultsFollowArrivalOrder) {
    struct Step {
        bool isFolder;
        int32_t key;
        const char* countText;
    };
    const Step steps[] = {
        {true, -1, "1 Message"},
        {false, 2, "2 Messages"},
        {false, 3, "3 Messages"},
        {true, -4, "4 Messages"},
    };
    EngineFixture f;
    int expectedCount = 0;
    for (const Step& step : steps) {
        ++expectedCount;
        EXPECT_EQ(
            AddMessage(f.ctx, "/t/x", " Target File Not Found", step.isFolder, EF_FILE_NOT_FOUND),
            expectedCount);
        const MessageRecord& record = f.Message(expectedCount - 1);
        EXPECT_EQ(record.sequenceKey, step.key);
        EXPECT_EQ(record.IsFolder(), step.isFolder);
        EXPECT_EQ(record.iconIndex, 0) << "the list's delegate finds the icon itself";
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), step.countText);
        EXPECT_EQ(f.stats.messagesWritten, expectedCount);
    }
}

TEST(AddMessage, KeepsTheEntryDataGiven) {
    EngineFixture f;
    const EntryData source{0x80, 1, 2, 3, 100};
    const EntryData target{0x81, 1, 2, 4, 150};
    AddMessage(f.ctx, "/t/a", " Size Different", false, EF_SIZE, &source, &target);
    EXPECT_EQ(f.Message(0).source, source);
    EXPECT_EQ(f.Message(0).target, target);
    EXPECT_EQ(f.Message(0).eventFlags, EF_SIZE);
}

// Once listLimited is set, the text names the limit instead of the count: with a limit of 5 and
// one message stored it still says 5.
TEST(AddMessage, ShowsTheLimitTextOnceTheListIsLimited) {
    struct Case {
        int maxMessages;
        const char* text;
    };
    for (const Case& c :
         {Case{1, "List Limited To 1 Message"}, Case{5, "List Limited To 5 Messages"}}) {
        EngineFixture f;
        // The limit that stopped the run, as the limit check records it.
        f.stats.messageLimit = c.maxMessages;
        f.flags.listLimited = true;
        AddMessage(f.ctx, "/t/a", " m", false, EF_SIZE);
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), c.text);
    }
}

TEST(AddMessage, DropsARecordThatCannotBeObtainedAndRestoresTheWindow) {
    EngineFixture f;
    AddMessage(f.ctx, "/t/a", " first", false, EF_SIZE);
    // Minimised first, so that the restore request counted below has a window to bring back.
    f.status.SetWindowMinimised(true);
    // Both strings are built ahead of the block, so that preparing the arguments needs no memory
    // while allocations fail.
    const std::string path = "/t/b";
    const std::string message = " second";
    int result = 0;
    {
        // Lives just for this block; the expectations after it can allocate again.
        FailAllocations failing;
        result = AddMessage(f.ctx, path, message, false, EF_SIZE);
    }
    EXPECT_EQ(result, 1) << "the unchanged count";
    EXPECT_EQ(f.store.Count(), 1u);
    EXPECT_EQ(f.stats.messagesWritten, 1);
    EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), "1 Message");
    EXPECT_EQ(f.status.Snapshot().restoreRequests, 1u);

    // The run goes on: the next message is stored with the next key.
    EXPECT_EQ(AddMessage(f.ctx, "/t/c", " third", true, EF_ATTRIBUTES), 2);
    // The dropped message used up no key: this folder is the second one stored, so it gets -2
    // rather than -3.
    EXPECT_EQ(f.Message(1).sequenceKey, -2);
}

TEST(AddMessage, CountAndLimitTexts) {
    EXPECT_EQ(MessageCountText(0), "0 Messages");
    EXPECT_EQ(MessageCountText(1), "1 Message");
    EXPECT_EQ(MessageCountText(2), "2 Messages");
    // Zero takes the singular here but the plural in the count text above, so the two texts do not
    // share one plural rule.
    EXPECT_EQ(ListLimitedText(0), "List Limited To 0 Message");
    EXPECT_EQ(ListLimitedText(1), "List Limited To 1 Message");
    EXPECT_EQ(ListLimitedText(100), "List Limited To 100 Messages");
}

// The limit counts as reached from equality upwards: with a maximum of 5, a count of 4 passes
// while 5 and 6 do not. With the switch off even 500 passes.
TEST(AddMessage, LimitIsReachedAtMaxMessagesOnlyWhenTheLimitIsOn) {
    struct Case {
        int useLimit;
        int maxMessages;
        int count;
        bool reached;
    };
    const Case cases[] = {
        {1, 5, 4, false}, {1, 5, 5, true},    {1, 5, 6, true},
        {0, 5, 5, false}, {0, 5, 500, false}, {1, 1, 1, true},
    };
    EngineFixture f;
    for (const Case& c : cases) {
        f.settings.UseMessageLimit = c.useLimit;
        f.settings.MaxMessages = c.maxMessages;
        // Publishing follows both edits and precedes the check, so that each case is judged by its
        // own values and not by those of the case before.
        f.session.PublishLiveSettings();
        EXPECT_EQ(MessageLimitReached(f.ctx, c.count), c.reached)
            << c.useLimit << " " << c.maxMessages << " " << c.count;
    }
}

}  // namespace
}  // namespace qs
