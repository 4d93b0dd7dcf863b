// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/compare_entry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "compare_support.h"
#include "engine/contents_comparer.h"
#include "engine/event_flags.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::CompareOne;
using test::ContentsOnly;
using test::CopyRunSwitches;
using test::EngineFixture;
using test::FileSystemKind;
using test::LookupOverride;
using test::MakeSocket;
using test::Pattern;
using test::TempDir;

// The counters a difference message adds to, in the order of the message's pieces.
struct DifferenceCounters {
    // Folders have neither contents nor size counters, so this and the next member stay 0 in
    // whatever FolderCounters returns.
    int contents = 0;
    int size = 0;
    int creation = 0;
    int modification = 0;
    int access = 0;
    int attributes = 0;

    // Comparing all six members at once means that one EXPECT_EQ proves both that the expected
    // counters rose and that no other counter moved.
    bool operator==(const DifferenceCounters&) const = default;
};

// GoogleTest finds this operator when an EXPECT_EQ on two DifferenceCounters fails and prints both
// sides with it; without it the failure would show raw bytes. The labels are the same short forms
// the abbreviated messages use.
std::ostream& operator<<(std::ostream& out, const DifferenceCounters& c) {
    return out << "{C " << c.contents << ", S " << c.size << ", CT " << c.creation << ", MT "
               << c.modification << ", AT " << c.access << ", A " << c.attributes << "}";
}

// The initialiser is positional, so the order here must follow the members of DifferenceCounters.
// Swapping two lines would still compile, since every member is an int, and would put a count
// under the wrong label.
DifferenceCounters FileCounters(const ComparisonStats& stats) {
    return {stats.contentsDifferent,         stats.fileSizeDifferent,
            stats.fileCreationTimeDifferent, stats.fileModTimeDifferent,
            stats.fileAccessTimeDifferent,   stats.fileAttributesDifferent};
}

// The two leading zeros fill the contents and size places, for which folders have no counter. They
// also keep the remaining four values aligned with the members, as the initialiser is positional.
DifferenceCounters FolderCounters(const ComparisonStats& stats) {
    return {0,
            0,
            stats.dirCreationTimeDifferent,
            stats.dirModTimeDifferent,
            stats.dirAccessTimeDifferent,
            stats.dirAttributesDifferent};
}

// One count for every difference the flags name.
DifferenceCounters CountersFor(uint32_t flags) {
    // Each flag gives at most 1, which is enough because a case compares a single entry with a
    // fresh fixture. EF_CONTENTS | EF_SIZE, for example, becomes {C 1, S 1, CT 0, MT 0, AT 0, A
    // 0}.
    const auto one = [flags](uint32_t flag) { return (flags & flag) != 0 ? 1 : 0; };
    return {one(EF_CONTENTS), one(EF_SIZE),        one(EF_CREATION_TIME),
            one(EF_MOD_TIME), one(EF_ACCESS_TIME), one(EF_ATTRIBUTES)};
}

// The check switch of each difference, for files and for folders (folders have no
// contents or size switch).
int* CheckSwitch(ReportFlags& report, uint32_t flag, bool isFolder) {
    // The switch matches one single flag. A combination such as EF_SIZE | EF_MOD_TIME matches no
    // case and falls to the default, so callers have to pass the flags one at a time.
    switch (flag) {
        case EF_CONTENTS:
            return isFolder ? nullptr : &report.CheckFilesDifferent;
        case EF_SIZE:
            return isFolder ? nullptr : &report.CheckFileSize;
        case EF_CREATION_TIME:
            return isFolder ? &report.CheckDirCreationTime : &report.CheckFileCreationTime;
        case EF_MOD_TIME:
            return isFolder ? &report.CheckDirModTime : &report.CheckFileModTime;
        case EF_ACCESS_TIME:
            return isFolder ? &report.CheckDirAccessTime : &report.CheckFileAccessTime;
        case EF_ATTRIBUTES:
            return isFolder ? &report.CheckDirAttributes : &report.CheckFileAttributes;
        // Null here, like null for a folder's contents or size, means that there is no switch to
        // change. A caller must test the pointer before writing through it.
        default:
            return nullptr;
    }
}

// The six flags that stand for differences, used both as "change everything" and as "switch every
// check off". The flags for missing targets, system errors and file errors are not among them.
constexpr uint32_t kDifferenceFlags =
    EF_CONTENTS | EF_SIZE | EF_CREATION_TIME | EF_MOD_TIME | EF_ACCESS_TIME | EF_ATTRIBUTES;

// Clears the check of each flag in the mask by walking single bits upwards from EF_SIZE to
// EF_CONTENTS. This relies on all six difference flags lying between those two; a new flag outside
// that range would be passed over without any sign of it.
void SwitchOff(ReportFlags& report, uint32_t flags, bool isFolder) {
    for (uint32_t flag = EF_SIZE; flag <= EF_CONTENTS; flag <<= 1) {
        // CheckSwitch gives null for bits that have no switch for this kind of entry, so a folder
        // can be given the whole of kDifferenceFlags and its contents and size bits are simply
        // skipped.
        if (int* check = CheckSwitch(report, flag, isFolder); check != nullptr && (flags & flag)) {
            *check = 0;
        }
    }
}

// Times a file system would never give two entries made one after the other, so that
// only what a case changes differs.
constexpr FileTime kCreated = 133'000'000'000'000'000ULL;
// The three times are different from one another, so a record that carried one time in the place
// of another would not compare equal to the expected data.
constexpr FileTime kAccessed = kCreated + 20'000'000;
constexpr FileTime kWritten = kCreated + 10'000'000;

// Gives an entry the same three times as any other entry passed through here. It overwrites
// whatever was there, so it has to run before a case makes its own change to a time.
void FixTimes(EntryData& data) {
    data.creationTime = kCreated;
    data.accessTime = kAccessed;
    data.writeTime = kWritten;
}

// Changes the source data where `changed` names a piece of metadata.
void ChangeMetadata(EntryData& source, uint32_t changed) {
    // The bit is flipped and not set, so the result differs from the target's attributes whatever
    // the mode was, provided the two were equal beforehand. The caller copies the target's
    // attributes first for that reason.
    if (changed & EF_ATTRIBUTES) {
        source.attributes ^= 01u << PERMISSION_SHIFT;  // others may execute
    }
    // One unit is the smallest step a FileTime can take. Expecting a difference from it shows that
    // times are compared exactly, with no tolerance; the same holds for the access and
    // modification times below.
    if (changed & EF_CREATION_TIME) {
        source.creationTime += 1;
    }
    if (changed & EF_ACCESS_TIME) {
        source.accessTime += 1;
    }
    if (changed & EF_MOD_TIME) {
        source.writeTime += 1;
    }
    // File cases that pass kDifferenceFlags carry this bit as well. There the source "abc" goes
    // from a listed size of 3 to 8 against the target's 4, so the sizes still differ and the
    // expected message is the same.
    if (changed & EF_SIZE) {
        source.size += 5;  // only ever given to folders, whose sizes are never compared
    }
}

// Compares source/name with target/name in walk form, the target's lookup data replaced
// by `target` and the source's data given as `source`.
EntryOutcome CompareWithData(EngineFixture& fixture, ContentsComparer& comparer,
                             const TempDir& source, const TempDir& target, const FindData& entry,
                             const EntryData& targetData) {
    // The override answers for the target's path in place of the real file system. The source
    // needs none: its data go in with the WalkEntry, as a listing of the folder would supply them.
    LookupOverride fs(fixture.realFs);
    // A folder target is looked up through its "/." path, a file by its plain name. The overridden
    // path must be spelt exactly as the comparison asks for it, or the real data would come back
    // and the case would test nothing.
    const std::string lookupPath =
        entry.IsDirectory() ? target / (entry.name + "/.") : target / entry.name;
    fs.Override(lookupPath, targetData);
    // Everything but the file system is the fixture's own, so the counters, messages and status
    // changes end up where the test reads them afterwards.
    ComparisonContext ctx{fixture.settings, fixture.switches, fixture.stats, fixture.flags,
                          fixture.store,    fixture.status,   fixture.host,  fs,
                          fixture.clock};
    // This comes after the test has set its checks and before CompareEntry, the same order the
    // CompareFilePair tests keep when they build their run by hand.
    CopyRunSwitches(fixture);
    const WalkEntry walk{source.Path(), target.Path(), entry};
    return CompareEntry(ctx, comparer, walk);
}

