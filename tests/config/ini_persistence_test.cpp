// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "config/ini_persistence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings_apply.h"
#include "engine/engine_fixture.h"
#include "platform/path_limits.h"
#include "platform/profile_file.h"
#include "platform/start_directory_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace qs {
namespace {

// Another file system, with optical discs the test chooses.
class DiscFileSystem final : public test::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;

    // Roots reported as optical discs, in this order. Loading offers the first to Source and the
    // second to Target, so the order in a test case matters. An empty list stands for a machine
    // without such a drive.
    std::vector<std::string> discs;

    // Answers from the list instead of forwarding, so the expected recent lists do not depend on
    // the drives of the machine that runs the test.
    std::vector<std::string> OpticalDiscRoots() override { return discs; }
};

// Records what loading and saving did to the window.
class RecordingWindow final : public SettingsWindow {
  public:
    // Stands for Shift being held while a load or a save runs. Set it before the call: a load then
    // returns kLoadedDefaults and both saves refuse to write.
    bool shift = false;
    // Lower bound for a restored size. With 400 by 300, a stored Width=100 becomes 400, and a file
    // without Width and Height gives exactly this size.
    WindowSize minimum{400, 300};
    // Upper bound for a restored size. A stored dimension above it, such as 5000 against 1920,
    // falls to the minimum and turns the load result into kLoadedMaximised; a dimension equal to
    // it is kept.
    WindowSize screen{1920, 1080};
    bool maximised = false;
    // The size a session save stores as Width and Height. Without a value, the window has no size
    // to give and the save leaves the stored numbers as they are.
    std::optional<WindowSize> outer;
    bool minimised = false;

    // Calls of the three Show functions in the order they arrive. Nothing clears the list, so a
    // test that loads twice finds the calls of both loads in it.
    std::vector<std::string> calls;
    // The last size passed to Resize, empty until the first call. A test that loads repeatedly
    // resets it to prove that the next load resized the window itself.
    std::optional<WindowSize> resized;
    int sortItem = 0;

    bool ShiftHeld() override { return shift; }
    void ShowMenuAccels(bool with) override { calls.push_back(with ? "accels" : "noaccels"); }
    void ShowUseSubDirs(bool checked) override { calls.push_back(checked ? "subdirs" : "nosub"); }
    void ShowStayOnTop(bool checked) override { calls.push_back(checked ? "ontop" : "notontop"); }
    void CheckSortItem(int command) override { sortItem = command; }
    WindowSize MinimumSize() override { return minimum; }
    WindowSize ScreenSize() override { return screen; }
    void Resize(WindowSize size) override { resized = size; }
    bool IsMaximised() override { return maximised; }
    std::optional<WindowSize> OuterSize() override { return outer; }
    bool WindowMinimised() override { return minimised; }
};

// Every persistent field of the record, as one text.
std::string Describe(const Settings& s) {
    // Two records are compared by their texts, so a failed EXPECT_EQ shows both states at once.
    // The careful switches, runTotals, CompareCommand and NotifyWhenDone are not part of the text:
    // equal texts prove nothing about those, and they have tests of their own further down.
    std::ostringstream out;
    const ReportFlags& r = s.report;
    // Flags are streamed without separators and appear as a run of digits, while the paths stand
    // in brackets so that an empty path or a space at its edge stays visible.
    out << "sort " << s.SortColumn << ' ' << s.Sort << ' ' << s.SortKey << s.FileSortKey
        << s.EventSortKey << s.SortDescending << " limits " << s.MRULength << ' ' << s.MaxMessages
        << " switches " << s.UseSubDirs << s.MinimiseToTray << s.UseTooltips << s.WriteLogFile
        << s.AppendLog << s.UseMessageLimit << s.ConfirmExit << s.PlaySound << s.Abbreviations
        << s.StayOnTop << s.ShowMenuAccels << " report " << r.CheckFilesDifferent << r.CheckFileSize
        << r.CheckFileAttributes << r.CheckFileCreationTime << r.CheckFileAccessTime
        << r.CheckFileModTime << r.CheckFileNotFound << r.CheckDirNotFound << r.CheckDirAttributes
        << r.CheckDirCreationTime << r.CheckDirAccessTime << r.CheckDirModTime << " paths ["
        << s.LogPath << "] [" << s.IniPath << "] [" << s.StartDirectory << "] [" << s.SoundPath
        << "]";
    return out.str();
}

// Shared state of the tests. Load, SaveProgram and SaveSession all work on the one context, so
// what a test puts into fx.settings, fx.switches, the window or the boxes is what the next call
// sees. File names pass through `started`, which places relative ones in the start directory, then
// through `fs`, which supplies the discs, and end at fx.faultFs, which can fail and count calls.
// That is why fault rules and call counts use full paths.
class IniTest : public testing::Test {
  protected:
    // Default settings with `start` as the start directory, and a context whose relative
    // names mean files there.
    ComparisonContext& StartIn(const std::string& start) {
        // Only the settings record is put back here. The boxes, the window, the switches and the
        // fault rules keep what the previous case left, so a test with several cases has to clear
        // those it depends on.
        ResetSettings(fx.settings, start);
        // The old context was built on the file system that the next line destroys, so it has to
        // go first.
        context.reset();
        started = std::make_unique<StartDirectoryFileSystem>(fs, start);
        // The optional builds each new context in the same storage as the last, which is why
        // `ctx`, bound once when the fixture is made, can still be used after a later StartIn.
        context.emplace(ComparisonContext{fx.settings, fx.switches, fx.stats, fx.flags, fx.store,
                                          fx.status, fx.host, *started, fx.clock});
        return *context;
    }

    // Passes no string for the notice. A test that checks the notice of a load, or the problem
    // text of a save, calls LoadSettings, SaveProgramSettings or SaveSessionState itself with
    // `ctx`.
    int Load() { return LoadSettings(*context, window, boxes); }
    bool SaveProgram() { return SaveProgramSettings(*context, window); }
    bool SaveSession() { return SaveSessionState(*context, window, boxes); }

    // Reads through realFs, below the fault layer, so injected errors cannot disturb the check and
    // the call counts stay those of the code under test. An empty result does not tell a missing
    // file from an empty one; Exists does.
    [[nodiscard]] std::string FileText(const std::string& name) {
        std::string text;
        // A file that is not there reads as empty.
        (void)fx.realFs.ReadWholeFile(dir / name, text);
        return text;
    }
    // Also true for a folder of that name, which the test of leftover temporary files relies on
    // for its folder case.
    [[nodiscard]] bool Exists(const std::string& name) {
        FindData entry;
        return fx.realFs.Lookup(dir / name, entry) == ERROR_SUCCESS;
    }
    // Returns the texts of every prompt since the fixture was made, not since the last call. Loops
    // therefore note the number of prompts before a step and erase that many from the front. Each
    // call also checks that the prompts belong to the main window and offer nothing but OK.
    [[nodiscard]] std::vector<std::string> PromptTexts() const {
        std::vector<std::string> texts;
        for (const ShownPrompt& prompt : fx.host.Prompts()) {
            EXPECT_EQ(prompt.owner, PromptOwner::MainWindow);
            EXPECT_EQ(prompt.buttons, PromptOk);
            texts.push_back(prompt.text);
        }
        return texts;
    }
    // The text of a fresh record for the fixture's own directory. A test that starts in another
    // directory has to build its expectation itself, because the start directory is part of the
    // text.
    [[nodiscard]] std::string Defaults() const {
        Settings defaults;
        ResetSettings(defaults, dir.Path());
        return Describe(defaults);
    }

    test::TempDir dir;
    // The faulty kind puts faultFs above realFs: code under test goes through the former, where a
    // test can make a call fail, and the test's own checks go through the latter.
    test::EngineFixture fx{test::FileSystemKind::Faulty};
    DiscFileSystem fs{fx.faultFs};
    // Relative names mean the start directory, as they do in a session.
    std::unique_ptr<StartDirectoryFileSystem> started;
    std::optional<ComparisonContext> context;
    // Members are initialised in the order of their declaration, and this initialiser runs
    // StartIn, which uses dir, fx, fs, started and context. All five must stay declared above this
    // line.
    ComparisonContext& ctx = StartIn(dir.Path());
    RecordingWindow window;
    // References into the host's box models, so `source = {}` in a test clears the model the host
    // owns. The boxes handed to load and save below are built from the same three objects, which
    // lets a test see the loaded lists here.
    PathBox& source = fx.host.BoxModel(Box::Source);
    PathBox& target = fx.host.BoxModel(Box::Target);
    PathBox& filter = fx.host.BoxModel(Box::Filter);
    MruBoxes boxes{source, target, filter};
};

using Entries = std::vector<std::string>;

// Files that hold nothing usable: every field keeps its default, the lists get theirs.
TEST_F(IniTest, UnusableFilesFallBackKeyByKey) {
    // The filler is twice the limit, so the Width key lies beyond what a load reads. If the 900
    // were taken, the window would not get its minimum size and the case would fail.
    std::string huge = "[Config]\n" + std::string(2 * kProfileFileMaxBytes, 'x') + "\nWidth=900\n";
    struct Case {
        const char* name;
        // Without a value no file is written at all, which differs from a file with empty text.
        std::optional<std::string> text;
        const char* logPath = "quillstead.log";
    };
    // The binary case passes a length because a string built from the bare literal would end at
    // its first NUL byte, here the very first character. The unfinishedLine case shows that a last
    // line without a line end still counts: its value x.l is taken as it stands.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"allNotFound",
         "[Config]\nLogPath=Not Found\nUseTooltips=Not Found\nStayOnTop=Not Found"
         "\nMaxMessages=Not Found\nSort=Not Found\nS1=Not Found\nF1=Not Found\n"},
        {"emptyValues", "[Config]\nLogPath=\nUseSubDirs=\nMRULength=\nS1=\nT1=  \nZoomed=\n"},
        {"sectionless", "LogPath=x.log\nUseTooltips=0\nS1=/somewhere\n"},
        {"otherSection", "[Other]\nUseTooltips=0\nS1=/somewhere\n"},
        {"unfinishedLine", "[Config]\nLogPath=x.l", "x.l"},
        {"binary", std::string("\0\xff\x01[Con\0fig]\n\xfe=\0\0\n\x80\x81", 15)},
        {"huge", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir other;
        StartIn(other.Path());
        if (c.text) {
            other.WriteFile("quillstead.ini", *c.text);
        }
        // StartIn leaves the boxes and the window alone. Without these resets, an entry or a size
        // from the previous case could pass for a result of this one.
        source = {};
        target = {};
        filter = {};
        window.resized.reset();
        EXPECT_EQ(Load(), kLoadedNormal);
        Settings expected;
        ResetSettings(expected, other.Path());
        expected.LogPath = c.logPath;
        EXPECT_EQ(Describe(fx.settings), Describe(expected));
        EXPECT_EQ(source.list.Entries(), Entries{other.Path()});
        EXPECT_EQ(target.list.Entries(), Entries{other.Path()});
        EXPECT_EQ(filter.list.Entries(), Entries{"*.*"});
        EXPECT_EQ(source.text, other.Path());
        EXPECT_EQ(target.text, other.Path());
        EXPECT_EQ(filter.text, "*.*");
        EXPECT_EQ(window.resized, window.minimum);
        EXPECT_EQ(window.sortItem, kSortEventTime);
        EXPECT_TRUE(PromptTexts().empty());
        FindData entry;
        // Falling back to defaults is no error, so even the oversized file leaves no entry. This
        // looks in the case's own folder, since Exists would look in the fixture's.
        EXPECT_NE(fx.realFs.Lookup(other / "qs_error.txt", entry), ERROR_SUCCESS);
    }
}

