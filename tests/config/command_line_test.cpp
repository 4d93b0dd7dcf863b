// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "config/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/path_limits.h"

namespace qs {
namespace {

// Every field as "name=value" lines, so that a failing case shows exactly what differs.
std::string Describe(const Settings& s) {
    // The one-letter labels are the letters that /D: takes, so a differing flag can be matched to
    // its option at once. A field missing from this text would go unchecked, since the cases
    // compare these strings and not the records.
    std::ostringstream out;
    const ReportFlags& r = s.report;
    out << "Sort=" << s.Sort << " SortKey=" << s.SortKey << " SortColumn=" << s.SortColumn
        << " FileSortKey=" << s.FileSortKey << " EventSortKey=" << s.EventSortKey
        << " SortDescending=" << s.SortDescending << "\nMRULength=" << s.MRULength
        << " MaxMessages=" << s.MaxMessages << " UseMessageLimit=" << s.UseMessageLimit
        << "\nUseSubDirs=" << s.UseSubDirs << " MinimiseToTray=" << s.MinimiseToTray
        << " UseTooltips=" << s.UseTooltips << " ConfirmExit=" << s.ConfirmExit
        << " PlaySound=" << s.PlaySound << " Abbreviations=" << s.Abbreviations
        << " StayOnTop=" << s.StayOnTop << " ShowMenuAccels=" << s.ShowMenuAccels
        << "\nWriteLogFile=" << s.WriteLogFile << " AppendLog=" << s.AppendLog
        << "\nF=" << r.CheckFileNotFound << " D=" << r.CheckDirNotFound
        << " N=" << r.CheckFilesDifferent << " Z=" << r.CheckFileSize
        << " B=" << r.CheckFileAttributes << " E=" << r.CheckFileCreationTime
        << " L=" << r.CheckFileAccessTime << " M=" << r.CheckFileModTime
        << " U=" << r.CheckDirAttributes << " C=" << r.CheckDirCreationTime
        << " T=" << r.CheckDirAccessTime << " I=" << r.CheckDirModTime << "\nLogPath=" << s.LogPath
        << "\nIniPath=" << s.IniPath << "\nStartDirectory=" << s.StartDirectory
        << "\nSoundPath=" << s.SoundPath << "\n";
    return out.str();
}

std::string Describe(const RunSwitches& w) {
    std::ostringstream out;
    out << "StartOnLaunch=" << w.StartOnLaunch << " ExitWhenDone=" << w.ExitWhenDone
        << " QuietMode=" << w.QuietMode << " NoSave=" << w.NoSave;
    return out.str();
}

std::string Describe(const CommandLineResult& r) {
    // The brackets keep an empty value, "[]", apart from no value, "none", and make blanks at
    // either end of a path visible.
    const auto text = [](const std::optional<std::string>& v) {
        return v ? "[" + *v + "]" : std::string("none");
    };
    std::ostringstream out;
    out << "held=" << r.held << "\nsource=" << text(r.source) << "\ntarget=" << text(r.target)
        << "\nfilter=" << text(r.filter)
        << "\nuseSubDirs=" << (r.useSubDirs ? std::to_string(*r.useSubDirs) : "none");
    return out.str();
}

// StartDirectory gets a value that no case expects to change, so a parse that overwrites it fails
// the comparison.
Settings Baseline() {
    Settings s;
    s.StartDirectory = "/home/user";
    return s;
}

// The defaults stand for a line that was accepted and saved once but changed nothing: returned 1,
// held true, every box empty. A case with an empty `expect` therefore still demands the return
// value and the save.
struct Expected {
    int returned = 1;
    int saves = 1;
    Settings settings = Baseline();
    RunSwitches switches;
    CommandLineResult result{true, {}, {}, {}, {}};
};

// One command line and what it must do. `prepare` alters the record that both the parser and the
// expectation start from; `expect` alters the expectation alone. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct LineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::function<void(Expected&)> expect;        // the changes from the baseline
    std::function<void(Settings&)> prepare = {};  // a different starting record
};

// The /D: cases first clear all twelve flags with this and then set the expected ones, because an
// accepted /D: replaces the whole set and does not add to it.
void SetAllReportFlags(ReportFlags& r, int value) {
    r = ReportFlags{value, value, value, value, value, value,
                    value, value, value, value, value, value};
}

// Forty characters over the limit, so a cut value has exactly kPathMaxChars. It must stand above
// the table: objects at namespace scope are initialised in order within a file, and the table
// copies this string.
const std::string kLong(kPathMaxChars + 40, 'a');

// Each entry lists only the differences from the baseline, and any other field that changes fails
// the case. The entries that look alike differ in the order of arguments or in one refused value,
// and that difference is the rule under test.
const LineCase kLineCases[] = {
    {"Empty",
     {},
     [](Expected& e) {
         e.returned = 0;
         e.saves = 0;
         e.result.held = false;
     }},
    {"SpacesOnly",
     {"  ", ""},
     [](Expected& e) {
         // Blank and empty arguments count as no command line at all: nothing is held and nothing
         // is saved, just as for an empty list.
         e.returned = 0;
         e.saves = 0;
         e.result.held = false;
     }},
    {"PlainTextStillSaves", {"hello"}, [](Expected& e) { e.result.source = "hello"; }},

    // Path values.
    {"QuotedSourceKeepsSpaces",
     {"/S:\"/my files/a b\""},
     [](Expected& e) { e.result.source = "/my files/a b"; }},
    {"UnquotedSourceIsTheWholeArgument",
     {"/S:/my files/a b"},
     [](Expected& e) { e.result.source = "/my files/a b"; }},
    {"EachArgumentIsOneWord",
     {"/S:/my", "files/a", "b"},
     [](Expected& e) { e.result.source = "/my"; }},
    {"AllThreeBoxes",
     {"/F:*.txt", "/T:/backup", "/S:/data"},
     [](Expected& e) {
         // Options may come in any order; here the filter is given first and the source last.
         e.result.source = "/data";
         e.result.target = "/backup";
         e.result.filter = "*.txt";
     }},
    {"LowerCaseOptions",
     {"/s:/data", "/t:/backup", "/f:*.c"},
     [](Expected& e) {
         e.result.source = "/data";
         e.result.target = "/backup";
         e.result.filter = "*.c";
     }},
    {"FirstAcceptedValueWins",
     {"/S:/one", "/S:/two"},
     [](Expected& e) { e.result.source = "/one"; }},
    {"EmptyValueSkipped",
     {"/S:", "/S: /one", "/S:/two"},
     [](Expected& e) { e.result.source = "/two"; }},
    {"ValueAtEndSkipped", {"/S:"}, [](Expected&) {}},
    {"UnclosedQuoteSkipped", {"/S:\"/a b", "/S:/c"}, [](Expected& e) { e.result.source = "/c"; }},
    {"EmptyQuotesSkipped", {"/S:\"\"", "/S:/c"}, [](Expected& e) { e.result.source = "/c"; }},
    {"GluedOptionIsNoOption", {"x/S:/a"}, [](Expected& e) { e.result.source = "x/S:/a"; }},
    {"LowerBeforeInvalidUpperNotFound", {"/s:/low", "/S:"}, [](Expected&) {}},
    {"LowerAfterAllUpperInvalid",
     {"/S:", "x/S:/up", "/s:/low"},
     [](Expected& e) {
         // The lower-case form is found here because it stands after the refused upper-case ones;
         // in the case above it stands before "/S:" and is not. The glued "x/S:/up" is a plain
         // argument, and as the option gave the source, it becomes the target.
         e.result.source = "/low";
         e.result.target = "x/S:/up";
     }},
    {"UpperPreferredOverEarlierLower",
     {"/s:/low", "/S:/up"},
     [](Expected& e) { e.result.source = "/up"; }},
    {"OptionTextInsideAValueIsNoOption",
     {"/S:/a /Q b"},
     [](Expected& e) { e.result.source = "/a /Q b"; }},
    {"ReportLettersInsideAPathChangeNothing",
     {"/S:p /D:D x", "/T:/t"},
     [](Expected& e) {
         // A value runs to the end of its argument, blanks included, so the "/D:D" within it is
         // part of the path and the report flags keep their baseline.
         e.result.source = "p /D:D x";
         e.result.target = "/t";
     }},
    {"DecoyTargetInsideAPathIsNotTheTarget",
     {"/S:/a /T:/decoy x", "/T:/real"},
     [](Expected& e) {
         e.result.source = "/a /T:/decoy x";
         e.result.target = "/real";
     }},
    {"LogPathInsideAPathIsNotTheLog",
     {"/S:/a /W:/victim x", "/f:x /S:/b"},
     [](Expected& e) {
         // Neither "/W:/victim" nor "/S:/b" begins an argument, so the log settings stay as they
         // were and the source comes from the first argument only.
         e.result.source = "/a /W:/victim x";
         e.result.filter = "x /S:/b";
     }},
    {"LongValueCut",
     {"/S:" + kLong},
     [](Expected& e) { e.result.source = std::string(kPathMaxChars, 'a'); }},
    {"LongQuotedValueCut",
     {"/T:\"" + kLong + "\""},
     [](Expected& e) { e.result.target = std::string(kPathMaxChars, 'a'); }},
    {"TrailingBlankArgumentsNotInValue",
     {"/S:/data", "  ", ""},
     [](Expected& e) { e.result.source = "/data"; }},

    // Plain arguments: the Source and the Target, as a file manager passes them.
    {"TwoPlainArgumentsAreSourceAndTarget",
     {"/home/me/photos", "/media/backup/photos"},
     [](Expected& e) {
         e.result.source = "/home/me/photos";
         e.result.target = "/media/backup/photos";
     }},
    {"OnePlainArgumentIsTheSource",
     {"", "/home/me/photos", "  "},
     [](Expected& e) { e.result.source = "/home/me/photos"; }},
    {"PlainArgumentsAmongOptions",
     {"/R", "/data", "/f:*.c", "/backup"},
     [](Expected& e) {
         // Options are passed over when the plain arguments are counted: "/data" is the first of
         // them and "/backup" the second.
         e.switches.StartOnLaunch = 1;
         e.result.source = "/data";
         e.result.target = "/backup";
         e.result.filter = "*.c";
     }},
    {"PlainArgumentFillsThePlaceNoOptionGave",
     {"/T:/backup", "/data"},
     [](Expected& e) {
         // The option fills the target, so the one plain argument goes to the source although it
         // comes later.
         e.result.source = "/data";
         e.result.target = "/backup";
     }},
    {"RefusedSourceOptionLeavesItsPlaceOpen",
     {"/S:", "/data", "/backup"},
     [](Expected& e) {
         // The refused "/S:" gives no source, but it does not count as a path either; the two
         // paths after it fill both places.
         e.result.source = "/data";
         e.result.target = "/backup";
     }},
    {"PathsBeginningWithAnOptionLetterArePaths",
     {"/r/photos", "/Q"},
     [](Expected& e) {
         // "/r/photos" goes on after the letter, so it is a path and StartOnLaunch stays 0, while
         // "/Q" is a whole argument and so a switch.
         e.switches.QuietMode = 1;
         e.result.source = "/r/photos";
     }},
    {"OptionFormWithABadValueIsNoPath", {"/U:YES", "/D:FDQ", "/a:x"}, [](Expected&) {}},
    {"MorePlainArgumentsThanPlacesTakeNone", {"/a", "/b", "/c"}, [](Expected&) {}},
    {"PlainArgumentBesideBothOptionsIsNotTaken",
     {"/S:/a", "/T:/b", "/c"},
     [](Expected& e) {
         // With both places filled by options, "/c" is dropped. In the case above three plain
         // arguments compete for two places, and none of them is taken.
         e.result.source = "/a";
         e.result.target = "/b";
     }},
    {"LongPlainArgumentCut",
     {kLong},
     [](Expected& e) { e.result.source = std::string(kPathMaxChars, 'a'); }},

    // Switches.
    {"RunAndExit",
     {"/X", "/R"},
     [](Expected& e) {
         // /X takes effect only together with /R, in either order; the next case gives /X alone
         // and expects no change.
         e.switches.StartOnLaunch = 1;
         e.switches.ExitWhenDone = 1;
     }},
    {"ExitWithoutRun", {"/X"}, [](Expected&) {}},
    {"RunLowerCase", {"/r"}, [](Expected& e) { e.switches.StartOnLaunch = 1; }},
    {"SwitchMustEndTheWord",
     {"/Rx", "/Quiet"},
     [](Expected& e) {
         // A switch letter followed by more text is no switch, so both arguments are taken as
         // paths.
         e.result.source = "/Rx";
         e.result.target = "/Quiet";
     }},
    {"LowerSwitchAfterGluedUpper",
     {"/Rx", "/r"},
     [](Expected& e) {
         e.switches.StartOnLaunch = 1;
         e.result.source = "/Rx";
     }},
    {"LowerSwitchBeforeInvalidUpperNotFound",
     {"/r", "/Rx", "x/R"},
     [](Expected& e) {
         // Here "/r" stands before the refused upper-case forms and is not found, unlike in the
         // case above. It does not become a path either: the source is "/Rx".
         e.result.source = "/Rx";
         e.result.target = "x/R";
     }},
    {"Quiet", {"/Q"}, [](Expected& e) { e.switches.QuietMode = 1; }},
    {"EveryOptionLowerCase",
     {"/r", "/x", "/q", "/n", "/u:n", "/d:z", "/m:a", "/w:l.log", "/a:12"},
     [](Expected& e) {
         e.switches.StartOnLaunch = 1;
         e.switches.ExitWhenDone = 1;
         e.switches.QuietMode = 1;
         e.switches.NoSave = 1;
         // The /n in this line suppresses the save, while the settings below still change in
         // memory.
         e.saves = 0;
         e.settings.UseSubDirs = 0;
         e.result.useSubDirs = 0;
         SetAllReportFlags(e.settings.report, 0);
         e.settings.report.CheckFileSize = 1;
         e.settings.WriteLogFile = 1;
         e.settings.AppendLog = 1;
         e.settings.LogPath = "l.log";
         e.settings.MaxMessages = 12;
     }},
    {"NoSave",
     {"/N", "/A:7"},
     [](Expected& e) {
         e.switches.NoSave = 1;
         e.saves = 0;
         e.settings.MaxMessages = 7;
     }},

    // Subdirectories.
    {"SubDirsNo",
     {"/U:N"},
     [](Expected& e) {
         // The choice is reported twice: in the settings, and in the result, where an absent value
         // means that the line gave none.
         e.settings.UseSubDirs = 0;
         e.result.useSubDirs = 0;
     }},
    {"SubDirsYesLowerCase",
     {"/u:y"},
     [](Expected& e) {
         e.settings.UseSubDirs = 1;
         e.result.useSubDirs = 1;
     },
     [](Settings& s) { s.UseSubDirs = 0; }},
    {"SubDirsYesWord", {"/U:YES"}, [](Expected&) {}},
    {"SubDirsBadLetterThenGood",
     {"/U:X", "/U:N"},
     [](Expected& e) {
         // A refused /U: value does not end the search, so the second one counts. /A: differs:
         // LimitFirstBadHidesLater expects a bad number to hide the good one after it.
         e.settings.UseSubDirs = 0;
         e.result.useSubDirs = 0;
     }},
    {"SubDirsNoLetter", {"/U:"}, [](Expected&) {}},

    // Report letters.
    {"ReportLettersLowerCase",
     {"/D:fdnz"},
     [](Expected& e) {
         SetAllReportFlags(e.settings.report, 0);
         e.settings.report.CheckFileNotFound = 1;
         e.settings.report.CheckDirNotFound = 1;
         e.settings.report.CheckFilesDifferent = 1;
         e.settings.report.CheckFileSize = 1;
     }},
    {"ReportLettersAllTwelve",
     {"/D:ICTUMLEBZNDF"},
     [](Expected& e) { SetAllReportFlags(e.settings.report, 1); },
     [](Settings& s) { SetAllReportFlags(s.report, 0); }},
    {"ReportLetterEachField",
     {"/D:B", "/D:E"},
     [](Expected& e) {
         // Only the first accepted /D: counts, so the E of the second argument sets nothing.
         SetAllReportFlags(e.settings.report, 0);
         e.settings.report.CheckFileAttributes = 1;
     }},
    {"ReportLettersDirSide",
     {"/D:uCtI"},
     [](Expected& e) {
         SetAllReportFlags(e.settings.report, 0);
         e.settings.report.CheckDirAttributes = 1;
         e.settings.report.CheckDirCreationTime = 1;
         e.settings.report.CheckDirAccessTime = 1;
         e.settings.report.CheckDirModTime = 1;
     }},
    {"ReportLettersFileTimes",
     {"/D:ELMM"},
     [](Expected& e) {
         // A repeated letter, here M, does no harm.
         SetAllReportFlags(e.settings.report, 0);
         e.settings.report.CheckFileCreationTime = 1;
         e.settings.report.CheckFileAccessTime = 1;
         e.settings.report.CheckFileModTime = 1;
     }},
    {"ReportLettersWithBadLetter", {"/D:FDQ"}, [](Expected&) {}},
    {"ReportLettersBadThenGood",
     {"/D:FDQ", "/D:Z"},
     [](Expected& e) {
         // One bad letter refuses the whole value: F and D from "FDQ" set nothing, and the search
         // goes on to "Z".
         SetAllReportFlags(e.settings.report, 0);
         e.settings.report.CheckFileSize = 1;
     }},
    {"ReportLettersJudgedOnTwelve",
     {"/D:ZZZZZZZZZZZZQQ"},
     [](Expected& e) {
         // Only the first twelve letters are judged, so the two Q after them do not refuse the
         // value.
         SetAllReportFlags(e.settings.report, 0);
         e.settings.report.CheckFileSize = 1;
     }},
    {"ReportLettersPastTwelveIgnored",
     {"/D:FFFFFFFFFFFFDD"},
     [](Expected& e) {
         // The two D lie past the twelfth letter, so CheckDirNotFound stays 0.
         SetAllReportFlags(e.settings.report, 0);
         e.settings.report.CheckFileNotFound = 1;
     }},
    {"ReportLettersStartWithBadLetter", {"/D:QF"}, [](Expected&) {}},
    {"ReportLettersEmpty", {"/D:", "F", "/D: F"}, [](Expected& e) { e.result.source = "F"; }},

    // Log mode and log path.
    {"LogAppend",
     {"/M:A"},
     [](Expected& e) {
         e.settings.WriteLogFile = 1;
         e.settings.AppendLog = 1;
     }},
    {"LogReplace",
     {"/m:r"},
     [](Expected& e) {
         // The record starts with AppendLog at 1, so that the change to 0 shows.
         e.settings.WriteLogFile = 1;
         e.settings.AppendLog = 0;
     },
     [](Settings& s) { s.AppendLog = 1; }},
    {"LogSameKeepsAppend",
     {"/M:S"},
     [](Expected& e) {
         // S switches logging on and leaves AppendLog as it was, here 1.
         e.settings.WriteLogFile = 1;
         e.settings.AppendLog = 1;
     },
     [](Settings& s) { s.AppendLog = 1; }},
    {"LogNoneKeepsAppend",
     {"/M:N"},
     [](Expected& e) {
         e.settings.WriteLogFile = 0;
         e.settings.AppendLog = 1;
     },
     [](Settings& s) {
         // Logging starts switched on, so that N has something to switch off; AppendLog must
         // survive it.
         s.WriteLogFile = 1;
         s.AppendLog = 1;
     }},
    {"LogNoneWithPathStaysOff",
     {"/W:/var/log/qs.log", "/M:N"},
     [](Expected& e) { e.settings.LogPath = "/var/log/qs.log"; }},
    {"LogPathAloneSwitchesLoggingOn",
     {"/W:\"/tmp/my log.txt\""},
     [](Expected& e) {
         // A log path without a mode switches logging on. With /M:N, as in the case above, the
         // path is stored but logging stays off.
         e.settings.LogPath = "/tmp/my log.txt";
         e.settings.WriteLogFile = 1;
     }},
    {"LogPathWithRejectedMode",
     {"/M:X", "/W:q.log"},
     [](Expected& e) {
         // A refused mode counts as no mode, so the path alone switches logging on.
         e.settings.LogPath = "q.log";
         e.settings.WriteLogFile = 1;
     }},

    // Message limit.
    {"LimitZero",
     {"/A:0"},
     [](Expected& e) { e.settings.UseMessageLimit = 0; },
     [](Settings& s) { s.MaxMessages = 321; }},
    {"LimitFourZeros",
     {"/A:0000"},
     [](Expected& e) { e.settings.UseMessageLimit = 0; },
     [](Settings& s) { s.MaxMessages = 321; }},
    {"LimitLeadingZeros", {"/A:0050"}, [](Expected& e) { e.settings.MaxMessages = 50; }},
    {"LimitSwitchedBackOn",
     {"/a:9999"},
     [](Expected& e) {
         // A number other than zero also switches the limit back on. The zero cases above switch
         // it off and leave MaxMessages at 321. Four digits are accepted, as 9999 here, and the
         // five of "12345" are refused.
         e.settings.UseMessageLimit = 1;
         e.settings.MaxMessages = 9999;
     },
     [](Settings& s) { s.UseMessageLimit = 0; }},
    {"LimitFiveDigits", {"/A:12345"}, [](Expected&) {}},
    {"LimitNotDigits", {"/A:12a"}, [](Expected&) {}},
    {"LimitFirstBadHidesLater", {"/A:12a", "/A:50"}, [](Expected&) {}},
    {"LimitEmptyValueSkipped", {"/A:", "/A:50"}, [](Expected& e) { e.settings.MaxMessages = 50; }},
};

class ParseCommandLineCases : public testing::TestWithParam<LineCase> {};

TEST_P(ParseCommandLineCases, SetTheExpectedFields) {
    const LineCase& c = GetParam();
    Expected expected;
    if (c.prepare) {
        c.prepare(expected.settings);
    }
    // The copy is taken after `prepare` and before `expect`: the parser starts from the same
    // record as the expectation, but does not get the expected changes.
    Settings settings = expected.settings;
    c.expect(expected);

    RunSwitches switches;
    CommandLineResult result;
    int saves = 0;
    const int returned =
        ParseCommandLine(c.arguments, settings, switches, result, [&] { ++saves; });

    EXPECT_EQ(returned, expected.returned);
    EXPECT_EQ(saves, expected.saves);
    EXPECT_EQ(Describe(settings), Describe(expected.settings));
    EXPECT_EQ(Describe(switches), Describe(expected.switches));
    EXPECT_EQ(Describe(result), Describe(expected.result));
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseCommandLineCases, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             // Names each test after its case instead of its index, so a failure
                             // or a filter points at the table entry.
                             return std::string(info.param.name);
                         });