// One row of the difference table: what the two entries hold, which metadata is altered, which
// checks are off, and what must be reported. Rows use designated initialisers, which have to
// follow the order of these members, and leave out whatever keeps its default.
struct DifferenceCase {
    const char* name;
    bool isFolder = false;
    const char* sourceBytes = "";  // files only
    // The bytes also decide the size difference of a file: "abc" against "abcd" differs in size
    // without EF_SIZE in `changed`.
    const char* targetBytes = "";
    uint32_t changed = 0;       // metadata given to the source only
    uint32_t switchedOff = 0;   // checks of the entry's kind that are off, by their flags
    bool otherKindOff = false;  // every check of the other kind is off
    // Used twice by the test: as the exact eventFlags of the message and, through CountersFor, as
    // the counters that must have risen.
    uint32_t flags = 0;         // the message's flags; 0 when there is none
    // The leading space belongs to the message text. When `flags` is 0 neither this nor the
    // abbreviated text is looked at, because the test goes on to the next run before comparing
    // them.
    const char* full = "";
    const char* abbreviated = "";
};

// What is expected is what differs less what is switched off. In "all differ, size and access
// checks off" six things differ, two checks are off, and four names remain in the message, still
// in the fixed order. The folder rows that change everything expect only four names, since
// contents and size do not apply to folders.
const DifferenceCase kDifferenceCases[] = {
    {.name = "equal files", .sourceBytes = "same", .targetBytes = "same"},
    {.name = "contents",
     .sourceBytes = "abc",
     .targetBytes = "abd",
     .flags = EF_CONTENTS,
     .full = " Contents Different",
     .abbreviated = " C Different"},
    {.name = "size alone, contents not checked",
     .sourceBytes = "abc",
     .targetBytes = "abcd",
     .switchedOff = EF_CONTENTS,
     .flags = EF_SIZE,
     .full = " Size Different",
     .abbreviated = " S Different"},
    {.name = "contents and size",
     .sourceBytes = "abc",
     .targetBytes = "abcd",
     .flags = EF_CONTENTS | EF_SIZE,
     .full = " Contents, Size Different",
     .abbreviated = " C, S Different"},
    {.name = "creation time",
     .sourceBytes = "same",
     .targetBytes = "same",
     .changed = EF_CREATION_TIME,
     .flags = EF_CREATION_TIME,
     .full = " Creation Time Different",
     .abbreviated = " CT Different"},
    {.name = "modification time",
     .sourceBytes = "same",
     .targetBytes = "same",
     .changed = EF_MOD_TIME,
     .flags = EF_MOD_TIME,
     .full = " Last Modification Time Different",
     .abbreviated = " MT Different"},
    {.name = "access time",
     .sourceBytes = "same",
     .targetBytes = "same",
     .changed = EF_ACCESS_TIME,
     .flags = EF_ACCESS_TIME,
     .full = " Last Access Time Different",
     .abbreviated = " AT Different"},
    {.name = "attributes",
     .sourceBytes = "same",
     .targetBytes = "same",
     .changed = EF_ATTRIBUTES,
     .flags = EF_ATTRIBUTES,
     .full = " Attributes Different",
     .abbreviated = " A Different"},
    {.name = "size and modification time",
     .sourceBytes = "abc",
     .targetBytes = "abcd",
     .changed = EF_MOD_TIME,
     .switchedOff = EF_CONTENTS,
     .flags = EF_SIZE | EF_MOD_TIME,
     .full = " Size, Last Modification Time Different",
     .abbreviated = " S, MT Different"},
    {.name = "contents and attributes",
     .sourceBytes = "abc",
     .targetBytes = "abd",
     .changed = EF_ATTRIBUTES,
     .flags = EF_CONTENTS | EF_ATTRIBUTES,
     .full = " Contents, Attributes Different",
     .abbreviated = " C, A Different"},
    {.name = "all six",
     .sourceBytes = "abc",
     .targetBytes = "abcd",
     .changed = kDifferenceFlags,
     .flags = kDifferenceFlags,
     .full = " Contents, Size, Creation Time, Last Modification Time, Last Access Time, Attributes "
             "Different",
     .abbreviated = " C, S, CT, MT, AT, A Different"},
    {.name = "all six, folder checks off",
     .sourceBytes = "abc",
     .targetBytes = "abcd",
     .changed = kDifferenceFlags,
     .otherKindOff = true,
     .flags = kDifferenceFlags,
     .full = " Contents, Size, Creation Time, Last Modification Time, Last Access Time, Attributes "
             "Different",
     .abbreviated = " C, S, CT, MT, AT, A Different"},
    {.name = "all differ, size and access checks off",
     .sourceBytes = "abc",
     .targetBytes = "abcd",
     .changed = kDifferenceFlags,
     .switchedOff = EF_SIZE | EF_ACCESS_TIME,
     .flags = EF_CONTENTS | EF_CREATION_TIME | EF_MOD_TIME | EF_ATTRIBUTES,
     .full = " Contents, Creation Time, Last Modification Time, Attributes Different",
     .abbreviated = " C, CT, MT, A Different"},
    {.name = "all differ, every file check off",
     .sourceBytes = "abc",
     .targetBytes = "abcd",
     .changed = kDifferenceFlags,
     .switchedOff = kDifferenceFlags},

    {.name = "equal folders", .isFolder = true},
    {.name = "folder attributes",
     .isFolder = true,
     .changed = EF_ATTRIBUTES,
     .flags = EF_ATTRIBUTES,
     .full = " Attributes Different",
     .abbreviated = " A Different"},
    {.name = "folder creation time",
     .isFolder = true,
     .changed = EF_CREATION_TIME,
     .flags = EF_CREATION_TIME,
     .full = " Creation Time Different",
     .abbreviated = " CT Different"},
    {.name = "folder modification time",
     .isFolder = true,
     .changed = EF_MOD_TIME,
     .flags = EF_MOD_TIME,
     .full = " Last Modification Time Different",
     .abbreviated = " MT Different"},
    {.name = "folder access time",
     .isFolder = true,
     .changed = EF_ACCESS_TIME,
     .flags = EF_ACCESS_TIME,
     .full = " Last Access Time Different",
     .abbreviated = " AT Different"},
    {.name = "folder, all four",
     .isFolder = true,
     .changed = kDifferenceFlags,
     .flags = EF_CREATION_TIME | EF_MOD_TIME | EF_ACCESS_TIME | EF_ATTRIBUTES,
     .full = " Creation Time, Last Modification Time, Last Access Time, Attributes Different",
     .abbreviated = " CT, MT, AT, A Different"},
    {.name = "folder, all four, file checks off",
     .isFolder = true,
     .changed = kDifferenceFlags,
     .otherKindOff = true,
     .flags = EF_CREATION_TIME | EF_MOD_TIME | EF_ACCESS_TIME | EF_ATTRIBUTES,
     .full = " Creation Time, Last Modification Time, Last Access Time, Attributes Different",
     .abbreviated = " CT, MT, AT, A Different"},
    {.name = "folder, modification check off",
     .isFolder = true,
     .changed = EF_MOD_TIME | EF_ATTRIBUTES,
     .switchedOff = EF_MOD_TIME,
     .flags = EF_ATTRIBUTES,
     .full = " Attributes Different",
     .abbreviated = " A Different"},
    {.name = "folder, every folder check off",
     .isFolder = true,
     .changed = kDifferenceFlags,
     .switchedOff = kDifferenceFlags},
    {.name = "folder sizes are not compared", .isFolder = true, .changed = EF_SIZE},
};