// A hand-edited file: keys before any section, other sections, repeated keys and
// sections, lines without "=", comments, binary bytes, mixed line ends, no final line end.
const std::string kBinaryLine("\x01\xff\0binary=\x80\n", 12);
// What counts: "[ config ]" matches Config despite spaces and case, and the later [CONFIG] adds to
// it. For a repeated key the first value wins, so MaxMessages is 250, UseTooltips is 0 although
// the second section says 1, and S1 is /a. Width=5 stands before any section and StayOnTop=1 in
// another one, so neither is read. kBinaryLine has to stay defined above, because globals in one
// source file are initialised in order.
const std::string kMessyFile =
    "Width=5\n"
    "garbage line\n"
    "[Other]\nMaxMessages=1\n"
    "[ config ]\r\n"
    "MaxMessages=250\r\n"
    "maxmessages=300\n"
    "; MRULength=9\n"
    "MRULength\n"
    "=7\n" +
    kBinaryLine +
    "UseTooltips = 0 \n"
    "[Other]\nStayOnTop=1\n"
    "[CONFIG]\nLogPath=run.log\nUseTooltips=1\n"
    "S1=/a\nS1=/b\nS2=/c";

TEST_F(IniTest, AMessyFileLoadsWhatItHoldsKeyByKey) {
    dir.WriteFile("quillstead.ini", kMessyFile);
    EXPECT_EQ(Load(), kLoadedNormal);
    Settings expected;
    ResetSettings(expected, dir.Path());
    expected.MaxMessages = 250;
    expected.UseTooltips = 0;
    expected.LogPath = "run.log";
    EXPECT_EQ(Describe(fx.settings), Describe(expected));
    EXPECT_EQ(source.list.Entries(), (Entries{"/a", "/c"}));
    // Width=5 belongs to no section, so the window gets its minimum size as if no width were
    // stored.
    EXPECT_EQ(window.resized, window.minimum);
    EXPECT_TRUE(PromptTexts().empty());
}

