// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The status record the windows read: what a walk writes for every entry costs no
// allocation once the texts have had room, and every change still shows as a new
// generation with the totals read as they are.
#include "engine/run_status.h"

#include <gtest/gtest.h>

#include <string>

#include "failing_allocations.h"

namespace qs {
namespace {

using test::FailAllocations;

// What the walk writes about one compared entry, in its order.
void WriteEntry(RunStatus& status, const std::string& source, const std::string& target,
                const std::string& searchPath) {
    status.SetCaption("Quillstead - Comparing ...");
    status.SetProgressPosition(0);
    status.SetProgressRange(100);
    status.SetPaths(source, target);
    status.CountEntryChecked();
    status.SetSizeText("1234567");
    status.SetCheckedBytes(0);
    status.AddBytesCompared(1234567);
    status.SetProgressPosition(100);
    status.SetSizeText(" ");
    status.SetCheckedBytes(-1);
    status.SetCaption("Quillstead - Searching ...");
    status.SetPaths(searchPath, " ");
}

TEST(RunStatus, WritingAnEntryAllocatesNothingOnceItsTextsHadRoom) {
    RunStatus status;
    const std::string folder = "/media/backup/some/folder/well/past/the/short/string/room/";
    const std::string search = folder + "*.*";
    WriteEntry(status, folder + "a-long-first-name.txt", folder + "a-long-first-name.txt", search);
    const std::string source = folder + "second.txt";
    const std::string target = folder + "other.txt";
    {
        FailAllocations failing;
        EXPECT_NO_THROW(WriteEntry(status, source, target, search));
    }
    const RunStatusSnapshot shown = status.Snapshot();
    EXPECT_EQ(shown.caption, "Quillstead - Searching ...");
    EXPECT_EQ(shown.sourcePath, search);
    EXPECT_EQ(shown.entriesChecked, 2u);
    EXPECT_EQ(shown.bytesCompared, 2u * 1234567);
}

TEST(RunStatus, EveryChangeIsANewGenerationAndARepeatedTextIsNone) {
    RunStatus status;
    const uint64_t start = status.Generation();
    status.SetCaption("Quillstead - Searching ...");
    const uint64_t captioned = status.Generation();
    EXPECT_GT(captioned, start);
    status.SetCaption("Quillstead - Searching ...");
    EXPECT_EQ(status.Generation(), captioned);
    status.CountEntryChecked();
    const uint64_t counted = status.Generation();
    EXPECT_GT(counted, captioned);
    EXPECT_EQ(status.Snapshot().generation, counted);
    status.AddBytesCompared(10);
    EXPECT_GT(status.Generation(), counted);
    const uint64_t before = status.Generation();
    status.ResetRunTotals();
    EXPECT_GT(status.Generation(), before) << "clearing the totals goes forward, never back";
    EXPECT_EQ(status.Snapshot().entriesChecked, 0u);
    EXPECT_EQ(status.Snapshot().bytesCompared, 0u);
}

// The entry a worker compared is shown in one write, which leaves what the separate writes
// of a comparison on the walk's thread leave.
TEST(RunStatus, AnEntryShownInOneWriteLeavesWhatItsSeparateWritesLeave) {
    RunStatus separate;
    RunStatus once;
    for (RunStatus* status : {&separate, &once}) {
        status->SetSizeText("77");
        status->SetCheckedBytes(5);
        status->SetProgressRange(9);
        status->SetProgressPosition(3);
    }
    separate.SetProgressPosition(0);
    separate.SetProgressRange(100);
    separate.SetPaths("/s/f", "/t/f");
    separate.CountEntryChecked();
    separate.SetProgressRange(4);
    separate.AddBytesCompared(50000);
    separate.SetProgressPosition(50000);
    separate.SetSizeText(" ");
    separate.SetCheckedBytes(-1);
    once.ShowEntryDone("/s/f", "/t/f", 4, 50000, 50000);
    const RunStatusSnapshot a = separate.Snapshot();
    const RunStatusSnapshot b = once.Snapshot();
    EXPECT_EQ(b.sourcePath, a.sourcePath);
    EXPECT_EQ(b.targetPath, a.targetPath);
    EXPECT_EQ(b.sizeText, a.sizeText);
    EXPECT_EQ(b.checkedBytes, a.checkedBytes);
    EXPECT_EQ(b.progressRange, a.progressRange);
    EXPECT_EQ(b.progressPosition, a.progressPosition);
    EXPECT_EQ(b.entriesChecked, a.entriesChecked);
    EXPECT_EQ(b.bytesCompared, a.bytesCompared);
}

}  // namespace
}  // namespace qs