// Runs each row twice, with full and with abbreviated wording. Both entries are real, but their
// listing data are first made equal and then altered in memory, so the outcome doesn't depend on
// when or how the entries were created.
TEST(CompareEntry, EachDifferenceAloneAndCombinedInTheFixedOrder) {
    const auto comparer = ContentsComparer::Create();
    // The comparer is dereferenced for every case below, so a failed Create has to end the test
    // here. The one comparer then serves all cases in turn.
    ASSERT_NE(comparer, nullptr);
    for (const DifferenceCase& c : kDifferenceCases) {
        for (const int abbreviations : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (abbreviations ? ", abbreviated" : ""));
            // The folders and the fixture are made anew for each run. The expectations are
            // absolute counts, such as one message stored, and would fail if anything were left
            // over from the run before.
            TempDir source;
            TempDir target;
            if (c.isFolder) {
                source.MakeDir("e");
                target.MakeDir("e");
            } else {
                source.WriteFile("e", c.sourceBytes);
                target.WriteFile("e", c.targetBytes);
            }
            EngineFixture fixture;
            // Abbreviations is set before PublishLiveSettings is called. The report checks are
            // changed after it, and the expectations show that they take effect without being
            // published.
            fixture.settings.Abbreviations = abbreviations;
            fixture.session.PublishLiveSettings();
            SwitchOff(fixture.settings.report, c.switchedOff, c.isFolder);
            // Switches off the checks of the kind that is not being compared. The expected flags
            // of such a row are the same as with those checks on, which proves that a file never
            // looks at a folder's switches, nor a folder at a file's.
            if (c.otherKindOff) {
                SwitchOff(fixture.settings.report, kDifferenceFlags, !c.isFolder);
            }

            FindData entry;
            // The source is looked up by its plain name even when it is a folder, while a folder
            // target below is looked up through "/.", the form the comparison itself uses.
            ASSERT_EQ(fixture.realFs.Lookup(source / "e", entry), ERROR_SUCCESS);
            FindData targetEntry;
            ASSERT_EQ(
                fixture.realFs.Lookup(c.isFolder ? target / "e/." : target / "e", targetEntry),
                ERROR_SUCCESS);
            // The order of these four steps matters. Times and attributes are made equal first and
            // only then does ChangeMetadata alter the source; run the other way round, FixTimes
            // would wipe out the changed times and the copy would wipe out the flipped attribute
            // bit.
            FixTimes(entry.data);
            FixTimes(targetEntry.data);
            entry.data.attributes = targetEntry.data.attributes;
            ChangeMetadata(entry.data, c.changed);

            EXPECT_EQ(CompareWithData(fixture, *comparer, source, target, entry, targetEntry.data),
                      EntryOutcome::Continue);

            // Contents are read only for files whose contents check is on. A size difference does
            // not prevent the reading: "abc" against "abcd" still counts 3 bytes. The count
            // follows the source's bytes and is not doubled for having two files.
            const bool contentsRead = !c.isFolder && (c.switchedOff & EF_CONTENTS) == 0;
            EXPECT_EQ(fixture.stats.bytesCompared, contentsRead ? std::strlen(c.sourceBytes) : 0u);
            // The status keeps the paths of the last entry after the comparison has ended, and it
            // shows a folder without the trailing slash that its message path gets.
            EXPECT_EQ(fixture.status.Snapshot().sourcePath, source / "e");
            EXPECT_EQ(fixture.status.Snapshot().targetPath, target / "e");
            // The progress bar has to end full for every entry, including folders and files whose
            // contents were never read.
            EXPECT_EQ(fixture.status.Snapshot().progressPosition,
                      fixture.status.Snapshot().progressRange);
            // A single space and -1 are the cleared state of the two size texts, so nothing from
            // this entry stays on show when the next one starts.
            EXPECT_EQ(fixture.status.Snapshot().sizeText, " ");
            EXPECT_EQ(fixture.status.Snapshot().checkedBytes, -1);

            const DifferenceCounters expected = CountersFor(c.flags);
            // The counters of the other kind must stay at zero, so a file difference counted under
            // folders would fail here even though the total was right.
            EXPECT_EQ(FileCounters(fixture.stats), c.isFolder ? DifferenceCounters{} : expected);
            EXPECT_EQ(FolderCounters(fixture.stats), c.isFolder ? expected : DifferenceCounters{});
            if (c.flags == 0) {
                EXPECT_EQ(fixture.store.Count(), 0u);
                EXPECT_EQ(fixture.stats.messagesWritten, 0);
                continue;
            }
            ASSERT_EQ(fixture.store.Count(), 1u);
            EXPECT_EQ(fixture.stats.messagesWritten, 1);
            const MessageRecord& record = fixture.Message(0);
            EXPECT_EQ(record.message, abbreviations ? c.abbreviated : c.full);
            // A folder's path is reported with a trailing slash, a file's without one.
            EXPECT_EQ(record.path, c.isFolder ? target / "e/" : target / "e");
            EXPECT_EQ(record.eventFlags, c.flags);
            // Folders carry the key -1. The file gets 1, being the first and only file this
            // fixture has compared.
            EXPECT_EQ(record.sequenceKey, c.isFolder ? -1 : 1);
            // The record must hold the altered data given in the walk entry and the overridden
            // target data, not what a new lookup of the real entries would return.
            EXPECT_EQ(record.source, entry.data);
            EXPECT_EQ(record.target, targetEntry.data);
        }
    }
}

// A file system that keeps no birth time gives 0; a difference needs both times known.
TEST(CompareEntry, AnUnknownCreationTimeIsNeverADifference) {
    struct Case {
        FileTime source;
        FileTime target;
        bool differs;
    };
    // The last row is the control. With both times known, a single unit of difference is reported,
    // so the three silent rows can't be explained by a check that is off.
    const Case cases[] = {
        {0, kCreated, false}, {kCreated, 0, false}, {0, 0, false}, {kCreated, kCreated + 1, true}};
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const bool isFolder : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.source) + " against " + std::to_string(c.target) +
                         (isFolder ? ", folder" : ", file"));
            TempDir source;
            TempDir target;
            // Build takes a small text form: a trailing slash makes a folder, and "e=x" makes a
            // file holding "x".
            source.Build(isFolder ? "e/" : "e=x");
            target.Build(isFolder ? "e/" : "e=x");
            EngineFixture fixture;
            FindData entry;
            ASSERT_EQ(fixture.realFs.Lookup(source / "e", entry), ERROR_SUCCESS);
            FindData targetEntry;
            ASSERT_EQ(fixture.realFs.Lookup(isFolder ? target / "e/." : target / "e", targetEntry),
                      ERROR_SUCCESS);
            FixTimes(entry.data);
            FixTimes(targetEntry.data);
            entry.data.attributes = targetEntry.data.attributes;
            // These come after FixTimes, which would otherwise put kCreated over both values of
            // the case.
            entry.data.creationTime = c.source;
            targetEntry.data.creationTime = c.target;

            CompareWithData(fixture, *comparer, source, target, entry, targetEntry.data);
            EXPECT_EQ(fixture.MessageTexts(), c.differs ? std::vector<std::string>{" Creation "
                                                                                   "Time Different"}
                                                        : std::vector<std::string>{});
        }
    }
}

// The whole attribute word counts: a chmod of the target alone is an attribute difference,
// found from real listing data without any change made by the test to the data.
TEST(CompareEntry, PermissionBitsOfRealFilesAndFoldersAreAttributes) {
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    TempDir source;
    TempDir target;
    source.Build("f=x\nd/");
    target.Build("f=x\nd/");
    // The folders differ only in what others may do, 0755 against 0750, and that alone has to be
    // enough. The file's mode is changed on the target side only.
    target.Chmod("f", 0400);
    target.Chmod("d", 0750);
    source.Chmod("d", 0755);
    EngineFixture fixture;
    // The two trees are made one after the other, so their real times may differ. Every time check
    // is switched off to leave attributes as the one thing that can be reported.
    test::NoCreationOrAccessTimes(fixture.settings);
    fixture.settings.report.CheckFileModTime = 0;
    fixture.settings.report.CheckDirModTime = 0;
    EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "f"),
              EntryOutcome::Continue);
    EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "d"),
              EntryOutcome::Continue);
    EXPECT_EQ(fixture.MessageTexts(),
              (std::vector<std::string>{" Attributes Different", " Attributes Different"}));
    EXPECT_EQ(fixture.Message(0).path, target / "f");
    EXPECT_EQ(fixture.Message(1).path, target / "d/");
    EXPECT_EQ(fixture.stats.fileAttributesDifferent, 1);
    EXPECT_EQ(fixture.stats.dirAttributesDifferent, 1);
}