// A save edits the text it finds instead of writing a new one. The first MaxMessages and the first
// S1 change in place and keep their line ends, CRLF and LF respectively, while the later
// duplicates, the comment, the stray lines and the other sections stay byte for byte.
TEST_F(IniTest, SavingAMessyFileChangesOnlyItsOwnKeys) {
    dir.WriteFile("quillstead.ini", kMessyFile);
    Load();
    fx.settings.MaxMessages = 77;
    // The list now holds one entry where the file held two, so the save has a value for S1 and
    // none for S2.
    source.list = {};
    source.list.Append("/new");
    ASSERT_TRUE(SaveProgram());
    ASSERT_TRUE(SaveSession());
    const std::string text = FileText("quillstead.ini");
    // Everything up to the first owned value is untouched, binary line included.
    EXPECT_TRUE(
        text.starts_with("Width=5\ngarbage line\n[Other]\nMaxMessages=1\n[ config ]\r\n"
                         "MaxMessages=77\r\nmaxmessages=300\n; MRULength=9\nMRULength\n"
                         "=7\n" +
                         kBinaryLine))
        << text;
    // The second Config section gets nothing inserted at its head, and the next check shows that
    // nothing is added after the last line either, although the file lacked many of the keys that
    // the two saves store.
    EXPECT_NE(text.find("[Other]\nStayOnTop=1\n[CONFIG]\nLogPath=run.log\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("S1=/new\nS1=/b\nS2=/c")) << text;

    StartIn(dir.Path());
    source = {};
    target = {};
    filter = {};
    Load();
    EXPECT_EQ(fx.settings.MaxMessages, 77);
    EXPECT_EQ(fx.settings.LogPath, "run.log");
    // S2=/c survived the save, because a shorter list leaves the higher numbers of the file alone,
    // and so it comes back as the second entry. S1=/b stays hidden behind the first S1.
    EXPECT_EQ(source.list.Entries(), (Entries{"/new", "/c"}));
}

// MaxMessages lies within the part that is read and S1 beyond it. A save works on the text it has
// read, so writing this file back from its first part would lose S1=/kept; the save is refused
// instead.
TEST_F(IniTest, AFileTooLongToReadWholeIsNotWrittenOver) {
    const std::string huge =
        "[Config]\nMaxMessages=7\n" + std::string(2 * kProfileFileMaxBytes, ';') + "\nS1=/kept\n";
    dir.WriteFile("quillstead.ini", huge);
    Load();
    EXPECT_EQ(fx.settings.MaxMessages, 7);
    fx.settings.MaxMessages = 8;
    source.list.Append("/new");
    EXPECT_FALSE(SaveProgram());
    EXPECT_FALSE(SaveSession());
    // A program save for the second time, after the session save has failed in between. The error
    // file must still hold the sentence once, so the repeat is recognised across both kinds of
    // save.
    EXPECT_FALSE(SaveProgram());
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of over 2 MiB each.
    EXPECT_TRUE(FileText("quillstead.ini") == huge);

    // Said once, not at every save that fails the same way.
    const std::string errors = FileText("qs_error.txt");
    const std::string said =
        " Setup File Larger Than 1 MiB, Settings Not Saved: " + dir / "quillstead.ini";
    const auto first = errors.find(said);
    EXPECT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find(said, first + 1), std::string::npos) << errors;
}

// A save killed before its rename leaves its temporary file; the next save removes those
// of its own pattern beside the file, and nothing else.
TEST_F(IniTest, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
    // Leftovers are judged by age as well as by name. The files get this time, long past, except
    // for the fresh one, whose name fits but which is kept: it could belong to a save still at
    // work in another process.
    const std::int64_t old = 1577934245;
    struct Case {
        std::string name;
        bool removed;
        bool folder = false;
        bool fresh = false;
    };
    // A leftover is named like the settings file, then a dot, then exactly six letters or digits.
    // "bak" has three, "Ab12Cde" has seven, "Ab-2Cd" holds a hyphen, and the next two names begin
    // differently. "Fo1der" fits the pattern but is a folder, so it stays.
    const Case cases[] = {
        {.name = "quillstead.ini.Ab12Cd", .removed = true},
        {.name = "quillstead.ini.zzzzzz", .removed = true},
        {.name = "quillstead.ini.Xy34Zw", .removed = false, .fresh = true},
        {.name = "quillstead.ini.bak", .removed = false},
        {.name = "quillstead.ini.Ab12Cde", .removed = false},
        {.name = "quillstead.ini.Ab-2Cd", .removed = false},
        {.name = "other.ini.Ab12Cd", .removed = false},
        {.name = "xquillstead.ini.Ab12Cd", .removed = false},
        {.name = "quillstead.ini.Fo1der", .removed = false, .folder = true},
    };
    for (const Case& c : cases) {
        if (c.folder) {
            dir.MakeDir(c.name);
        } else {
            dir.WriteFile(c.name, "[Config]\n");
        }
        // Has to come after the file is written, since writing sets the time to the present.
        if (!c.fresh) {
            dir.SetTimes(c.name, old, old);
        }
    }
    ASSERT_TRUE(SaveProgram());
    for (const Case& c : cases) {
        EXPECT_EQ(Exists(c.name), !c.removed) << c.name;
    }
    // Shows that the cleaning up did not stand in for the save itself: the settings file was
    // written, with the default MRULength.
    EXPECT_NE(FileText("quillstead.ini").find("MRULength=5"), std::string::npos);
}

// One row of the table below: the text after "=" and what the loaded field must then be. The field
// is read through a function that returns text, so numbers and paths share one table. Key, value
// and expectation are bare pointers, so strings they point into have to outlive the table.
struct ValueCase {
    const char* key;
    const char* value;
    std::string (*field)(const Settings&);
    const char* expected;
};

// This and the following functions fetch one field each for ValueCase and turn numbers into text.
std::string UseTooltipsOf(const Settings& s) {
    return std::to_string(s.UseTooltips);
}
std::string StayOnTopOf(const Settings& s) {
    return std::to_string(s.StayOnTop);
}
std::string MaxMessagesOf(const Settings& s) {
    return std::to_string(s.MaxMessages);
}
std::string MRULengthOf(const Settings& s) {
    return std::to_string(s.MRULength);
}
std::string LogPathOf(const Settings& s) {
    return s.LogPath;
}
std::string SoundPathOf(const Settings& s) {
    return s.SoundPath;
}
std::string CheckDirModTimeOf(const Settings& s) {
    return std::to_string(s.report.CheckDirModTime);
}

TEST_F(IniTest, ValueRules) {
    // The longest path a setting may hold is kPathMaxChars characters; one more and the default is
    // used. An entry of a recent list may hold one character less, as the test of those lists
    // shows.
    const std::string longPath(kPathMaxChars + 1, 'p');
    const std::string longestPath(kPathMaxChars, 'p');
    // Only a path is refused for its length; a flag or number reads its first characters.
    const std::string longOff = "0" + longPath;
    const std::string longNumber = "42" + longPath;
    // An on-unless-0 flag goes off for a value that starts with the number 0 after blanks, and
    // "no" or an empty value leaves it on. An off-unless-1 flag goes on for " 1x" but not for "2".
    // Numbers are read up to the first other character, so "250abc" is 250, and outside 1 to 9999
    // MaxMessages falls back to 100. 4294967297 is 2 to the power of 32 plus 1: cut to 32 bits it
    // would pass as a valid 1, so the expected 100 shows that overflow is caught.
    const ValueCase cases[] = {
        // on-unless-0
        {"UseTooltips", "0", UseTooltipsOf, "0"},
        {"UseTooltips", "  0 and more", UseTooltipsOf, "0"},
        {"UseTooltips", "1", UseTooltipsOf, "1"},
        {"UseTooltips", "no", UseTooltipsOf, "1"},
        {"UseTooltips", "Not Found", UseTooltipsOf, "1"},
        {"UseTooltips", "", UseTooltipsOf, "1"},
        {"CheckDirModTime", "0", CheckDirModTimeOf, "0"},
        {"UseTooltips", longOff.c_str(), UseTooltipsOf, "0"},
        // off-unless-1
        {"StayOnTop", "1", StayOnTopOf, "1"},
        {"StayOnTop", " 1x", StayOnTopOf, "1"},
        {"StayOnTop", "2", StayOnTopOf, "0"},
        {"StayOnTop", "yes", StayOnTopOf, "0"},
        {"StayOnTop", "Not Found", StayOnTopOf, "0"},
        // numbers
        {"MaxMessages", "250abc", MaxMessagesOf, "250"},
        {"MaxMessages", "9999", MaxMessagesOf, "9999"},
        {"MaxMessages", "10000", MaxMessagesOf, "100"},
        {"MaxMessages", "1", MaxMessagesOf, "1"},
        {"MaxMessages", "0", MaxMessagesOf, "100"},
        {"MaxMessages", "-5", MaxMessagesOf, "100"},
        {"MaxMessages", "+7", MaxMessagesOf, "7"},
        {"MaxMessages", "abc", MaxMessagesOf, "100"},
        {"MaxMessages", "4294967297", MaxMessagesOf, "100"},
        {"MaxMessages", longNumber.c_str(), MaxMessagesOf, "42"},
        {"MRULength", "0", MRULengthOf, "5"},
        {"MRULength", "21", MRULengthOf, "5"},
        {"MRULength", "1", MRULengthOf, "1"},
        {"MRULength", "20", MRULengthOf, "20"},
        // paths
        {"LogPath", "  my log.txt  ", LogPathOf, "my log.txt"},
        {"LogPath", "Not Found", LogPathOf, "quillstead.log"},
        {"LogPath", "", LogPathOf, "quillstead.log"},
        {"LogPath", longPath.c_str(), LogPathOf, "quillstead.log"},
        {"LogPath", longestPath.c_str(), LogPathOf, longestPath.c_str()},
        {"SoundPath", "/usr/share/sounds/done.oga", SoundPathOf, "/usr/share/sounds/done.oga"},
    };
    for (const ValueCase& c : cases) {
        // The value is cut to 20 characters because some rows hold one longer than kPathMaxChars.
        SCOPED_TRACE(std::string(c.key) + "=" + std::string(c.value).substr(0, 20));
        StartIn(dir.Path());
        // The value ends the file without a line end, so the rows also cover a last line that is
        // not finished.
        dir.WriteFile("quillstead.ini", "[Config]\r\n" + std::string(c.key) + "=" + c.value);
        Load();
        EXPECT_EQ(c.field(fx.settings), c.expected);
    }
}

TEST_F(IniTest, FlagsReachTheWindowAsTheyAreRead) {
    dir.WriteFile("quillstead.ini", "[Config]\nShowMenuAccels=0\nUseSubDirs=0\nStayOnTop=1\n");
    Load();
    // A flag that is off is reported to the window just as one that is on, so menu checks left
    // from before are corrected too.
    EXPECT_EQ(window.calls, (Entries{"noaccels", "nosub", "ontop"}));
}

// A report with every check off could never list anything, so a load that finds all twelve flags
// at 0 turns them all on and writes an entry, without a prompt.
TEST_F(IniTest, AllReportFlagsOffTurnsThemAllOnAndRecordsIt) {
    std::string text = "[Config]\n";
    for (const char* key :
         {"CheckFilesDifferent", "CheckFileSize", "CheckFileAttributes", "CheckFileCreationTime",
          "CheckFileAccessTime", "CheckFileModTime", "CheckFileNotFound", "CheckDirNotFound",
          "CheckDirAttributes", "CheckDirCreationTime", "CheckDirAccessTime", "CheckDirModTime"}) {
        text += std::string(key) + "=0\n";
    }
    dir.WriteFile("quillstead.ini", text);
    Load();
    EXPECT_EQ(fx.settings.report, ReportFlags{});
    const std::string errors = FileText("qs_error.txt");
    // An entry begins with CRLF and ends without a line end. The newest entry is therefore always
    // the tail of the file, which is why tests look at it with ends_with.
    EXPECT_TRUE(errors.starts_with("\r\n")) << errors;
    EXPECT_TRUE(
        errors.ends_with("\r\n No differences to report were specified. All 'Report' "
                         "values have now been enabled."))
        << errors;
    EXPECT_TRUE(PromptTexts().empty());

    // One flag left on keeps the others off, without an entry.
    std::string oneOn = text;
    // 15 is the length of "CheckFileSize=0", so exactly that key and its value are exchanged.
    oneOn.replace(oneOn.find("CheckFileSize=0"), 15, "CheckFileSize=1");
    dir.WriteFile("quillstead.ini", oneOn);
    // Emptied so that the entry from the first load is not taken for one from the second.
    dir.WriteFile("qs_error.txt", "");
    Load();
    // The values go by position, and the second place is CheckFileSize, the one flag left on.
    const ReportFlags expected{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(fx.settings.report, expected);
    EXPECT_EQ(FileText("qs_error.txt"), "");
}

// Sort holds four digits: the main key, the key among files, the key among events and the
// direction. A digit that is not valid in its place gets that place's default out of 1210 while
// the others still count. "5x9z" gives 5, then 2 for x, 1 for 9 and 0 for z; "2341" keeps 2, 3 and
// 1 for descending, but 4 is no event key and becomes 1. "52" is too short and gives the defaults
// throughout.
TEST_F(IniTest, SortDigits) {
    struct Case {
        const char* value;
        int key, fileKey, eventKey, descending, command, column;
    };
    const Case cases[] = {
        {"52", 1, 2, 1, 0, kSortEventTime, 1},   {"5x9z", 5, 2, 1, 0, kSortEventType, 1},
        {"2341", 2, 3, 1, 1, kSortFilePath, 0},  {"  3451xyz", 3, 4, 5, 1, kSortFileName, 0},
        {"4210", 4, 2, 1, 0, kSortFileType, 0},  {"1210", 1, 2, 1, 0, kSortEventTime, 1},
        {"0000", 1, 2, 1, 0, kSortEventTime, 1}, {"Not Found", 1, 2, 1, 0, kSortEventTime, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        dir.WriteFile("quillstead.ini", std::string("[Config]\nSort=") + c.value + "\n");
        // There is no StartIn between the cases, so the fields still hold the previous result. The
        // rows that expect defaults thus prove that a load overwrites the sort fields even when
        // the stored value is of no use.
        Load();
        const Settings& s = fx.settings;
        EXPECT_EQ(
            (std::vector<int>{s.SortKey, s.FileSortKey, s.EventSortKey, s.SortDescending, s.Sort,
                              s.SortColumn}),
            (std::vector<int>{c.key, c.fileKey, c.eventKey, c.descending, c.command, c.column}));
        EXPECT_EQ(window.sortItem, c.command);
    }
}

// Width and Height are checked separately. Height=2000 exceeds the screen's 1080 and becomes the
// minimum 300, while Width=1920 beside it equals the screen and is kept. A dimension that is too
// large also makes the result maximised, even without Zoomed; one that is too small is merely
// raised, as 100 becomes 400.
TEST_F(IniTest, WindowSizeRule) {
    struct Case {
        const char* text;
        int result;
        WindowSize size;
    };
    const Case cases[] = {
        {"Width=800\nHeight=600\n", kLoadedNormal, {800, 600}},
        {"Zoomed= 1\nWidth=800\nHeight=600\n", kLoadedMaximised, {800, 600}},
        {"Zoomed=0\nWidth=100\nHeight=600\n", kLoadedNormal, {400, 600}},
        {"Width=5000\nHeight=600\n", kLoadedMaximised, {400, 600}},
        {"Width=1920\nHeight=2000\n", kLoadedMaximised, {1920, 300}},
        {"Width=800px\n", kLoadedNormal, {800, 300}},
        {"", kLoadedNormal, {400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.WriteFile("quillstead.ini", std::string("[Config]\n") + c.text);
        EXPECT_EQ(Load(), c.result);
        EXPECT_EQ(window.resized, c.size);
    }
}

TEST_F(IniTest, RecentEntries) {
    const std::string tooLong(kPathMaxChars, 'L');  // one more than an entry may hold
    const std::string longest(kPathMaxChars - 1, 'l');
    // MRULength=6 makes the load look at numbers 1 to 6, so S7 is not read. The single characters
    // in S1 and F5, the too long S5, the marker in T3, the repeated /t2 and F4 are passed over,
    // and blanks around a value are cut. A gap does not end a list: T1 is absent and T2 is still
    // found.
    dir.WriteFile("quillstead.ini",
                  "[Config]\nMRULength=6\nS1=C\nS2=C:\nS3=c:\nS4=   /data  \n"
                  "S5=" +
                      tooLong + "\nS6=" + longest +
                      "\nS7=/seven\n"
                      "T2=/t2\nT3=Not Found\nT4=/t2\n"
                      "F1=*.*\nF2=*.txt\nF3=*.TXT\nF4=*.*x\nF5=a\nF6=  *.c\n");
    Load();
    EXPECT_EQ(source.list.Entries(), (Entries{"C:", "c:", "/data", longest}))
        << "names that differ in case are two entries";
    // The box shows the first entry that survived, not the one stored under number 1, which was
    // dropped here.
    EXPECT_EQ(source.text, "C:");
    EXPECT_EQ(target.list.Entries(), Entries{"/t2"});
    EXPECT_EQ(target.text, "/t2");
    EXPECT_EQ(filter.list.Entries(), (Entries{"*.*", "*.txt", "*.TXT", "*.c"}));
    EXPECT_EQ(filter.text, "*.*");
}

TEST_F(IniTest, MissingListsTakeOpticalDiscsOrTheStartDirectory) {
    struct Case {
        const char* name;
        const char* stored;
        std::vector<std::string> discs;
        Entries source;
        Entries target;
    };
    const std::string start = dir.Path();
    // Each empty list takes the next disc not yet given out. With two discs and nothing stored,
    // Source gets /media/cd and Target /media/dvd. If Source is stored, it uses up no disc, so
    // Target gets /media/cd. A single disc serves both lists, and without a disc the start
    // directory fills whichever list is empty.
    const Case cases[] = {
        {"nothingNoDisc", "", {}, {start}, {start}},
        {"nothingOneDisc", "", {"/media/cd"}, {"/media/cd"}, {"/media/cd"}},
        {"nothingTwoDiscs", "", {"/media/cd", "/media/dvd"}, {"/media/cd"}, {"/media/dvd"}},
        {"targetOnly", "T1=/t\n", {"/media/cd", "/media/dvd"}, {"/media/cd"}, {"/t"}},
        {"targetOnlyNoDisc", "T1=/t\n", {}, {start}, {"/t"}},
        {"sourceOnlyNoDisc", "S1=/s\n", {}, {"/s"}, {start}},
        {"sourceOnlyTwoDiscs", "S1=/s\n", {"/media/cd", "/media/dvd"}, {"/s"}, {"/media/cd"}},
        {"both", "S1=/s\nT1=/t\n", {"/media/cd"}, {"/s"}, {"/t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile("quillstead.ini", std::string("[Config]\n") + c.stored);
        // Has to be set before the load, which asks for the discs while it fills the lists.
        fs.discs = c.discs;
        source = {};
        target = {};
        filter = {};
        Load();
        EXPECT_EQ(source.list.Entries(), c.source);
        EXPECT_EQ(target.list.Entries(), c.target);
        EXPECT_EQ(source.text, c.source.front());
        EXPECT_EQ(target.text, c.target.front());
    }
}

// With no disc both strings keep their old content, so a caller can fill them with a fallback
// beforehand. The result counts the strings that were filled, not the drives: three discs give 2.
TEST_F(IniTest, FindCdRomDrivesFillsOnlyWhatItFound) {
    std::string first = "untouched";
    std::string second = "untouched";
    EXPECT_EQ(FindCdRomDrives(fs, first, second), 0);
    EXPECT_EQ(first + second, "untoucheduntouched");
    fs.discs = {"/media/a", "/media/b", "/media/c"};
    EXPECT_EQ(FindCdRomDrives(fs, first, second), 2);
    EXPECT_EQ(first + " " + second, "/media/a /media/b");
}

TEST_F(IniTest, IniPathPointer) {
    struct Case {
        const char* name;
        std::string pointer;
        std::string iniPath;      // IniPath after loading
        const char* maxMessages;  // where the settings came from
    };
    // The file the pointer names holds a pointer of its own, to third.ini. The bareName case
    // expects 42 and not 44, so a pointer is followed one step and no further, which also rules
    // out endless loops between two files.
    dir.WriteFile("other.ini", "[Config]\nMaxMessages=42\nIniPath=third.ini\n");
    dir.WriteFile("sub/other.ini", "[Config]\nMaxMessages=43\n");
    dir.WriteFile("third.ini", "[Config]\nMaxMessages=44\n");
    dir.MakeDir("folder.ini");
    dir.WriteFile("odd $(touch x);|`y`.ini", "[Config]\nMaxMessages=45\n");
    // A usable pointer is kept as it was written, apart from blanks around it; a relative one is
    // not turned into a full path. If it names nothing, a folder or no file name at all, IniPath
    // goes back to the default name and the 7 shows that the default file's own settings were
    // used.
    const Case cases[] = {
        {"bareName", "  other.ini  ", "other.ini", "42"},
        {"shellCharactersAreJustAName", "odd $(touch x);|`y`.ini", "odd $(touch x);|`y`.ini", "45"},
        {"bareNameOtherCase", "OTHER.ini", "quillstead.ini", "7"},  // file names are exact
        {"relativeWithFolder", "sub/other.ini", "sub/other.ini", "43"},
        {"absolute", dir / "sub/other.ini", dir / "sub/other.ini", "43"},
        {"missingFile", "missing.ini", "quillstead.ini", "7"},
        {"missingFolder", "none/other.ini", "quillstead.ini", "7"},
        {"aFolder", "folder.ini", "quillstead.ini", "7"},
        {"noFileName", "sub/", "quillstead.ini", "7"},
        {"dotDot", "sub/..", "quillstead.ini", "7"},
        {"marker", "Not Found", "quillstead.ini", "7"},
        {"itself", "quillstead.ini", "quillstead.ini", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartIn(dir.Path());
        dir.WriteFile("quillstead.ini", "[Config]\nMaxMessages=7\nIniPath=" + c.pointer + "\n");
        Load();
        EXPECT_EQ(fx.settings.IniPath, c.iniPath);
        EXPECT_EQ(std::to_string(fx.settings.MaxMessages), c.maxMessages);
    }
    // The odd name above contains a shell command that would create a file called x. Its absence
    // shows that the name went to the file system and not through a shell.
    EXPECT_FALSE(Exists("x"));
    EXPECT_TRUE(PromptTexts().empty());
}

// What another user may have written steers a run to the user's own files: a log path
// that names one (with AppendLog, the report goes onto its end) or a pointer to one (the
// saves write a section into it). Such a file, the default one or the one its pointer
// names, is not read; the defaults are used, the caller is given one sentence to tell the
// user, and the saves leave the file as it is, each with an entry in the error file.
TEST_F(IniTest, ASettingsFileOthersMayWriteIsNeitherReadNorWritten) {
    // Each value here would leave a trace if it were read: the log settings and MaxMessages in the
    // record, S1 in the Source box, IniPath in the pointer.
    const std::string planted =
        "[Config]\nWriteLogFile=1\nAppendLog=1\nLogPath=/home/someone/.profile\n"
        "MaxMessages=7\nS1=/planted\nIniPath=other.ini\n";
    const struct {
        const char* name;
        const char* defaultText;  // the default file's, when it is not the planted one
        const char* plantedName;
        // The permission bits given to the planted file. What matters is whether somebody other
        // than the owner may write: 0446 forbids it to the owner and allows it to others, and 0602
        // gives others the right to write but not to read; both are refused.
        unsigned mode;
    } cases[] = {
        {"the default file", nullptr, "quillstead.ini", 0666},
        {"the default file, read-only for its owner", nullptr, "quillstead.ini", 0446},
        {"the file the pointer names", "[Config]\nIniPath=other.ini\n", "other.ini", 0602},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir start;
        StartIn(start.Path());
        if (c.defaultText != nullptr) {
            start.WriteFile("quillstead.ini", c.defaultText);
        }
        start.WriteFile(c.plantedName, planted);
        start.Chmod(c.plantedName, c.mode);
        std::string notice;
        // Called directly because Load does not hand over a place for the notice.
        EXPECT_EQ(LoadSettings(ctx, window, boxes, &notice), kLoadedDefaults);
        // The user's own pointer is kept, so that the saves leave both files alone.
        Settings defaults;
        ResetSettings(defaults, start.Path());
        // For the default file this is the default name, so the planted file's own pointer to
        // other.ini was not taken. For the last row it is the name that the user's own default
        // file gave.
        defaults.IniPath = c.plantedName;
        EXPECT_EQ(Describe(fx.settings), Describe(defaults));
        EXPECT_EQ(source.text, start.Path());
        EXPECT_EQ(source.list.Find("/planted"), -1);
        EXPECT_EQ(notice, "The settings file " + start / c.plantedName +
                              " was not read, because other users may write to it. The "
                              "default settings are used.");
        EXPECT_TRUE(PromptTexts().empty());

        EXPECT_FALSE(SaveProgram());
        EXPECT_FALSE(SaveSession());
        std::string text;
        EXPECT_EQ(fx.realFs.ReadWholeFile(start / c.plantedName, text), ERROR_SUCCESS);
        EXPECT_EQ(text, planted);
        if (c.defaultText != nullptr) {
            EXPECT_EQ(fx.realFs.ReadWholeFile(start / "quillstead.ini", text), ERROR_SUCCESS);
            EXPECT_EQ(text, c.defaultText);
        }
        std::string errors;
        EXPECT_EQ(fx.realFs.ReadWholeFile(start / "qs_error.txt", errors), ERROR_SUCCESS);
        // Two saves failed, and the text at the end of the error file names the planted file, not
        // the default file that points to it.
        EXPECT_TRUE(errors.ends_with(" Others May Write To Setup File, Settings Not Saved: " +
                                     start / c.plantedName))
            << errors;
        EXPECT_TRUE(PromptTexts().empty());
    }
}

// The same for a file another user owns, as a user who owns none of the test's files.
TEST_F(IniTest, AnotherUsersSettingsFileIsNeitherReadNorWritten) {
    // Becoming another user takes root, so the test is skipped rather than failed when run from an
    // ordinary account.
    if (!test::CanRunUnprivileged()) {
        GTEST_SKIP() << "needs root to run as a user who owns none of the files";
    }
    const std::string planted = "[Config]\nWriteLogFile=1\nLogPath=/home/someone/.profile\n";
    dir.WriteFile("quillstead.ini", planted);
    // The error file is the other user's to create here.
    dir.Chmod(".", 0777);
    // 0: as expected; 1: a value was taken; 2: the notice; 3: a save wrote.
    const auto result = test::RunUnprivileged([this] {
        std::string notice;
        if (LoadSettings(ctx, window, boxes, &notice) != kLoadedDefaults ||
            fx.settings.WriteLogFile != 0 || fx.settings.LogPath != "quillstead.log") {
            return 1;
        }
        if (notice != "The settings file " + dir / "quillstead.ini" +
                          " was not read, because another user owns it. The default settings "
                          "are used.") {
            return 2;
        }
        // Returns 3 if either save reports success. The session save runs whenever the program
        // save has refused, so in the expected case both have been tried.
        return SaveProgram() || SaveSession() ? 3 : 0;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(FileText("quillstead.ini"), planted);
    EXPECT_TRUE(FileText("qs_error.txt")
                    .ends_with(" Setup File Owned By Another User, Settings Not Saved: " +
                               dir / "quillstead.ini"));
}

// A log path with a control character (a line break could not be stored) names no file
// anyone meant: it is not taken, and the error file says so without repeating it.
TEST_F(IniTest, ALogPathWithAControlCharacterIsNotTaken) {
    dir.WriteFile("quillstead.ini",
                  "[Config]\nWriteLogFile=1\nLogPath=run\x1b[2J\rx.log\nMaxMessages=7\n");
    Load();
    // One bad value does not spoil the rest: the default log name is used while WriteLogFile and
    // MaxMessages from the same file still apply.
    EXPECT_EQ(fx.settings.LogPath, "quillstead.log");
    EXPECT_EQ(fx.settings.WriteLogFile, 1);
    EXPECT_EQ(fx.settings.MaxMessages, 7);
    EXPECT_TRUE(FileText("qs_error.txt")
                    .ends_with(" Log File Path Holds A Control Character And Was Not Used: "
                               "LogPath"));
}

TEST_F(IniTest, TheNextSaveKeepsThePointerAndWritesTheOtherFile) {
    // The default file uses CRLF and other.ini uses LF. The expected texts below include the line
    // ends, so they also show that each file keeps its own kind.
    const std::string defaultText = "[Config]\r\nIniPath=other.ini\r\nMaxMessages=7\r\n";
    dir.WriteFile("quillstead.ini", defaultText);
    dir.WriteFile("other.ini", "[Config]\nMaxMessages=42\n");
    Load();
    fx.settings.MaxMessages = 50;
    source.list = {};
    source.list.Append("/src");
    EXPECT_TRUE(SaveProgram());
    EXPECT_TRUE(SaveSession());
    // The default file already points to other.ini, so its text must come out identical. Its
    // MaxMessages=7 stays as well, since the settings now live in the other file.
    EXPECT_EQ(FileText("quillstead.ini"), defaultText);
    EXPECT_NE(FileText("other.ini").find("MaxMessages=50\n"), std::string::npos);
    EXPECT_NE(FileText("other.ini").find("S1=/src\n"), std::string::npos);

    // A pointer chosen later is written into the default file; the settings follow it.
    fx.settings.IniPath = "sub/new.ini";
    dir.MakeDir("sub");
    EXPECT_TRUE(SaveProgram());
    EXPECT_EQ(FileText("quillstead.ini"), "[Config]\r\nIniPath=sub/new.ini\r\nMaxMessages=7\r\n");
    // sub/new.ini did not exist before, and a file made by a save uses CRLF.
    EXPECT_NE(FileText("sub/new.ini").find("MaxMessages=50\r\n"), std::string::npos);
}

// The dialog's steps that reach beyond the settings record, none of which this test needs.
class NoApplySteps final : public SettingsApplySteps {
  public:
    void CutRecentLists(int) override {}
    void ShowMenuAccels(bool) override {}
    void ActivateToolTips(bool) override {}
    // Does nothing because the test decides itself when to save, and the choice it applies has
    // `save` switched off too.
    void SaveProgramSettings() override {}
};

// A start from the desktop menu reads and writes the settings in its settings folder, and
// an emptied startup path in the settings dialog means that file; the start folder, where
// relative Source and Target paths lead, gets no settings file.
TEST_F(IniTest, ASettingsFolderHoldsTheDefaultFile) {
    const test::TempDir folder;
    // Has to be set before the load, because it moves the default file. IniPath then holds the
    // full path of that file instead of the bare name, since a bare name would lead to the start
    // directory.
    fx.switches.SettingsFolder = folder.Path();
    const std::string defaultFile = folder / "quillstead.ini";
    folder.WriteFile("quillstead.ini", "[Config]\nMaxMessages=42\n");
    Load();
    EXPECT_EQ(fx.settings.MaxMessages, 42);
    EXPECT_EQ(fx.settings.IniPath, defaultFile);
    fx.settings.MaxMessages = 50;
    EXPECT_TRUE(SaveProgram());

    SettingsChoice choice = ChoiceFromSettings(fx.settings, fx.switches);
    // A single blank, so that a path of nothing but blanks is shown to count as an emptied one.
    choice.iniPath = " ";
    choice.save = false;
    NoApplySteps steps;
    ApplySettingsChoice(choice, fx.settings.ShowMenuAccels != 0, fx.settings, fx.switches, steps);
    EXPECT_EQ(fx.settings.IniPath, defaultFile);
    EXPECT_TRUE(SaveProgram());
    std::string text;
    ASSERT_EQ(fx.realFs.ReadWholeFile(defaultFile, text), ERROR_SUCCESS);
    EXPECT_NE(text.find("MaxMessages=50"), std::string::npos) << text;
    EXPECT_EQ(text.find("IniPath=quillstead.ini"), std::string::npos);
    // Looks in the start directory: two saves have run by now, and neither left a settings file
    // there.
    EXPECT_FALSE(Exists("quillstead.ini"));
}

// Where a save puts the pointer and the settings, and what the next start reads. The
// session state, saved at every close, never points the pointer back (a start with Shift
// held has IniPath at the default name too); the program settings, saved on purpose, do.
TEST_F(IniTest, WhereTheNextSavePointsAndWrites) {
    struct Case {
        const char* name;
        const char* storedPointer;  // IniPath in the default file before the saves, or none
        bool otherExists;           // other.ini exists before the saves
        const char* iniPath;        // IniPath at the saves
        const char* afterSession;   // IniPath in the default file after SaveSessionState
        const char* afterProgram;   // ... and after SaveProgramSettings
        const char* written;        // the file that receives the settings
        const char* iniPathAtNextStart;
    };
    // A stored pointer has to be replaced only where it would lead the next start astray. In
    // backToTheDefault other.ini exists, so the program save overwrites the pointer; otherwise the
    // next start would read other.ini and not the settings just saved. missing.ini leads to the
    // default file anyway, as does ./quillstead.ini, so both texts are kept as they were written.
    const Case cases[] = {
        {.name = "chosenOther",
         .storedPointer = nullptr,
         .otherExists = false,
         .iniPath = "other.ini",
         .afterSession = "other.ini",
         .afterProgram = "other.ini",
         .written = "other.ini",
         .iniPathAtNextStart = "other.ini"},
        {.name = "backToTheDefault",
         .storedPointer = "other.ini",
         .otherExists = true,
         .iniPath = "quillstead.ini",
         .afterSession = "other.ini",
         .afterProgram = "quillstead.ini",
         .written = "quillstead.ini",
         .iniPathAtNextStart = "quillstead.ini"},
        {.name = "pointerToAMissingFileKept",
         .storedPointer = "missing.ini",
         .otherExists = false,
         .iniPath = "quillstead.ini",
         .afterSession = "missing.ini",
         .afterProgram = "missing.ini",
         .written = "quillstead.ini",
         .iniPathAtNextStart = "quillstead.ini"},
        {.name = "pointerToItselfKept",
         .storedPointer = "./quillstead.ini",
         .otherExists = false,
         .iniPath = "quillstead.ini",
         .afterSession = "./quillstead.ini",
         .afterProgram = "./quillstead.ini",
         .written = "quillstead.ini",
         .iniPathAtNextStart = "./quillstead.ini"},
        {.name = "noPointer",
         .storedPointer = nullptr,
         .otherExists = true,
         .iniPath = "quillstead.ini",
         .afterSession = nullptr,
         .afterProgram = nullptr,
         .written = "quillstead.ini",
         .iniPathAtNextStart = "quillstead.ini"},
        // Names differ by case here: this is another file, so it needs the pointer.
        {.name = "defaultNameInOtherCase",
         .storedPointer = nullptr,
         .otherExists = false,
         .iniPath = "Quillstead.ini",
         .afterSession = "Quillstead.ini",
         .afterProgram = "Quillstead.ini",
         .written = "Quillstead.ini",
         .iniPathAtNextStart = "Quillstead.ini"},
    };
    // A null pointer in the table means that the key is absent, which must not be mixed up with a
    // key whose value is empty.
    const auto optional = [](const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir start;
        std::string defaultText = "[Config]\nMaxMessages=7\n";
        if (c.storedPointer != nullptr) {
            defaultText += std::string("IniPath=") + c.storedPointer + "\n";
        }
        start.WriteFile("quillstead.ini", defaultText);
        if (c.otherExists) {
            start.WriteFile("other.ini", "[Config]\nMaxMessages=8\n");
        }
        // Parses the file afresh at each call, since the two saves below may each have replaced
        // it.
        const auto read = [&](const char* name) {
            std::string text;
            // A file that is not there parses as empty.
            (void)fx.realFs.ReadWholeFile(start / name, text);
            ProfileFile file;
            file.Parse(text);
            return file;
        };
        StartIn(start.Path());
        fx.settings.IniPath = c.iniPath;
        fx.settings.MaxMessages = 55;
        // The session save runs first because the expectations build on each other: afterSession
        // is checked before the program save may change the pointer.
        ASSERT_TRUE(SaveSession());
        EXPECT_EQ(read("quillstead.ini").GetString("Config", "IniPath"), optional(c.afterSession));
        ASSERT_TRUE(SaveProgram());
        EXPECT_EQ(read("quillstead.ini").GetString("Config", "IniPath"), optional(c.afterProgram));
        EXPECT_EQ(read(c.written).GetString("Config", "MaxMessages"), "55");

        // Puts MaxMessages back to its default, so that the 55 after the load must have come from
        // a file.
        StartIn(start.Path());
        Load();
        EXPECT_EQ(fx.settings.IniPath, c.iniPathAtNextStart);
        EXPECT_EQ(fx.settings.MaxMessages, 55);
    }
}

// The calls are counted at faultFs. Two replacements per file mean one for each save, however many
// keys were changed. No opening for writing means that the file itself is not altered in place, so
// a save that is cut short cannot leave it half written.
TEST_F(IniTest, EachSaveReplacesEachFileOnceAndOpensNoneForWriting) {
    dir.WriteFile("quillstead.ini", "[Config]\nIniPath=other.ini\n");
    dir.WriteFile("other.ini", "[Config]\n");
    Load();
    source.list.Append("/a");
    source.list.Append("/b");
    ASSERT_TRUE(SaveProgram());
    ASSERT_TRUE(SaveSession());
    for (const char* name : {"quillstead.ini", "other.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fx.faultFs.Calls(FsOp::ReplaceFile, dir / name), 2);
        EXPECT_EQ(fx.faultFs.Calls(FsOp::OpenForWriting, dir / name), 0);
    }
}

TEST_F(IniTest, ShiftAtStartUsesTheDefaults) {
    // The stored values differ from the defaults, so any of them that slipped through would show
    // in the record, the Source list or the checked sort item.
    dir.WriteFile("quillstead.ini", "[Config]\nMaxMessages=7\nS1=/s\nSort=5210\n");
    window.shift = true;
    EXPECT_EQ(Load(), kLoadedDefaults);
    EXPECT_EQ(Describe(fx.settings), Defaults());
    EXPECT_EQ(source.list.Entries(), Entries{dir.Path()});
    EXPECT_EQ(target.text, dir.Path());
    EXPECT_EQ(filter.text, "*.*");
    EXPECT_EQ(window.sortItem, kSortEventTime);
    EXPECT_EQ(window.resized, window.minimum);
    EXPECT_EQ(PromptTexts(), Entries{"Using default settings."});
}

// The discs are offered to the boxes on this path too, not just when a file was read without
// lists. Quiet mode suppresses the prompt that a start with Shift shows otherwise.
TEST_F(IniTest, DefaultsTakeOpticalDiscs) {
    fs.discs = {"/media/cd", "/media/dvd"};
    window.shift = true;
    fx.switches.QuietMode = 1;
    EXPECT_EQ(Load(), kLoadedDefaults);
    EXPECT_EQ(source.text, "/media/cd");
    EXPECT_EQ(target.text, "/media/dvd");
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(IniTest, NoFullPathForTheDefaultFile) {
    struct Case {
        const char* name;
        FsOp op;
        std::string path;
    };
    // A start directory that is gone cannot hold the default file either.
    const Case cases[] = {{"fullPath", FsOp::FullPath, dir / "quillstead.ini"},
                          {"startDirectory", FsOp::GetAttributes, dir.Path()}};
    dir.WriteFile("quillstead.ini", "[Config]\nMaxMessages=7\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile("qs_error.txt", "");
        // Rules stay in force until they are cleared. Without this, the failure of the first case
        // would still act in the second.
        fx.faultFs.ClearRules();
        fx.faultFs.FailCall(c.op, c.path, 0, ERROR_FILENAME_EXCED_RANGE);
        const std::size_t before = fx.host.Prompts().size();
        // Neither the default 100 nor the 7 in the file, so the check after the load tells apart a
        // real reset, a record left as it was and a file that was read after all.
        fx.settings.MaxMessages = 3;
        EXPECT_EQ(Load(), kLoadedDefaults);
        EXPECT_EQ(fx.settings.MaxMessages, 100);
        std::vector<std::string> shown = PromptTexts();
        // Drops the prompts of earlier cases, since PromptTexts returns them all.
        shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(shown, Entries{"Using default settings."});
        EXPECT_TRUE(FileText("qs_error.txt")
                        .ends_with("\r\n Unable to obtain full path to ini file quillstead.ini"));
    }
}

TEST_F(IniTest, NoSaveOrShiftWritesNothing) {
    struct Case {
        bool noSave;
        bool shift;
        bool quiet;
    };
    // NoSave and Shift each stop both saves on their own, and quiet mode silences the notices
    // without letting the save through.
    for (const Case& c :
         {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        fx.switches.NoSave = c.noSave;
        window.shift = c.shift;
        fx.switches.QuietMode = c.quiet;
        const std::size_t before = fx.host.Prompts().size();
        EXPECT_FALSE(SaveProgram());
        EXPECT_FALSE(SaveSession());
        EXPECT_FALSE(Exists("quillstead.ini"));
        std::vector<std::string> shown = PromptTexts();
        shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
        // The first notice comes from the program save and the second from the session save, in
        // the order of the calls above.
        const Entries notices{"Settings not saved.", "The application state has not been saved."};
        EXPECT_EQ(shown, c.quiet ? Entries{} : notices);
    }
}

TEST_F(IniTest, FailureTable) {
    struct Case {
        const char* name;
        std::string iniPath;
        // Names in the start directory whose full path cannot be obtained. programA fails on the
        // default file, reached because "sub/" has no file name; programB fails first on other.ini
        // and then on the default file. The two routes have messages of their own for the program
        // settings, while the session state uses one text for both.
        std::vector<std::string> failingFullPaths;
        bool session;
        const char* notice;
        const char* entry;
        // Makes the lookup of the start directory itself fail. A save is then refused even if
        // IniPath is an absolute path elsewhere, because the pointer to it could not be stored
        // where the next start looks.
        bool startDirectoryGone = false;
    };
    const Case cases[] = {
        {"programA",
         "sub/",
         {"quillstead.ini"},
         false,
         "Unable To Get Path To Setup File.\r\nProgram Settings Were Not Saved",
         " Unable To Get Path To Setup File. Program Settings Were Not Saved"},
        {"programB",
         "other.ini",
         {"other.ini", "quillstead.ini"},
         false,
         "Unable To Get Full Path To Setup File.\r\nProgram Settings Were Not Saved",
         " Unable To Get Full Path To Setup File. Program Settings Were Not Saved"},
        {"sessionA",
         "",
         {"quillstead.ini"},
         true,
         "Unable To Get Path To Setup File.\r\nMRU Lists Were Not Saved",
         " Unable To Get Path To Setup File. MRU Lists Were Not Saved"},
        {"sessionB",
         "other.ini",
         {"other.ini", "quillstead.ini"},
         true,
         "Unable To Get Path To Setup File.\r\nMRU Lists Were Not Saved",
         " Unable To Get Path To Setup File. MRU Lists Were Not Saved"},
        // No name made in a start directory that is gone would land where the next start
        // looks.
        {"programStartDirectoryGone",
         "/elsewhere/other.ini",
         {},
         false,
         "Unable To Get Path To Setup File.\r\nProgram Settings Were Not Saved",
         " Unable To Get Path To Setup File. Program Settings Were Not Saved",
         true},
        {"sessionStartDirectoryGone",
         "quillstead.ini",
         {},
         true,
         "Unable To Get Path To Setup File.\r\nMRU Lists Were Not Saved",
         " Unable To Get Path To Setup File. MRU Lists Were Not Saved",
         true},
    };
    // Quiet mode takes away the notice and nothing else: the entry in the error file is expected
    // in both rounds.
    for (bool quiet : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? " quiet" : ""));
            test::TempDir start;
            StartIn(start.Path());
            fx.settings.IniPath = c.iniPath;
            fx.switches.QuietMode = quiet;
            fx.faultFs.ClearRules();
            for (const std::string& path : c.failingFullPaths) {
                fx.faultFs.FailCall(FsOp::FullPath, start / path, 0, ERROR_FILENAME_EXCED_RANGE);
            }
            if (c.startDirectoryGone) {
                fx.faultFs.FailCall(FsOp::GetAttributes, start.Path(), 0, ERROR_PATH_NOT_FOUND);
            }
            const std::size_t before = fx.host.Prompts().size();
            EXPECT_FALSE(c.session ? SaveSession() : SaveProgram());
            std::vector<std::string> shown = PromptTexts();
            shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
            EXPECT_EQ(shown, quiet ? Entries{} : Entries{c.notice});
            std::string errors;
            // Read from the case's own folder, since FileText looks in the fixture's. The entry is
            // the notice put on one line, with blanks in place of its line break.
            EXPECT_EQ(fx.realFs.ReadWholeFile(start / "qs_error.txt", errors), ERROR_SUCCESS);
            EXPECT_TRUE(errors.ends_with(std::string("\r\n") + c.entry)) << errors;
            FindData entry;
            EXPECT_NE(fx.realFs.Lookup(start / "quillstead.ini", entry), ERROR_SUCCESS);
            EXPECT_NE(fx.realFs.Lookup(start / "other.ini", entry), ERROR_SUCCESS);
        }
    }
}

// Without a usable file of its own, a writer falls back to the default file and points
// that file at itself.
TEST_F(IniTest, AnUnusableNameFallsBackToTheDefaultFile) {
    struct Case {
        const char* name;
        const char* iniPath;
        bool fullPathFails;
    };
    for (const Case& c :
         {Case{"noFileNamePart", "sub/", false}, Case{"noFullPath", "other.ini", true}}) {
        SCOPED_TRACE(c.name);
        // The stored pointer leads to other.ini. If it were left like that, the next start would
        // not look at the default file for the settings that the fallback has just written there.
        dir.WriteFile("quillstead.ini", "[Config]\r\nIniPath=other.ini\r\n");
        fx.faultFs.ClearRules();
        if (c.fullPathFails) {
            fx.faultFs.FailCall(FsOp::FullPath, dir / c.iniPath, 0, ERROR_FILENAME_EXCED_RANGE);
        }
        fx.settings.IniPath = c.iniPath;
        EXPECT_TRUE(SaveProgram());
        const std::string text = FileText("quillstead.ini");
        EXPECT_TRUE(text.starts_with("[Config]\r\nIniPath=quillstead.ini\r\nConfirmExit=1\r\n"))
            << text;
        EXPECT_FALSE(Exists("other.ini"));
        // The fallback concerns the files alone; the name in the record stays as it was chosen,
        // usable or not.
        EXPECT_EQ(fx.settings.IniPath, c.iniPath);
        EXPECT_TRUE(PromptTexts().empty());
    }
}

// In a new file the keys appear in the order they are written, which this test fixes. SoundPath is
// stored only while PlaySound is on and LogPath only while WriteLogFile is on, so the first text
// has the one and lacks the other.
TEST_F(IniTest, ProgramSettingsInTheirOrder) {
    Settings& s = fx.settings;
    s.PlaySound = 1;
    s.SoundPath = "/snd/done.oga";
    s.WriteLogFile = 0;
    s.MRULength = 7;
    s.MaxMessages = 250;
    s.report.CheckFileSize = 0;
    s.report.CheckDirNotFound = 0;
    EXPECT_TRUE(SaveProgram());
    EXPECT_EQ(FileText("quillstead.ini"),
              "[Config]\r\nConfirmExit=1\r\nPlaySound=1\r\nSoundPath=/snd/done.oga\r\n"
              "ShowMenuAccels=1\r\nAbbreviations=0\r\nMinimiseToTray=1\r\nAppendLog=0\r\n"
              "UseTooltips=1\r\nMRULength=7\r\nUseMessageLimit=1\r\nMaxMessages=250\r\n"
              "CheckFilesDifferent=1\r\nCheckFileAttributes=1\r\nCheckDirAttributes=1\r\n"
              "CheckFileSize=0\r\nCheckFileCreationTime=1\r\nCheckFileAccessTime=1\r\n"
              "CheckFileModTime=1\r\nCheckDirCreationTime=1\r\nCheckDirAccessTime=1\r\n"
              "CheckDirModTime=1\r\nCheckFileNotFound=1\r\nCheckDirNotFound=0\r\n"
              "WriteLogFile=0\r\n");

    s.PlaySound = 0;
    s.SoundPath = "/other.oga";
    s.WriteLogFile = 1;
    s.LogPath = "run.log";
    EXPECT_TRUE(SaveProgram());
    const std::string text = FileText("quillstead.ini");
    // /other.oga is not stored because sound is off, yet the old path stays in the file, so
    // switching a feature off does not erase its stored path.
    EXPECT_NE(text.find("PlaySound=0\r\nSoundPath=/snd/done.oga\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("WriteLogFile=1\r\nLogPath=run.log\r\n")) << text;
}

TEST_F(IniTest, SessionStateKeepsWhatItDoesNotOwn) {
    // S7 lies beyond the two entries of the list and keeps its value, and Colour is no key of the
    // program. Keys the section lacks are added at its end, before [Tail], in the order they are
    // saved. The S1 in [Other] is a different key and is not touched.
    const std::string before =
        "; written by hand\n[Other]\nS1=keep\n\n[config]\nS1=/old1\nS7=/stale\nColour=blue\n"
        "Width=1000\nHeight=700\n[Tail]\nx=1\n";
    dir.WriteFile("quillstead.ini", before);
    source.list.Append("/a");
    source.list.Append("/b");
    filter.list.Append("*.*");
    // Together with the two defaults this is stored as Sort=3310: main key 3, file key 3, event
    // key 1, ascending 0.
    fx.settings.SortKey = 3;
    fx.settings.FileSortKey = 3;
    fx.settings.UseSubDirs = 0;
    // A maximised window stores Zoomed=1 and leaves Width and Height at 1000 by 700, so the size
    // to go back to is not lost.
    window.maximised = true;
    EXPECT_TRUE(SaveSession());
    EXPECT_EQ(FileText("quillstead.ini"),
              "; written by hand\n[Other]\nS1=keep\n\n[config]\nS1=/a\nS7=/stale\nColour=blue\n"
              "Width=1000\nHeight=700\nS2=/b\nF1=*.*\nUseSubDirs=0\nStayOnTop=0\nSort=3310\n"
              "Zoomed=1\n[Tail]\nx=1\n");
}

// The sizes of the last runs go with the session state, newest first, and come back at the
// next start; a list grown shorter empties the numbers it no longer uses, and a value that
// is not of their form is passed over.
TEST_F(IniTest, RunSizesAreKeptWithTheSessionStateAndReadBack) {
    // Each record is a 64-bit number followed by two counts. It is stored as 16 hexadecimal digits
    // and two decimal numbers, so 0xa with 3 and 300 becomes "000000000000000a 3 300".
    fx.settings.runTotals = {{0xaULL, {3, 300}}, {0xbULL, {4, 0}}};
    ASSERT_TRUE(SaveSession());
    const std::string text = FileText("quillstead.ini");
    EXPECT_NE(text.find("Totals1=000000000000000a 3 300\r\nTotals2=000000000000000b 4 0\r\n"),
              std::string::npos)
        << text;
    fx.settings.runTotals.clear();
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(fx.settings.runTotals,
              (std::vector<RunTotals>{{0xaULL, {3, 300}}, {0xbULL, {4, 0}}}));

    // One record where the file holds two. Totals2 has to be emptied, or 0xb would come back at
    // the next load. The recent lists differ: there, higher numbers keep their old values.
    fx.settings.runTotals = {{0xcULL, {1, 1}}};
    ASSERT_TRUE(SaveSession());
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(fx.settings.runTotals, (std::vector<RunTotals>{{0xcULL, {1, 1}}}));

    // The first value has the wrong form and is skipped without ending the list. The other two
    // carry the same number, and the first of them wins, so 5 and 6 are kept and 7 and 8 are
    // dropped.
    dir.WriteFile("quillstead.ini",
                  "[Config]\nTotals1=junk\nTotals2=000000000000000d 5 6\n"
                  "Totals3=000000000000000d 7 8\n");
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(fx.settings.runTotals, (std::vector<RunTotals>{{0xdULL, {5, 6}}}));
}

TEST_F(IniTest, SessionWindowSize) {
    struct Case {
        const char* name;
        bool maximised;
        bool minimised;
        std::optional<WindowSize> outer;
        const char* tail;
    };
    // Width and Height follow the window only in its normal state. Maximised, its outer size is
    // that of the screen, and minimised or without a size it says nothing useful, so the stored
    // 640 by 480 stays in those rows.
    const Case cases[] = {
        {"normal", false, false, WindowSize{800, 600}, "Zoomed=0\r\nWidth=800\r\nHeight=600\r\n"},
        {"maximised", true, false, WindowSize{1920, 1080},
         "Zoomed=1\r\nWidth=640\r\nHeight=480\r\n"},
        {"minimised", false, true, WindowSize{800, 600}, "Zoomed=0\r\nWidth=640\r\nHeight=480\r\n"},
        {"noWindow", false, false, std::nullopt, "Zoomed=0\r\nWidth=640\r\nHeight=480\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile("quillstead.ini", "[Config]\r\nZoomed=0\r\nWidth=640\r\nHeight=480\r\n");
        window.maximised = c.maximised;
        window.minimised = c.minimised;
        window.outer = c.outer;
        EXPECT_TRUE(SaveSession());
        EXPECT_EQ(FileText("quillstead.ini"), std::string("[Config]\r\n") + c.tail +
                                                  "UseSubDirs=1\r\nStayOnTop=0\r\nSort=1210\r\n");
    }
}

// A settings file that its owner has made read-only is still replaced, and the new file is
// writable. This holds for the file that gets the settings and for the default file that merely
// gets the pointer.
TEST_F(IniTest, ReadOnlyFilesAreMadeWritable) {
    for (const char* iniPath : {"quillstead.ini", "other.ini"}) {
        SCOPED_TRACE(iniPath);
        test::TempDir start;
        start.WriteFile("quillstead.ini", "[Config]\nMaxMessages=7\n");
        start.WriteFile("other.ini", "[Config]\nMaxMessages=7\n");
        start.Chmod("quillstead.ini", 0444);
        start.Chmod("other.ini", 0444);
        StartIn(start.Path());
        fx.settings.IniPath = iniPath;
        fx.settings.MaxMessages = 8;
        EXPECT_TRUE(SaveProgram());
        // The default file is written either way: with the settings or with the pointer.
        for (const char* name : {"quillstead.ini", iniPath}) {
            uint32_t attributes = 0;
            ASSERT_EQ(fx.realFs.GetAttributes(start / name, attributes), ERROR_SUCCESS);
            EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u) << name;
        }
        std::string text;
        EXPECT_EQ(fx.realFs.ReadWholeFile(start / iniPath, text), ERROR_SUCCESS);
        EXPECT_NE(text.find("MaxMessages=8\n"), std::string::npos) << text;
    }
}

// A save that cannot replace or read its file (a full disk, an unreadable file) leaves the
// old file, and says what was lost: a notice unless quiet, an entry in the error file, and
// the same in one line for the console. So does one that cannot write the pointer the
// next start follows.
TEST_F(IniTest, AFailedWriteLeavesTheOldFileAndIsReported) {
    const std::string old = "[Config]\nMaxMessages=7\n; comment\n";
    struct Case {
        const char* name;
        FsOp op;
        ErrorCode code;
        const char* iniPath;
        const char* reason;
    };
    // All three failures are set on the default file. In the last row the settings belong in
    // other.ini, but without the pointer in the default file the next start would not find them,
    // so the save counts as failed.
    const Case cases[] = {
        {"full disk", FsOp::ReplaceFile, ERROR_DISK_FULL, "quillstead.ini",
         "There is not enough space on the disk."},
        {"unreadable", FsOp::ReadOwnFile, ERROR_ACCESS_DENIED, "quillstead.ini",
         "Access is denied."},
        {"pointer on a full disk", FsOp::ReplaceFile, ERROR_DISK_FULL, "other.ini",
         "There is not enough space on the disk."},
    };
    for (bool quiet : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? " quiet" : ""));
            dir.WriteFile("quillstead.ini", old);
            dir.WriteFile("qs_error.txt", "");
            StartIn(dir.Path());
            fx.switches.QuietMode = quiet ? 1 : 0;
            fx.settings.IniPath = c.iniPath;
            fx.faultFs.ClearRules();
            fx.faultFs.FailCall(c.op, dir / "quillstead.ini", 0, c.code);
            fx.settings.MaxMessages = 8;
            const std::size_t before = fx.host.Prompts().size();
            std::string programProblem;
            std::string sessionProblem;
            EXPECT_FALSE(SaveProgramSettings(ctx, window, &programProblem));
            EXPECT_FALSE(SaveSessionState(ctx, window, boxes, &sessionProblem));
            // Compared as a whole, comment included, so a file that was partly changed would be
            // noticed as well.
            EXPECT_EQ(FileText("quillstead.ini"), old);

            const std::string detail = dir / "quillstead.ini" + ": " + c.reason;
            std::vector<std::string> shown = PromptTexts();
            shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
            const Entries notices{
                "Unable To Write Setup File.\r\n" + detail + "\r\nProgram Settings Were Not Saved",
                "Unable To Write Setup File.\r\n" + detail + "\r\nMRU Lists Were Not Saved"};
            EXPECT_EQ(shown, quiet ? Entries{} : notices);
            const std::string errors = FileText("qs_error.txt");
            // The program entry is followed by CRLF because the session entry, which comes after
            // it, begins with one.
            EXPECT_NE(errors.find("\r\n Unable To Write Setup File. " + detail +
                                  " Program Settings Were Not Saved\r\n"),
                      std::string::npos)
                << errors;
            EXPECT_TRUE(errors.ends_with("\r\n Unable To Write Setup File. " + detail +
                                         " MRU Lists Were Not Saved"))
                << errors;
            EXPECT_EQ(programProblem,
                      "Unable To Write Setup File. " + detail + " Program Settings Were Not Saved");
            EXPECT_EQ(sessionProblem,
                      "Unable To Write Setup File. " + detail + " MRU Lists Were Not Saved");
        }
    }
}

TEST_F(IniTest, AnEntryWithALineBreakIsStoredEmpty) {
    dir.WriteFile("quillstead.ini", "[Config]\nS1=/older1\nS2=/older2\nS3=/older3\n");
    source.list.Append("/ok");
    // Written out as it is, this entry would start a new section line in the file and plant an
    // IniPath that the next start would follow.
    source.list.Append("/bad\n[Config]\nIniPath=/elsewhere.ini");
    source.list.Append("/three");
    EXPECT_TRUE(SaveSession());
    const std::string text = FileText("quillstead.ini");
    // The entry keeps its number with an empty value. Leaving S2 alone would bring back /older2,
    // and the /three after it stays under number 3 instead of moving up.
    EXPECT_TRUE(text.starts_with("[Config]\nS1=/ok\nS2=\nS3=/three\n")) << text;
    EXPECT_EQ(text.find("IniPath"), std::string::npos);

    // The removed entry does not come back from under its number.
    source = {};
    target = {};
    filter = {};
    Load();
    EXPECT_EQ(source.list.Entries(), (Entries{"/ok", "/three"}));
}

TEST_F(IniTest, WhatIsSavedLoadsBack) {
    Settings& s = fx.settings;
    // The values are chosen to differ from the defaults, such as MRULength 3 instead of 5, because
    // a setting left at its default would seem to load back even if it had not been stored.
    s.ConfirmExit = 0;
    s.Abbreviations = 1;
    s.MinimiseToTray = 0;
    s.AppendLog = 1;
    s.UseTooltips = 0;
    s.ShowMenuAccels = 0;
    s.MRULength = 3;
    s.UseMessageLimit = 0;
    s.MaxMessages = 9999;
    s.report.CheckFileAccessTime = 0;
    s.report.CheckDirAccessTime = 0;
    s.WriteLogFile = 1;
    s.LogPath = "/var/tmp/q.log";
    s.PlaySound = 1;
    s.SoundPath = "/snd/a b.oga";
    s.UseSubDirs = 0;
    s.StayOnTop = 1;
    // These six belong together. The file stores just the four digits 4451, and the load works out
    // Sort and SortColumn from them, so a command or column here that does not fit key 4 would
    // make the two descriptions differ.
    s.SortKey = 4;
    s.FileSortKey = 4;
    s.EventSortKey = 5;
    s.SortDescending = 1;
    s.Sort = kSortFileType;
    s.SortColumn = 0;
    for (const char* entry : {"/s1", "/s2", "/s3"}) {
        source.list.Append(entry);
    }
    target.list.Append("/t1");
    for (const char* entry : {"*.*", "*.txt", "*.c"}) {
        filter.list.Append(entry);
    }
    window.outer = WindowSize{1000, 700};
    ASSERT_TRUE(SaveProgram());
    ASSERT_TRUE(SaveSession());
    // Has to be taken before the reset below, since `s` is the very record that the load fills
    // again.
    const std::string saved = Describe(s);

    ResetSettings(s, dir.Path());
    source = {};
    target = {};
    filter = {};
    EXPECT_EQ(Load(), kLoadedNormal);
    EXPECT_EQ(Describe(s), saved);
    EXPECT_EQ(source.list.Entries(), (Entries{"/s1", "/s2", "/s3"}));
    EXPECT_EQ(target.list.Entries(), Entries{"/t1"});
    EXPECT_EQ(filter.list.Entries(), (Entries{"*.*", "*.txt", "*.c"}));
    EXPECT_EQ(window.resized, (WindowSize{1000, 700}));
}

}  // namespace
}  // namespace qs

namespace qs {
namespace {

// Puts the switches into one text: ReadFromDisk and CheckTargetOnly, TimeWindow, then
// IgnoreDstShift and IncludeDotNames, then each pattern in brackets. "11 2 11 [*.o]" means all
// four flags on, a window of 2 and one pattern. The brackets make blanks at the edge of a pattern
// visible. Workers is not included.
std::string CarefulSwitches(const Settings& s) {
    std::string text =
        std::to_string(s.careful.ReadFromDisk) + std::to_string(s.careful.CheckTargetOnly) + " " +
        std::to_string(s.careful.TimeWindow) + " " + std::to_string(s.careful.IgnoreDstShift) +
        std::to_string(s.careful.IncludeDotNames);
    for (const std::string& pattern : s.careful.Exclude) {
        text += " [" + pattern + "]";
    }
    return text;
}

// A file saved with the switches for careful users off gains none of their keys; switched
// on they are stored, read back, and switched off again they stay off.
TEST_F(IniTest, CarefulSwitchesAreStoredOnlyOnceUsedAndReadBack) {
    dir.WriteFile("quillstead.ini", "[Config]\nMaxMessages=50\n");
    Load();
    EXPECT_EQ(CarefulSwitches(fx.settings), "00 0 00");
    ASSERT_TRUE(SaveProgram());
    const std::string untouched = FileText("quillstead.ini");
    // Searching for "Exclude" finds the numbered keys as well, as each of them begins with it.
    for (const char* key : {"ReadFromDisk", "CheckTargetOnly", "TimeWindow", "IgnoreDstShift",
                            "IncludeDotNames", "Exclude"}) {
        EXPECT_EQ(untouched.find(key), std::string::npos) << key;
    }

    fx.settings.careful.ReadFromDisk = 1;
    fx.settings.careful.CheckTargetOnly = 1;
    fx.settings.careful.TimeWindow = 2;
    fx.settings.careful.IgnoreDstShift = 1;
    fx.settings.careful.IncludeDotNames = 1;
    // The pattern with blanks around it has to come back with them, although a load cuts such
    // blanks from an ordinary value such as LogPath.
    fx.settings.careful.Exclude = {"*.tmp", " spaced ", "build"};
    ASSERT_TRUE(SaveProgram());
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(CarefulSwitches(fx.settings), "11 2 11 [*.tmp] [ spaced ] [build]");

    // Now back at their defaults, these are still written, because the file already holds the keys
    // and would otherwise switch them on again. The list shrinks from three patterns to one, and
    // the old second and third must not return.
    fx.settings.careful.ReadFromDisk = 0;
    fx.settings.careful.TimeWindow = 0;
    fx.settings.careful.Exclude = {"*.o"};
    ASSERT_TRUE(SaveProgram());
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(CarefulSwitches(fx.settings), "01 0 11 [*.o]");
}

// The comparison program's command is written once set, read back as it was, and an
// emptied one empties the key rather than leaving the old command behind.
TEST_F(IniTest, TheCompareCommandIsStoredOnceSetAndReadBack) {
    dir.WriteFile("quillstead.ini", "[Config]\nMaxMessages=50\n");
    Load();
    EXPECT_EQ(fx.settings.CompareCommand, "");
    ASSERT_TRUE(SaveProgram());
    EXPECT_EQ(FileText("quillstead.ini").find("CompareCommand"), std::string::npos);

    // Holds both kinds of quotes, percent signs and a byte that is not valid UTF-8, so a load or
    // save that cut quotes, expanded the signs or converted the text would be caught.
    fx.settings.CompareCommand = "'/opt/my diff/bin/diff' --left=%s \"%t\" \xff";
    ASSERT_TRUE(SaveProgram());
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(fx.settings.CompareCommand, "'/opt/my diff/bin/diff' --left=%s \"%t\" \xff");

    fx.settings.CompareCommand.clear();
    ASSERT_TRUE(SaveProgram());
    // The file keeps the LF line ends it was written with.
    EXPECT_NE(FileText("quillstead.ini").find("\nCompareCommand=\n"), std::string::npos);
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(fx.settings.CompareCommand, "");
}

// TimeWindow may be at most 86400; one more or a negative number gives 0. Flags follow the
// off-unless-1 rule, so "1x" is on while "2" and "yes" are off. The patterns are read from
// Exclude1 up to the first number that is empty or absent, so c behind the empty Exclude2 is lost,
// and Exclude2 on its own is not found. The recent lists, in contrast, read across gaps.
TEST_F(IniTest, CarefulSwitchValuesOutOfRangeAreOff) {
    const struct {
        const char* file;
        const char* loaded;
    } cases[] = {
        {"TimeWindow=86400\nReadFromDisk=1x\n", "10 86400 00"},
        {"TimeWindow=86401\nCheckTargetOnly=2\n", "00 0 00"},
        {"TimeWindow=-3\nIncludeDotNames=yes\n", "00 0 00"},
        {"Exclude1=a\nExclude2=\nExclude3=c\n", "00 0 00 [a]"},
        {"Exclude2=b\n", "00 0 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dir.WriteFile("quillstead.ini", std::string("[Config]\n") + c.file);
        StartIn(dir.Path());
        Load();
        EXPECT_EQ(CarefulSwitches(fx.settings), c.loaded);
    }
}

// An exclude pattern with a "/" would pass over nothing while its user believes it does:
// it is refused with an entry in the error file, the others are used, and the next save
// leaves it out.
TEST_F(IniTest, AnExcludeKeyThatCanNeverMatchIsRefusedWithAnEntry) {
    // The refused pattern stands in the middle, which shows that it does not end the list the way
    // an empty value does: cache, under number 3, is still used.
    dir.WriteFile("quillstead.ini", "[Config]\nExclude1=*.o\nExclude2=build/tmp\nExclude3=cache\n");
    Load();
    EXPECT_EQ(CarefulSwitches(fx.settings), "00 0 00 [*.o] [cache]");
    const std::string errors = FileText("qs_error.txt");
    EXPECT_NE(errors.find(" Exclude Pattern Holds A '/' And Was Not Used: Exclude2=build/tmp"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(PromptTexts().empty());
    ASSERT_TRUE(SaveProgram());
    StartIn(dir.Path());
    Load();
    // Had the save just emptied Exclude2, reading would stop there and cache would be gone. The
    // patterns that are left are therefore stored under consecutive numbers.
    EXPECT_EQ(CarefulSwitches(fx.settings), "00 0 00 [*.o] [cache]");
    EXPECT_EQ(FileText("quillstead.ini").find("build/tmp"), std::string::npos);
}

// The number of workers is stored only once it is not the default, and a value out of
// range is the default.
TEST_F(IniTest, WorkersAreStoredOnceChosenAndAValueOutOfRangeIsTheDefault) {
    dir.WriteFile("quillstead.ini", "[Config]\nMaxMessages=50\n");
    Load();
    // 0 is the default, and as long as it holds, a save adds no key to a file that has none.
    EXPECT_EQ(fx.settings.careful.Workers, 0);
    ASSERT_TRUE(SaveProgram());
    EXPECT_EQ(FileText("quillstead.ini").find("Workers"), std::string::npos);
    fx.settings.careful.Workers = 3;
    ASSERT_TRUE(SaveProgram());
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(fx.settings.careful.Workers, 3);
    // Too large, negative and not a number: each gives the default 0 instead of the nearest value
    // that is allowed.
    for (const char* value : {"65", "-1", "many"}) {
        SCOPED_TRACE(value);
        dir.WriteFile("quillstead.ini", std::string("[Config]\nWorkers=") + value + "\n");
        StartIn(dir.Path());
        Load();
        EXPECT_EQ(fx.settings.careful.Workers, 0);
    }
}

// The desktop notification at a run's end is on by default and stored only once switched
// off, so that older files keep their text; a value that is not a switch is the default.
TEST_F(IniTest, TheRunEndNotificationIsStoredOnceSwitchedOffAndReadBack) {
    dir.WriteFile("quillstead.ini", "[Config]\nMaxMessages=50\n");
    Load();
    EXPECT_EQ(fx.settings.NotifyWhenDone, 1);
    // The value is still the default and the file has no such key, so the save must not add one.
    ASSERT_TRUE(SaveProgram());
    EXPECT_EQ(FileText("quillstead.ini").find("NotifyWhenDone"), std::string::npos);
    fx.settings.NotifyWhenDone = 0;
    ASSERT_TRUE(SaveProgram());
    EXPECT_NE(FileText("quillstead.ini").find("NotifyWhenDone=0"), std::string::npos);
    StartIn(dir.Path());
    Load();
    EXPECT_EQ(fx.settings.NotifyWhenDone, 0);
    // Switched on again, the key the file holds follows.
    fx.settings.NotifyWhenDone = 1;
    ASSERT_TRUE(SaveProgram());
    EXPECT_NE(FileText("quillstead.ini").find("NotifyWhenDone=1"), std::string::npos);
    // Both values leave the notification on. StayOnTop, which is off by default, reads "2" as off,
    // so the same text can mean on or off depending on the default of its key.
    for (const char* value : {"2", "no"}) {
        SCOPED_TRACE(value);
        dir.WriteFile("quillstead.ini", std::string("[Config]\nNotifyWhenDone=") + value + "\n");
        StartIn(dir.Path());
        Load();
        EXPECT_EQ(fx.settings.NotifyWhenDone, 1);
    }
}

}  // namespace
}  // namespace qs