// The callback records the settings and switches at the moment of the save; equality with their
// final state shows that nothing was applied after it.
TEST(ParseCommandLine, SavesOnceAfterEveryOptionWasApplied) {
    Settings settings;
    RunSwitches switches;
    CommandLineResult result;
    std::vector<std::string> seenAtSave;
    ParseCommandLine({"/D:Z", "/A:42", "/M:A", "/W:run.log", "/Q", "/U:N"}, settings, switches,
                     result,
                     [&] { seenAtSave.push_back(Describe(settings) + Describe(switches)); });
    // This has to be an ASSERT: with no save recorded, the next line would read past the end of an
    // empty vector.
    ASSERT_EQ(seenAtSave.size(), 1u);
    EXPECT_EQ(seenAtSave[0], Describe(settings) + Describe(switches));
    EXPECT_EQ(settings.MaxMessages, 42);
    EXPECT_EQ(settings.LogPath, "run.log");
    EXPECT_EQ(switches.QuietMode, 1) << "quiet before the save, so it shows no notice";
}

TEST(ParseCommandLine, ResetsAnEarlierResult) {
    Settings settings;
    RunSwitches switches;
    // Every field starts out filled, so a field that the parse of a blank line fails to clear
    // shows in the comparison.
    CommandLineResult result{true, "/old", "/old", "*.old", 1};
    EXPECT_EQ(ParseCommandLine({"  "}, settings, switches, result, {}), 0);
    EXPECT_EQ(Describe(result), Describe(CommandLineResult{}));
}

}  // namespace
}  // namespace qs