// A missing target is an ordinary finding and not a system error: nothing is asked, nothing is
// read, and with the check off nothing is counted either. The message has no shorter form, so both
// settings of Abbreviations expect the same text.
TEST(CompareEntry, TargetNotFoundFollowsTheSwitchOfTheEntrysKind) {
    struct Case {
        const char* name;
        bool isFolder;
        bool check;
        const char* targetFolder;  // under the target root
    };
    // The last four rows fail for different reasons underneath. Under "gone" a folder of the path
    // doesn't exist, and under "plain" a part of the path is a regular file; both have to be taken
    // as not found and not as a system error.
    const Case cases[] = {
        {"file, check on", false, true, ""},
        {"file, check off", false, false, ""},
        {"folder, check on", true, true, ""},
        {"folder, check off", true, false, ""},
        {"file, target folder missing", false, true, "gone"},
        {"folder, target folder missing", true, true, "gone"},
        {"file, target folder is a file", false, true, "plain"},
        {"folder, target folder is a file", true, true, "plain"},
    };
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const Case& c : cases) {
        for (const int abbreviations : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (abbreviations ? ", abbreviated" : ""));
            TempDir source;
            TempDir target;
            source.Build(c.isFolder ? "e/" : "e=data");
            target.Build("plain=x");
            // An empty name stands for the target root itself, which avoids joining an empty part
            // to the path.
            const std::string targetFolder =
                *c.targetFolder != 0 ? target / c.targetFolder : target.Path();
            EngineFixture fixture;
            fixture.settings.Abbreviations = abbreviations;
            fixture.session.PublishLiveSettings();
            // The other kind's switch is set the other way: only the entry's own counts.
            fixture.settings.report.CheckFileNotFound = (c.isFolder ? !c.check : c.check) ? 1 : 0;
            // For a folder with its check off, for instance, this is 0 while CheckFileNotFound is
            // 1. If the wrong switch were consulted, a message would appear where none is
            // expected.
            fixture.settings.report.CheckDirNotFound = (c.isFolder ? c.check : !c.check) ? 1 : 0;
            FindData entry;
            ASSERT_EQ(fixture.realFs.Lookup(source / "e", entry), ERROR_SUCCESS);

            EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), targetFolder, "e"),
                      EntryOutcome::Continue);
            EXPECT_EQ(fixture.stats.bytesCompared, 0u);
            EXPECT_EQ(fixture.host.Prompts().size(), 0u);
            if (!c.check) {
                EXPECT_EQ(fixture.store.Count(), 0u);
                EXPECT_EQ(fixture.stats.targetFilesNotFound + fixture.stats.targetDirsNotFound, 0);
                continue;
            }
            ASSERT_EQ(fixture.store.Count(), 1u);
            const MessageRecord& record = fixture.Message(0);
            EXPECT_EQ(record.message,
                      c.isFolder ? " Target Directory Not Found" : " Target File Not Found");
            EXPECT_EQ(record.path, c.isFolder ? targetFolder + "/e/" : targetFolder + "/e");
            EXPECT_EQ(record.eventFlags, c.isFolder ? EF_DIR_NOT_FOUND : EF_FILE_NOT_FOUND);
            EXPECT_EQ(record.sequenceKey, c.isFolder ? -1 : 1);
            EXPECT_EQ(record.source, entry.data);
            // There was nothing to look up on the target side, so its data stay at the default
            // value while the source's data are kept in full.
            EXPECT_EQ(record.target, EntryData{});
            EXPECT_EQ(fixture.stats.targetFilesNotFound, c.isFolder ? 0 : 1);
            EXPECT_EQ(fixture.stats.targetDirsNotFound, c.isFolder ? 1 : 0);
            EXPECT_EQ(fixture.stats.messagesWritten, 1);
        }
    }
}

// A file where the target has a folder is compared on the listing data; it is never
// opened, so nothing claims that the folder could not be read.
TEST(CompareEntry, AFileAgainstAFolderIsComparedOnItsListingData) {
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    // Both modes are run because an unwanted system error would show differently in each: as a
    // prompt when prompts are allowed, and as an outcome of Stop in quiet mode.
    for (const int quiet : {0, 1}) {
        SCOPED_TRACE(quiet ? "quiet" : "prompts");
        TempDir source;
        TempDir target;
        source.Build("x=abc");
        target.Build("x/");
        // The faulty file system is given no fault here. It is used because it counts calls, which
        // lets the test prove that the target was never opened.
        EngineFixture fixture(FileSystemKind::Faulty);
        fixture.switches.QuietMode = quiet;
        ContentsOnly(fixture.settings, true);
        fixture.settings.report.CheckFileAttributes = 1;

        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "x"),
                  EntryOutcome::Continue);
        // Contents are reported as different although nothing was read: a file and a folder can't
        // hold the same contents, so the difference in kind settles it.
        EXPECT_EQ(fixture.MessageTexts(),
                  std::vector<std::string>{" Contents, Size, Attributes Different"});
        EXPECT_EQ(fixture.Message(0).path, target / "x");
        EXPECT_EQ(fixture.Message(0).target.attributes & FILE_ATTRIBUTE_DIRECTORY,
                  FILE_ATTRIBUTE_DIRECTORY);
        EXPECT_EQ(fixture.host.Prompts().size(), 0u);
        EXPECT_EQ(fixture.faultFs.Calls(FsOp::OpenForReading, target / "x"), 0);
        EXPECT_EQ(fixture.stats.systemErrors, 0);
    }
}

// A folder's target is looked up as "x/.", and that path can't be resolved when x is a regular
// file. The case therefore ends like a missing folder and follows CheckDirNotFound, with no
// message of its own.
TEST(CompareEntry, AFolderAgainstAFileIsATargetFolderNotFound) {
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const int check : {1, 0}) {
        SCOPED_TRACE(check ? "check on" : "check off");
        TempDir source;
        TempDir target;
        source.Build("x/");
        target.Build("x=abc");
        EngineFixture fixture;
        fixture.settings.report.CheckDirNotFound = check;

        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "x"),
                  EntryOutcome::Continue);
        EXPECT_EQ(fixture.host.Prompts().size(), 0u);
        if (check) {
            EXPECT_EQ(fixture.MessageTexts(),
                      std::vector<std::string>{" Target Directory Not Found"});
            EXPECT_EQ(fixture.Message(0).path, target / "x/");
            EXPECT_EQ(fixture.stats.targetDirsNotFound, 1);
        } else {
            EXPECT_EQ(fixture.store.Count(), 0u);
        }
    }
}

// Links are never followed: the data compared is the link's own, its contents the text.
TEST(CompareEntry, SymbolicLinksAreComparedAsTheirOwnText) {
    struct Case {
        const char* name;
        const char* source;  // a TempDir::Build line for "l", or "link:TEXT"
        const char* target;
        bool checkAttributes;
        const char* message;  // "" when none
    };
    // The file called "real" differs between the two trees in both bytes and length, so following
    // the links would give a contents and size difference where the first rows expect silence. In
    // the last two rows the target is a plain file whose four bytes equal the link's text; only
    // the attribute check can tell them apart.
    const Case cases[] = {
        {"same text", "link:real", "link:real", false, ""},
        {"same text, the files behind differ", "link:real", "link:real", false, ""},
        {"same text, dangling", "link:nowhere", "link:nowhere", false, ""},
        {"different text of the same length", "link:aaaa", "link:bbbb", false,
         " Contents Different"},
        {"different length", "link:ab", "link:abc", false, " Contents, Size Different"},
        {"a link against a file holding its text", "link:real", "l=real", false, ""},
        {"the same, attributes checked", "link:real", "l=real", true, " Attributes Different"},
    };
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir source;
        TempDir target;
        source.WriteFile("real", "one");
        target.WriteFile("real", "two, longer");
        const auto make = [](const TempDir& dir, const std::string& spec) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // five characters of "link:" are then dropped to leave the text of the link.
            if (spec.rfind("link:", 0) == 0) {
                dir.Symlink(spec.substr(5), "l");
            } else {
                dir.Build(spec);
            }
        };
        make(source, c.source);
        make(target, c.target);
        EngineFixture fixture;
        ContentsOnly(fixture.settings, true);
        fixture.settings.report.CheckFileAttributes = c.checkAttributes ? 1 : 0;

        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "l"),
                  EntryOutcome::Continue);
        EXPECT_EQ(fixture.MessageTexts(), *c.message != 0 ? std::vector<std::string>{c.message}
                                                          : std::vector<std::string>{});
        // The link text's bytes, never those of the file behind it.
        const std::string sourceText = std::string(c.source).substr(5);
        // Each source in the table starts with "link:", so dropping five characters always leaves
        // the link's text. For "link:ab" against "link:abc" that gives 2 bytes, the source's
        // length.
        EXPECT_EQ(fixture.stats.bytesCompared, sourceText.size());
        EXPECT_EQ(fixture.host.Prompts().size(), 0u);
    }
}

// Opening a FIFO for reading would wait for a writer. The comparison runs on a thread of
// its own; should it not end in time, the FIFOs are given a writer so that a blocked open
// returns, and the test fails instead of hanging.
EntryOutcome CompareWithoutHanging(EngineFixture& fixture, ContentsComparer& comparer,
                                   const std::string& sourceFolder, const std::string& targetFolder,
                                   const std::string& name) {
    // The async policy matters: a deferred task would not start until get() is called, and the
    // wait below could never notice a block. The lambda holds references to the caller's objects,
    // which is allowed because get() returns only when the thread is done with them.
    auto done = std::async(std::launch::async, [&] {
        return CompareOne(fixture, comparer, sourceFolder, targetFolder, name);
    });
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // ADD_FAILURE records the failure without leaving the function, so the FIFOs can still be
        // released below. Returning at this point would make the future's destructor wait for the
        // blocked thread.
        ADD_FAILURE() << "the comparison blocked";
        for (const std::string& folder : {sourceFolder, targetFolder}) {
            // With O_NONBLOCK this open returns at once. If a reader is waiting on the FIFO it
            // succeeds and that reader's own open completes; if there is none it fails and there
            // is nothing to close.
            const int writer = ::open((folder + "/" + name).c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
    }
    // Waits for the thread to finish even after a timeout, so the caller can read the fixture
    // without another thread still writing to it.
    return done.get();
}

TEST(CompareEntryThread, FifosSocketsAndDevicesAreComparedOnTheirListingDataAlone) {
    struct Case {
        const char* name;
        const char* source;  // "fifo", "socket", "null" (the device /dev/null), or contents
        const char* target;
        const char* message;
    };
    // Two entries of the same special kind count as equal on their listing data. A FIFO or socket
    // is listed with size 0, so "abc" differs in contents and size, while an empty file also has
    // size 0 and differs in contents alone.
    const Case cases[] = {
        {"fifo against fifo", "fifo", "fifo", ""},
        {"socket against socket", "socket", "socket", ""},
        {"device against device", "null", "null", ""},
        {"file against fifo", "abc", "fifo", " Contents, Size Different"},
        {"fifo against file", "fifo", "abc", " Contents, Size Different"},
        {"empty file against fifo", "", "fifo", " Contents Different"},
        {"file against socket", "abc", "socket", " Contents, Size Different"},
    };
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir source;
        TempDir target;
        std::string sourceFolder = source.Path();
        std::string targetFolder = target.Path();
        // Makes one side of the pair. A device can't be created in a temporary folder, so for
        // "null" the folder itself is redirected to /dev and nothing is made.
        const auto make = [](const TempDir& dir, std::string& folder, const std::string& kind) {
            if (kind == "fifo") {
                dir.MakeFifo("e");
            } else if (kind == "socket") {
                MakeSocket(dir / "e");
            } else if (kind == "null") {
                folder = "/dev";
            } else {
                dir.WriteFile("e", kind);
            }
        };
        make(source, sourceFolder, c.source);
        make(target, targetFolder, c.target);
        // This depends on the calls to make above having already redirected the folder. The device
        // row redirects both sides, so one name serves for source and target.
        const std::string name = sourceFolder == "/dev" ? "null" : "e";
        EngineFixture fixture(FileSystemKind::Faulty);
        ContentsOnly(fixture.settings, true);

        EXPECT_EQ(CompareWithoutHanging(fixture, *comparer, sourceFolder, targetFolder, name),
                  EntryOutcome::Continue);
        EXPECT_EQ(fixture.MessageTexts(), *c.message != 0 ? std::vector<std::string>{c.message}
                                                          : std::vector<std::string>{});
        // Checks the rule directly: neither side may be opened, even when the other one is a
        // regular file that could be read.
        EXPECT_EQ(fixture.faultFs.Calls(FsOp::OpenForReading, sourceFolder + "/" + name), 0);
        EXPECT_EQ(fixture.faultFs.Calls(FsOp::OpenForReading, targetFolder + "/" + name), 0);
        EXPECT_EQ(fixture.host.Prompts().size(), 0u);
        EXPECT_EQ(fixture.stats.bytesCompared, 0u);
    }
}

// Where a system error is met in one entry's steps, and what it is recorded against.
enum class Step { TargetLookup, FolderLookup, OpenSource, OpenTarget, ReadSource, ReadTarget };

struct StepCase {
    const char* name;
    Step step;
    FsOp op;
    ErrorCode code;
    const char* sentence;  // the system's text, without its line break
};

// The steps follow the order in which an entry meets them: lookup, open, read. Except for the
// folder lookup, each step runs on a file. The codes vary from step to step, so the number and
// sentence in a prompt or message can be told apart from those of most other steps.
const StepCase kSteps[] = {
    {"target lookup", Step::TargetLookup, FsOp::Lookup, ERROR_ACCESS_DENIED, "Access is denied."},
    {"folder lookup", Step::FolderLookup, FsOp::Lookup, ERROR_NOT_READY,
     "The device is not ready."},
    {"source open", Step::OpenSource, FsOp::OpenForReading, ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {"target open", Step::OpenTarget, FsOp::OpenForReading, ERROR_ACCESS_DENIED,
     "Access is denied."},
    {"source read", Step::ReadSource, FsOp::Read, ERROR_IO_DEVICE,
     "The request could not be performed because of an I/O device error."},
    {"target read", Step::ReadTarget, FsOp::Read, ERROR_IO_DEVICE,
     "The request could not be performed because of an I/O device error."},
};

// What the user replies to the prompts and what must follow from it. Only the answer that ends the
// matter is counted: "retry, then skip" gives one system error and one skipped file, the same as
// skipping at once.
struct AnswerCase {
    const char* name;
    std::vector<int> answers;  // empty: quiet mode
    bool failOnce = false;     // the step fails only the first time
    EntryOutcome outcome = EntryOutcome::Continue;
    uint32_t flags = 0;  // of the system-error message; 0 when the comparison went through
    int systemErrors = 0;
    int filesSkipped = 0;
    int cancelled = 0;
};

// The quiet row stands apart. Nobody is asked, the run stops, and the error is recorded as a
// message, yet the systemErrors and cancelled counters both stay at 0.
const AnswerCase kAnswers[] = {
    {.name = "skip",
     .answers = {PromptSkip},
     .flags = EF_SYSTEM_ERROR | EF_SKIPPED,
     .systemErrors = 1,
     .filesSkipped = 1},
    {.name = "abort",
     .answers = {PromptAbort},
     .outcome = EntryOutcome::Stop,
     .flags = EF_SYSTEM_ERROR,
     .systemErrors = 1,
     .cancelled = 1},
    {.name = "retry, then skip",
     .answers = {PromptRetry, PromptSkip},
     .flags = EF_SYSTEM_ERROR | EF_SKIPPED,
     .systemErrors = 1,
     .filesSkipped = 1},
    {.name = "retry, then abort",
     .answers = {PromptRetry, PromptAbort},
     .outcome = EntryOutcome::Stop,
     .flags = EF_SYSTEM_ERROR,
     .systemErrors = 1,
     .cancelled = 1},
    {.name = "retry succeeds", .answers = {PromptRetry}, .failOnce = true},
    {.name = "quiet mode", .answers = {}, .outcome = EntryOutcome::Stop, .flags = EF_SYSTEM_ERROR},
};

// Crosses each failing step with each way of answering, 6 by 6, and expects the same treatment
// whichever call failed. Only the paths and the wording depend on the step.
TEST(CompareEntry, SystemErrorsInEachStepAreAskedCountedAndRecorded) {
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const StepCase& s : kSteps) {
        for (const AnswerCase& a : kAnswers) {
            SCOPED_TRACE(std::string(s.name) + ", " + a.name);
            const bool folder = s.step == Step::FolderLookup;
            TempDir source;
            TempDir target;
            // Contents and attributes differ, so that a comparison that goes through says so
            // and a system error is seen to replace what the metadata found.
            source.Build(folder ? "e/" : "e=abc");
            target.Build(folder ? "e/" : "e=abd");
            // Nobody but the owner may read the target, while the source can be read by all. That
            // gives the attribute difference for files and folders alike.
            source.Chmod("e", folder ? 0755 : 0644);
            target.Chmod("e", folder ? 0700 : 0600);
            EngineFixture fixture(FileSystemKind::Faulty);
            ContentsOnly(fixture.settings, true);
            fixture.settings.report.CheckFileAttributes = 1;
            fixture.settings.report.CheckDirAttributes = 1;
            if (a.answers.empty()) {
                fixture.switches.QuietMode = 1;
            }
            // One answer is queued for each prompt expected. The number of prompts is checked
            // against the number of answers below, so one prompt too many or too few fails the
            // test.
            for (const int answer : a.answers) {
                fixture.host.ScriptAnswers({answer});
            }
            std::string failing;  // the path of the failing call
            std::string errorPath;
            switch (s.step) {
                case Step::TargetLookup:
                case Step::OpenTarget:
                case Step::ReadTarget:
                    failing = errorPath = target / "e";
                    break;
                // The call that fails and the path that is reported are not the same for a folder:
                // the lookup asks for "e/.", but the message names "e/".
                case Step::FolderLookup:
                    failing = target / "e/.";
                    errorPath = target / "e/";
                    break;
                case Step::OpenSource:
                case Step::ReadSource:
                    failing = errorPath = source / "e";
                    break;
            }
            // A count of 0 makes the call fail every time, so a retry meets the same error again;
            // a count of 1 fails once and then lets the call through.
            fixture.faultFs.FailCall(s.op, failing, a.failOnce ? 1 : 0, s.code);

            EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "e"), a.outcome);

            const std::vector<ShownPrompt> prompts = fixture.host.Prompts();
            EXPECT_EQ(prompts.size(), a.answers.size());
            for (const ShownPrompt& prompt : prompts) {
                // For code 5 the prompt reads "System Error 5:", a line break, "Access is denied."
                // and another line break. The details give the sentence first and then the path,
                // which the prompt's own text leaves out.
                EXPECT_EQ(prompt.text,
                          "System Error " + std::to_string(s.code) + ":\r\n" + s.sentence + "\r\n");
                EXPECT_EQ(prompt.details, std::string(s.sentence) + "\r\n\r\n" + errorPath);
                EXPECT_EQ(prompt.buttons, PromptSkip | PromptRetry | PromptAbort | PromptDetails);
                EXPECT_EQ(prompt.owner, PromptOwner::StatusWindow);
            }
            if (s.op != FsOp::Read) {  // reads are retried block by block beneath
                // One attempt per answer, and the one that went through.
                const int attempts = a.answers.empty() ? 1 : static_cast<int>(a.answers.size());
                // "retry, then skip" makes 2 failing calls for its 2 answers. "retry succeeds" has
                // 1 answer and 1 further call that goes through, which is also 2. Quiet mode tries
                // just once.
                EXPECT_EQ(fixture.faultFs.Calls(s.op, failing), attempts + (a.failOnce ? 1 : 0));
            }
            EXPECT_EQ(fixture.stats.systemErrors, a.systemErrors);
            EXPECT_EQ(fixture.stats.filesSkipped, a.filesSkipped);
            EXPECT_EQ(fixture.stats.cancelled, a.cancelled);
            ASSERT_EQ(fixture.store.Count(), 1u);
            const MessageRecord& record = fixture.Message(0);
            // No system-error flags means the retry worked. The entry must then be reported like
            // any other, with the differences that were set up and no trace of the error.
            if (a.flags == 0) {
                EXPECT_EQ(record.message,
                          folder ? " Attributes Different" : " Contents, Attributes Different");
                // The file and folder counters are added together because the step decides which
                // kind was compared. In either case exactly one of them has risen.
                EXPECT_EQ(
                    FileCounters(fixture.stats).attributes + fixture.stats.dirAttributesDifferent,
                    1);
                continue;
            }
            // In the stored message the text sits on one line and ends with a space, where the
            // prompt uses line breaks.
            EXPECT_EQ(record.message,
                      " System Error " + std::to_string(s.code) + ": " + s.sentence + " ");
            EXPECT_EQ(record.path, errorPath);
            EXPECT_EQ(record.eventFlags, a.flags);
            EXPECT_EQ(record.sequenceKey, folder ? -1 : 1);
            // A system-error record carries no listing data for either side, even when both
            // lookups had succeeded before the failure.
            EXPECT_EQ(record.source, EntryData{});
            EXPECT_EQ(record.target, EntryData{});
            // The attribute difference found before the error is not reported.
            EXPECT_EQ(FileCounters(fixture.stats), DifferenceCounters{});
            EXPECT_EQ(fixture.stats.dirAttributesDifferent, 0);
            EXPECT_EQ(fixture.stats.messagesWritten, 1);
        }
    }
}

// Every kind of message meets the limit the same way; only a file error clears the
// status window's size texts itself (the others leave it to the end of the entry).
TEST(CompareEntry, EveryKindOfMessageReportsTheMessageLimit) {
    // Each kind names one way for an entry to end in a message, so the limit is tested on every
    // route by which a message can be written.
    enum class Kind {
        Difference,
        FileNotFound,
        DirNotFound,
        SkippedError,
        AbortedError,
        FileError
    };
    struct Case {
        const char* name;
        Kind kind;
        // The outcome to expect when the limit isn't reached. Only the aborted error stops the run
        // by itself.
        EntryOutcome withoutLimit;
        const char* message;
    };
    const Case cases[] = {
        {"difference", Kind::Difference, EntryOutcome::Continue, " Contents Different"},
        {"file not found", Kind::FileNotFound, EntryOutcome::Continue, " Target File Not Found"},
        {"folder not found", Kind::DirNotFound, EntryOutcome::Continue,
         " Target Directory Not Found"},
        {"skipped system error", Kind::SkippedError, EntryOutcome::Continue,
         " System Error 5: Access is denied. "},
        {"aborted system error", Kind::AbortedError, EntryOutcome::Stop,
         " System Error 5: Access is denied. "},
        {"file error", Kind::FileError, EntryOutcome::Continue,
         " File Error: Unexpected End Of Source File"},
    };
    struct Limit {
        const char* name;
        int useLimit;
        int maxMessages;
        bool reached;
    };
    // The entry writes a single message. A limit of 1 is therefore reached by that message, a
    // limit of 2 is not, and the last row shows that a maximum of 1 has no effect while
    // UseMessageLimit is 0.
    const Limit limits[] = {
        {"limit 1", 1, 1, true}, {"limit 2", 1, 2, false}, {"no limit", 0, 1, false}};
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const Case& c : cases) {
        for (const Limit& limit : limits) {
            SCOPED_TRACE(std::string(c.name) + ", " + limit.name);
            TempDir source;
            TempDir target;
            const std::string big(100000, 'q');
            // Sets up only what each kind needs. For the two not-found kinds the target is left
            // out, and for the file error both files are equal, so that the error is the only
            // thing to report.
            switch (c.kind) {
                case Kind::Difference:
                case Kind::SkippedError:
                case Kind::AbortedError:
                    source.WriteFile("e", "abc");
                    target.WriteFile("e", "abd");
                    break;
                case Kind::FileNotFound:
                    source.WriteFile("e", "abc");
                    break;
                case Kind::DirNotFound:
                    source.MakeDir("e");
                    break;
                case Kind::FileError:
                    source.WriteFile("e", big);
                    target.WriteFile("e", big);
                    break;
            }
            EngineFixture fixture(FileSystemKind::Faulty);
            ContentsOnly(fixture.settings, true);
            // Both limit settings have to be in place before PublishLiveSettings is called.
            fixture.settings.UseMessageLimit = limit.useLimit;
            fixture.settings.MaxMessages = limit.maxMessages;
            fixture.session.PublishLiveSettings();
            if (c.kind == Kind::SkippedError || c.kind == Kind::AbortedError) {
                fixture.faultFs.FailCall(FsOp::OpenForReading, target / "e", 0,
                                         ERROR_ACCESS_DENIED);
                fixture.host.ScriptAnswers(
                    {c.kind == Kind::SkippedError ? PromptSkip : PromptAbort});
            }
            if (c.kind == Kind::FileError) {
                // The source is cut short between its lookup and its opening. The listing still
                // says 100000 bytes, so the reading runs into the end of the file after two
                // blocks. This needs 2 * BLOCK_SIZE to be less than 100000.
                fixture.faultFs.ResizeBeforeOpen(source / "e", 2 * BLOCK_SIZE);
            }

            // Reaching the limit takes precedence over the entry's own outcome: an aborted system
            // error gives LimitReached instead of Stop when the limit is 1.
            EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "e"),
                      limit.reached ? EntryOutcome::LimitReached : c.withoutLimit);
            // The message that reaches the limit is itself still stored; the limit only affects
            // what comes after it.
            EXPECT_EQ(fixture.MessageTexts(), std::vector<std::string>{c.message});
            EXPECT_EQ(fixture.stats.messagesWritten, 1);
            EXPECT_EQ(fixture.status.Snapshot().sizeText, " ");
            EXPECT_EQ(fixture.status.Snapshot().checkedBytes, -1);
            if (c.kind == Kind::FileError) {
                EXPECT_EQ(fixture.Message(0).path, source / "e");
                EXPECT_EQ(fixture.Message(0).eventFlags, EF_FILE_ERROR);
                EXPECT_EQ(fixture.Message(0).source, EntryData{});
                EXPECT_EQ(fixture.stats.fileErrors, 1);
                // The blocks read before the early end still count as compared.
                EXPECT_EQ(fixture.stats.bytesCompared, 2 * BLOCK_SIZE);
            } else {
                EXPECT_EQ(fixture.stats.fileErrors, 0);
            }
        }
    }
}

// An entry interrupted by Stop records nothing, whatever it had found.
TEST(CompareEntry, StopDuringAnEntryRecordsNothing) {
    struct Case {
        const char* name;
        FsOp op;        // Stop is pressed when this call is made on `side`/e
        bool onTarget;  // else on the source
        bool targetExists;
    };
    // Where the target exists it differs from the source in size, contents and mode. There is thus
    // a finding to report in every row, and an empty store shows that it was dropped because of
    // the stop.
    const Case cases[] = {
        {"while looking up a missing target", FsOp::Lookup, true, false},
        {"while looking up a differing target", FsOp::Lookup, true, true},
        {"while opening the source", FsOp::OpenForReading, false, true},
        {"while opening the target", FsOp::OpenForReading, true, true},
        {"while reading the source", FsOp::Read, false, true},
    };
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir source;
        TempDir target;
        source.WriteFile("e", "abc");
        if (c.targetExists) {
            target.WriteFile("e", "abcd");
            target.Chmod("e", 0600);
        }
        EngineFixture fixture(FileSystemKind::Faulty);
        const std::string stopAt = c.onTarget ? target / "e" : source / "e";
        // The hook clears the run flag from inside the file system call, which places the stop at
        // an exact step without threads or timing. It captures local variables by reference, so
        // they must live until the comparison below has returned.
        fixture.faultFs.OnCall([&fixture, &c, &stopAt](FsOp op, const std::string& path) {
            if (op == c.op && path == stopAt) {
                fixture.flags.SetRunActive(false);
            }
        });

        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "e"),
                  EntryOutcome::Stop);
        EXPECT_EQ(fixture.store.Count(), 0u);
        EXPECT_EQ(fixture.stats.messagesWritten, 0);
        // The counters have to stay untouched as well as the message store, or the totals would
        // claim findings that have no message.
        EXPECT_EQ(fixture.stats.targetFilesNotFound, 0);
        EXPECT_EQ(FileCounters(fixture.stats), DifferenceCounters{});
    }

    // A run that is no longer active is not compared at all.
    TempDir source;
    TempDir target;
    source.WriteFile("e", "abc");
    EngineFixture fixture(FileSystemKind::Faulty);
    // Here the run is inactive before the entry begins. The comparison must return before it looks
    // up the target or even puts the path in the status window.
    fixture.flags.SetRunActive(false);
    EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "e"),
              EntryOutcome::Stop);
    EXPECT_EQ(fixture.store.Count(), 0u);
    EXPECT_EQ(fixture.faultFs.Calls(FsOp::Lookup, target / "e"), 0);
    EXPECT_EQ(fixture.status.Snapshot().targetPath, "");
}

// What the status window shows while a file's contents are read, and after.
TEST(CompareEntry, TheStatusWindowShowsTheSizeAndTheBytesChecked) {
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "shown");
        TempDir source;
        TempDir target;
        const std::string bytes(100000, 'z');
        source.WriteFile("e", bytes);
        target.WriteFile("e", bytes);
        EngineFixture fixture(FileSystemKind::Faulty);
        ContentsOnly(fixture.settings);
        fixture.status.SetWindowMinimised(minimised);
        std::string sizeText;
        // Starts at -2, a value the status is not expected to give, so a hook that never ran can't
        // be mistaken for the -1 of a minimised window or the 0 of a shown one.
        int64_t checked = -2;
        uint32_t range = 0;
        fixture.faultFs.OnCall([&](FsOp op, const std::string& path) {
            // Takes the snapshot at the first read of the source only. The range is at least 1 by
            // then, so once it has been stored the last condition keeps later reads from
            // overwriting the values.
            if (op == FsOp::Read && path == source / "e" && range == 0) {
                sizeText = fixture.status.Snapshot().sizeText;
                checked = fixture.status.Snapshot().checkedBytes;
                range = fixture.status.Snapshot().progressRange;
            }
        });

        EXPECT_EQ(CompareOne(fixture, *comparer, source.Path(), target.Path(), "e"),
                  EntryOutcome::Continue);
        EXPECT_EQ(sizeText, "100000");
        // At the first read nothing has been checked yet, so a visible window shows 0. With the
        // window minimised the value stays at its cleared -1, while the size text and the range
        // are set in both cases.
        EXPECT_EQ(checked, minimised ? -1 : 0);
        // One step for each whole block and one more for the rest. The division rounds down, so a
        // part block at the end still has its place in the bar.
        EXPECT_EQ(range, 100000 / BLOCK_SIZE + 1);
        EXPECT_EQ(fixture.status.Snapshot().progressPosition, range);  // the bar ends full
        EXPECT_EQ(fixture.status.Snapshot().sizeText, " ");
        EXPECT_EQ(fixture.status.Snapshot().checkedBytes, -1);
        EXPECT_EQ(fixture.stats.bytesCompared, 100000u);
        EXPECT_EQ(fixture.store.Count(), 0u);
    }
}

// Both folder paths are passed with a slash at the end already. Adding another when the name is
// joined on would give a double slash in the reported paths, which the exact comparisons below
// would catch.
TEST(CompareEntry, FolderPathsEndingInASeparatorGetNoSecondOne) {
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    TempDir source;
    TempDir target;
    source.Build("f=abc\nd/");
    target.Build("f=abd");
    EngineFixture fixture;
    ContentsOnly(fixture.settings);
    CompareOne(fixture, *comparer, source.Path() + "/", target.Path() + "/", "f");
    CompareOne(fixture, *comparer, source.Path() + "/", target.Path() + "/", "d");
    EXPECT_EQ(fixture.MessageTexts(),
              (std::vector<std::string>{" Contents Different", " Target Directory Not Found"}));
    EXPECT_EQ(fixture.Message(0).path, target / "f");
    EXPECT_EQ(fixture.Message(1).path, target / "d/");
    // The status shows the last entry compared, so this is the folder, again with a single
    // separator.
    EXPECT_EQ(fixture.status.Snapshot().sourcePath, source / "d");
}

// Names are bytes: whatever a name holds, it is looked up exactly (a wildcard character
// matches only itself) and reported as it stands.
TEST(CompareEntry, NamesAreComparedAndReportedByteForByte) {
    // Covers bytes that are not valid UTF-8, quotes, wildcard characters, a backslash, a line
    // break and outer spaces: characters that a conversion, a pattern match or trimming would
    // treat specially.
    const std::string names[] = {"\xff\xfe\x80 not UTF-8",
                                 "two words",
                                 "quote\" and 'apostrophe'",
                                 "star*",
                                 "what?",
                                 "back\\slash",
                                 "new\nline",
                                 " spaces around "};
    const auto comparer = ContentsComparer::Create();
    ASSERT_NE(comparer, nullptr);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TempDir source;
        TempDir target;
        source.WriteFile(name, "abc");
        target.WriteFile(name, "abd");
        // Under "folders" and "files" the exact name exists on the source side only, so both must
        // be reported as missing from the target.
        source.MakeDir("folders/" + name);
        target.MakeDir("folders");
        source.WriteFile("files/" + name, "abc");
        // What a pattern of the name would match, but not the name itself.
        std::string lookalike = name + "X";
        // For "star*" this makes "starXX", a name the wildcard would match. If the name were
        // treated as a pattern, the lookalike would be found and the not-found message would be
        // missing.
        for (char& ch : lookalike) {
            if (ch == '*' || ch == '?') {
                ch = 'X';
            }
        }
        target.WriteFile("files/" + lookalike, "abc");
        target.MakeDir("folders/" + lookalike);
        EngineFixture fixture;
        ContentsOnly(fixture.settings);

        // The three comparisons share one fixture, so their messages are stored in this order and
        // are checked by index below.
        CompareOne(fixture, *comparer, source.Path(), target.Path(), name);
        EXPECT_EQ(fixture.status.Snapshot().sourcePath, source / name);
        CompareOne(fixture, *comparer, source / "files", target / "files", name);
        CompareOne(fixture, *comparer, source / "folders", target / "folders", name);
        EXPECT_EQ(fixture.MessageTexts(),
                  (std::vector<std::string>{" Contents Different", " Target File Not Found",
                                            " Target Directory Not Found"}));
        EXPECT_EQ(fixture.Message(0).path, target / name);
        EXPECT_EQ(fixture.Message(1).path, target / ("files/" + name));
        EXPECT_EQ(fixture.Message(2).path, target / ("folders/" + name + "/"));

        // A second fixture gives the named pair an empty message store, so its only message is at
        // index 0. This covers the other way into the comparison, where the paths are given whole
        // and no entry is listed.
        EngineFixture pair;
        ContentsOnly(pair.settings);
        CopyRunSwitches(pair);
        CompareFilePair(pair.ctx, source / name, target / name);
        EXPECT_EQ(pair.MessageTexts(), std::vector<std::string>{" Contents Different"});
        EXPECT_EQ(pair.Message(0).path, target / name);
    }
}

// Compares two files given by path, without a walk. Both are looked up first, the source before
// the target, and a file that can't be found is a system error with a prompt, unlike the missing
// target of a walked entry.
TEST(CompareFilePair, TwoNamedFilesAreLookedUpAndCompared) {
    struct Case {
        const char* name;
        const char* source;  // contents, or null when missing
        const char* target;
        int quiet = 0;
        bool minimised = false;
        bool targetLookupFailsOnce = false;
        std::vector<int> answers{};
        const char* message = "";  // "" when none
        bool onSource = false;     // the message is under the source path
        int sourceFilesFound = 1;
        int systemErrors = 0;
        int cancelled = 0;
        bool compared = true;  // got as far as comparing the two
    };
    // The counters show how a failed lookup is treated: aborting counts one system error and one
    // cancellation however often it was retried, while quiet mode records the message and counts
    // neither. A missing source also leaves sourceFilesFound at 0.
    const Case cases[] = {
        {.name = "equal", .source = "abc", .target = "abc"},
        {.name = "contents differ",
         .source = "abc",
         .target = "abd",
         .message = " Contents Different"},
        {.name = "contents and size differ",
         .source = "abc",
         .target = "abcd",
         .message = " Contents, Size Different"},
        {.name = "minimised",
         .source = "abc",
         .target = "abd",
         .minimised = true,
         .message = " Contents Different"},
        {.name = "target missing",
         .source = "abc",
         .target = nullptr,
         .answers = {PromptAbort},
         .message = " System Error 2: The system cannot find the file specified. ",
         .systemErrors = 1,
         .cancelled = 1,
         .compared = false},
        {.name = "target missing, retried",
         .source = "abc",
         .target = nullptr,
         .answers = {PromptRetry, PromptAbort},
         .message = " System Error 2: The system cannot find the file specified. ",
         .systemErrors = 1,
         .cancelled = 1,
         .compared = false},
        {.name = "target missing, quiet",
         .source = "abc",
         .target = nullptr,
         .quiet = 1,
         .message = " System Error 2: The system cannot find the file specified. ",
         .compared = false},
        {.name = "source missing",
         .source = nullptr,
         .target = "abc",
         .answers = {PromptAbort},
         .message = " System Error 2: The system cannot find the file specified. ",
         .onSource = true,
         .sourceFilesFound = 0,
         .systemErrors = 1,
         .cancelled = 1,
         .compared = false},
        {.name = "target lookup fails once",
         .source = "abc",
         .target = "abd",
         .targetLookupFailsOnce = true,
         .answers = {PromptRetry},
         .message = " Contents Different"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.source != nullptr) {
            dir.WriteFile("source.dat", c.source);
        }
        if (c.target != nullptr) {
            dir.WriteFile("target.dat", c.target);
        }
        const std::string sourcePath = dir / "source.dat";
        const std::string targetPath = dir / "target.dat";
        EngineFixture fixture(FileSystemKind::Faulty);
        ContentsOnly(fixture.settings, true);
        CopyRunSwitches(fixture);
        // The filter would match neither "source.dat" nor "target.dat". The pair is compared all
        // the same, so the filter plays no part here; it is set in order to check below that it
        // reaches the recent list.
        fixture.SetBoxes(sourcePath, targetPath, "*.txt");
        fixture.switches.QuietMode = c.quiet;
        fixture.status.SetWindowMinimised(c.minimised);
        for (const int answer : c.answers) {
            fixture.host.ScriptAnswers({answer});
        }
        if (c.targetLookupFailsOnce) {
            // The lookup fails a single time, so the scripted retry finds the real target and the
            // row ends with a normal comparison and no counted error.
            fixture.faultFs.FailCall(FsOp::Lookup, targetPath, 1, ERROR_NOT_READY);
        }

        CompareFilePair(fixture.ctx, sourcePath, targetPath);

        EXPECT_EQ(fixture.MessageTexts(), *c.message != 0 ? std::vector<std::string>{c.message}
                                                          : std::vector<std::string>{});
        EXPECT_EQ(fixture.stats.sourceFilesFound, c.sourceFilesFound);
        EXPECT_EQ(fixture.stats.systemErrors, c.systemErrors);
        EXPECT_EQ(fixture.stats.cancelled, c.cancelled);
        // The window is shown even when a lookup fails, and it is kept hidden only if it was
        // minimised beforehand.
        EXPECT_EQ(fixture.status.Snapshot().statusWindowShown, !c.minimised);
        EXPECT_EQ(fixture.status.StatusBarText(StatusPart::Count),
                  *c.message != 0 ? "1 Message" : "0 Messages");
        const std::vector<ShownPrompt> prompts = fixture.host.Prompts();
        ASSERT_EQ(prompts.size(), c.answers.size());
        for (const ShownPrompt& prompt : prompts) {
            EXPECT_EQ(prompt.buttons & PromptSkip, 0);  // a pair has no next entry to go on with
            EXPECT_EQ(prompt.owner, PromptOwner::StatusWindow);
        }
        // The source is looked up first, and its failure ends the matter: the target must not be
        // touched.
        if (c.source == nullptr) {
            EXPECT_EQ(fixture.faultFs.Calls(FsOp::Lookup, targetPath), 0);
        }
        // The recent lists and the caption are set only once both files were found.
        EXPECT_EQ(fixture.host.BoxModel(Box::Source).list.Find(sourcePath) == 0, c.compared);
        EXPECT_EQ(fixture.host.BoxModel(Box::Filter).list.Find("*.txt") >= 0, c.compared);
        EXPECT_EQ(fixture.status.Snapshot().caption,
                  c.compared ? "Quillstead - Comparing ..." : "");
        if (*c.message == 0) {
            continue;
        }
        const MessageRecord& record = fixture.Message(0);
        // A system error is filed under the path whose lookup failed; a difference is filed under
        // the target.
        EXPECT_EQ(record.path, c.onSource ? sourcePath : targetPath);
        EXPECT_EQ(record.sequenceKey, 1);
        if (c.compared) {
            FindData sourceData;
            FindData targetData;
            // The record of a pair has to carry the listing data of both files, so they are looked
            // up again here through the real file system and compared with what was stored.
            ASSERT_EQ(fixture.realFs.Lookup(sourcePath, sourceData), ERROR_SUCCESS);
            ASSERT_EQ(fixture.realFs.Lookup(targetPath, targetData), ERROR_SUCCESS);
            EXPECT_EQ(record.source, sourceData.data);
            EXPECT_EQ(record.target, targetData.data);
        } else {
            EXPECT_EQ(record.eventFlags, EF_SYSTEM_ERROR);
        }
    }
}

}  // namespace
}  // namespace qs
