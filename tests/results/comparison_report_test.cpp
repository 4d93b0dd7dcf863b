// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/comparison_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <filesystem>
#include "platform/unique_fd.h"
#include "results/report_text.h"

#include "results_fixture.h"

namespace qs {
namespace {

using test::FileSystemKind;
using test::ResultsFixture;
using test::TempDir;

const std::string kCommandLine = "/S:/src /T:/dst /R /X";

class ReportFixture : public ResultsFixture {
  public:
    explicit ReportFixture(FileSystemKind kind = FileSystemKind::Real) : ResultsFixture(kind) {
        EXPECT_TRUE(store.InitMessageStore());
        stats.sourcePath = "/src/";
        stats.targetPath = "/dst/";
        stats.filter = "*.*";
        stats.messagesWritten = 2;
        stats.messageLimit = -100;
        store.StoreInsert(0, "/dst/a", " Target File Not Found", 1, 0, 0, nullptr, nullptr);
        store.StoreInsert(1, "/dst/b/", " Target Directory Not Found", -2, 0, 0, nullptr, nullptr);
    }

    ReportOutcome Log(bool saveInProgress = false) {
        return Report(settings.LogPath, saveInProgress);
    }
    ReportOutcome Report(std::string& fileName, bool saveInProgress = false,
                         MessageScope scope = MessageScope::AllMessages,
                         bool includeSummary = true) {
        const ReportRequest request{&kCommandLine, nullptr, saveInProgress};
        return WriteComparisonReport(ctx, fileName, scope, includeSummary, request);
    }

    // The bytes one log report has (the clock does not move).
    std::string Expected(bool appending) {
        StringSink sink;
        const ReportInput input{stats, store, settings.AppendLog, &kCommandLine, nullptr, clock};
        WriteReportText(sink, MessageScope::AllMessages, true, appending, input);
        return sink.text;
    }

    std::string DumpPath() { return dir / "qs_dump.txt"; }
    std::string ErrorFile() { return Contents(dir / "qs_error.txt"); }
};

TEST(ComparisonReport, LogAppendsOrReplacesAndSavesAlwaysReplace) {
    const struct {
        const char* name;
        int appendLog;
        bool saveInProgress;
        const char* before;  // null: no file yet
        const char* kept;    // what stays of it in front of the reports
        bool appended;
        int reports;  // how many of the two reports the file holds
    } cases[] = {
        {"replace, new file", 0, false, nullptr, "", false, 1},
        {"replace, old file", 0, false, "an older and much longer log text", "", false, 1},
        {"append, new file", 1, false, nullptr, "", true, 2},
        {"append, old file", 1, false, "older log", "older log", true, 2},
        {"save replaces despite AppendLog", 1, true, "older saved list", "", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f;
        f.settings.AppendLog = c.appendLog;
        if (c.before != nullptr) {
            f.dir.WriteFile("quillstead.log", c.before);
        }
        f.Log(c.saveInProgress);
        f.Log(c.saveInProgress);

        std::string expected = c.kept;
        for (int i = 0; i < c.reports; ++i) {
            expected += f.Expected(c.appended);
        }
        EXPECT_EQ(f.Contents(f.dir / "quillstead.log"), expected);
        EXPECT_EQ(f.settings.LogPath, "quillstead.log");
        EXPECT_EQ(f.Names(), (std::set<std::string>{"quillstead.log"}));
    }
}

TEST(ComparisonReport, NoMessagesWithoutSummaryTouchesNoFile) {
    ReportFixture f(FileSystemKind::Faulty);
    std::string name = "summary.txt";
    f.Report(name, true, MessageScope::NoMessages, false);
    EXPECT_TRUE(f.Names().empty());
    EXPECT_EQ(f.faultFs.Calls(FsOp::OpenForWriting, f.InFolder("summary.txt")), 0);
    EXPECT_EQ(name, "summary.txt");

    f.Report(name, true, MessageScope::NoMessages, true);
    EXPECT_NE(f.Contents(f.dir / "summary.txt").find("COMPARISON SUMMARY"), std::string::npos);
}

// A log path in a missing folder: the report goes to the dump file, which keeps every report
// it is given, and the log path names the dump file from then on.
TEST(ComparisonReport, UnopenableLogFallsBackToTheDumpFile) {
    ReportFixture f;
    f.settings.LogPath = "missing/quillstead.log";
    f.dir.WriteFile("qs_dump.txt", "earlier dump");
    f.Log();
    EXPECT_EQ(f.settings.LogPath, f.DumpPath());
    EXPECT_EQ(f.Contents(f.DumpPath()), "earlier dump" + f.Expected(true));
    const std::string entries =
        ResultsFixture::Entry(" Unable to open requested file: ", "missing/quillstead.log") +
        ResultsFixture::Entry(" Attempting to save comparison info in dump file: ", f.DumpPath());
    EXPECT_EQ(f.ErrorFile(), entries);

    // Straight to the dump file, without further entries; AppendLog is off, yet the dump
    // file keeps what it holds.
    f.Log();
    EXPECT_EQ(f.Contents(f.DumpPath()), "earlier dump" + f.Expected(true) + f.Expected(true));
    EXPECT_EQ(f.ErrorFile(), entries);
    EXPECT_EQ(f.Names(), (std::set<std::string>{"qs_dump.txt", "qs_error.txt"}));
}

// With a settings folder (a start from the desktop menu) the dump file and the error file
// are there, the log keeps appending to that dump file, and the start folder stays empty.
TEST(ComparisonReport, TheDumpAndErrorFilesGoToTheSettingsFolder) {
    ReportFixture f;
    const TempDir settingsFolder;
    f.switches.SettingsFolder = settingsFolder.Path();
    f.settings.LogPath = "missing/quillstead.log";
    f.Log();
    const std::string dumpPath = settingsFolder / "qs_dump.txt";
    EXPECT_EQ(f.settings.LogPath, dumpPath);
    f.Log();
    EXPECT_EQ(f.Contents(dumpPath), f.Expected(true) + f.Expected(true));
    EXPECT_EQ(
        f.Contents(settingsFolder / "qs_error.txt"),
        ResultsFixture::Entry(" Unable to open requested file: ", "missing/quillstead.log") +
            ResultsFixture::Entry(" Attempting to save comparison info in dump file: ", dumpPath));
    EXPECT_TRUE(f.Names().empty());
}

// Once the log names the dump file, a save to that same file still replaces it: the user
// chose the file.
TEST(ComparisonReport, ASaveToTheDumpFileReplacesIt) {
    ReportFixture f;
    f.settings.LogPath = "missing/quillstead.log";
    f.Log();
    f.Log();
    ASSERT_EQ(f.Contents(f.DumpPath()), f.Expected(true) + f.Expected(true));
    std::string saved = f.DumpPath();
    f.Report(saved, true);
    EXPECT_EQ(f.Contents(f.DumpPath()), f.Expected(false));
    EXPECT_EQ(saved, f.DumpPath());
}

// The error file refusing to open during a fall-back: each entry asks (unless quiet), and
// the report still goes to the dump file afterwards.
TEST(ComparisonReport, AnUnwritableErrorFileStillLetsTheReportFallBack) {
    const struct {
        const char* name;
        bool quiet;
        int nth;  // which open of the error file fails; 0: every one
        std::vector<int> answers;
        int prompts;
        bool entriesWritten;
    } cases[] = {
        {"abort each entry", false, 0, {PromptAbort, PromptAbort}, 2, false},
        {"retry the first", false, 1, {PromptRetry}, 1, true},
        {"quiet", true, 0, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f(FileSystemKind::Faulty);
        f.switches.QuietMode = c.quiet ? 1 : 0;
        f.faultFs.FailCall(FsOp::OpenForWriting, f.InFolder("qs_error.txt"), c.nth,
                           ERROR_ACCESS_DENIED);
        for (int answer : c.answers) {
            f.host.ScriptAnswers({answer});
        }
        f.settings.LogPath = "missing/quillstead.log";
        f.Log();
        EXPECT_EQ(static_cast<int>(f.host.Prompts().size()), c.prompts);
        EXPECT_EQ(f.settings.LogPath, f.DumpPath());
        // Expected() reads the stats now, with whatever the answers counted.
        EXPECT_EQ(f.Contents(f.DumpPath()), f.Expected(true));
        EXPECT_EQ(f.Exists(f.dir / "qs_error.txt"), c.entriesWritten);
    }
}

// Relative names mean StartDirectory whatever the process's current directory is, and no
// report changes that current directory.
TEST(ComparisonReport, RelativeNamesAndTheDumpFileLiveInStartDirectoryWhateverIsCurrent) {
    ReportFixture f;
    TempDir elsewhere;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path());
    elsewhere.MakeDir("held");
    f.dir.MakeDir("held");
    std::string name = "held";  // a folder cannot be opened as a file
    f.Report(name, true);
    const std::filesystem::path current = std::filesystem::current_path();
    std::filesystem::current_path(previous);

    EXPECT_EQ(current, std::filesystem::path(elsewhere.Path()));
    EXPECT_EQ(name, f.DumpPath());
    EXPECT_EQ(f.ErrorFile(),
              ResultsFixture::Entry(" Unable to open requested file: ", "held") +
                  ResultsFixture::Entry(" Attempting to save comparison info in dump file: ",
                                        f.DumpPath()));
    EXPECT_EQ(f.Contents(f.DumpPath()), f.Expected(true));
    EXPECT_FALSE(f.Exists(elsewhere / "qs_dump.txt"));
    EXPECT_FALSE(f.Exists(elsewhere / "qs_error.txt"));
}

// Without a full path the dump file keeps its plain name, which now means StartDirectory;
// the caller's name never becomes empty.
TEST(ComparisonReport, DumpFileWithoutAFullPathKeepsItsName) {
    ReportFixture f(FileSystemKind::Faulty);
    // The first full path of the dump file is the append check's; the second is the
    // fall-back's own.
    f.faultFs.FailCall(FsOp::FullPath, f.InFolder("qs_dump.txt"), 2, ERROR_FILENAME_EXCED_RANGE);
    f.settings.LogPath = "missing/quillstead.log";
    f.Log();
    EXPECT_EQ(f.settings.LogPath, "qs_dump.txt");
    EXPECT_EQ(f.Contents(f.DumpPath()), f.Expected(true));
    f.Log();
    EXPECT_EQ(f.Contents(f.DumpPath()), f.Expected(true) + f.Expected(true));
}

// Another run writing the same log holds it for a moment: the report waits for it, in
// append and in replace mode, and goes where it was asked to, with nothing in the error file.
TEST(ComparisonReport, ALogHeldForAMomentByAnotherWriterTakesTheReport) {
    for (const int appendLog : {1, 0}) {
        SCOPED_TRACE(appendLog);
        ReportFixture f;
        f.settings.AppendLog = appendLog;
        f.dir.WriteFile("quillstead.log", "the other run's report");
        std::unique_ptr<OutputFile> other;
        ASSERT_EQ(f.realFs.OpenForWriting(f.dir / "quillstead.log", WriteMode::OpenAlways, other),
                  0u);
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.reset();
        });
        const ReportOutcome outcome = f.Log();
        letGo.join();
        EXPECT_EQ(outcome, ReportOutcome::Written);
        EXPECT_EQ(f.Contents(f.dir / "quillstead.log"),
                  appendLog ? "the other run's report" + f.Expected(true) : f.Expected(false));
        EXPECT_FALSE(f.Exists(f.DumpPath()));
        EXPECT_FALSE(f.Exists(f.dir / "qs_error.txt"));
    }
}

// Held for longer than the wait, the log gets no report: it goes to the dump file.
TEST(ComparisonReport, AFileHeldByAnotherWriterGoesToTheDumpFile) {
    ReportFixture f;
    f.dir.WriteFile("quillstead.log", "held by someone else");
    std::unique_ptr<OutputFile> other;
    ASSERT_EQ(f.realFs.OpenForWriting(f.dir / "quillstead.log", WriteMode::OpenAlways, other),
              ERROR_SUCCESS);
    f.Log();
    other.reset();
    EXPECT_EQ(f.Contents(f.dir / "quillstead.log"), "held by someone else");
    EXPECT_EQ(f.Contents(f.DumpPath()), f.Expected(true));
    EXPECT_EQ(f.settings.LogPath, f.DumpPath());
}

TEST(ComparisonReport, AnUnopenableDumpFileLosesOnlyThatReport) {
    ReportFixture f;
    f.dir.MakeDir("qs_dump.txt");
    f.settings.LogPath = "missing/quillstead.log";
    f.Log();
    EXPECT_EQ(f.settings.LogPath, f.DumpPath());
    EXPECT_EQ(f.ErrorFile(),
              ResultsFixture::Entry(" Unable to open requested file: ", "missing/quillstead.log") +
                  ResultsFixture::Entry(" Attempting to save comparison info in dump file: ",
                                        f.DumpPath()) +
                  ResultsFixture::Entry(" Unable to open dump file: ", f.DumpPath()));

    // A later report to a good name is written as usual.
    std::string saved = "saved.txt";
    f.Report(saved, true);
    EXPECT_EQ(f.Contents(f.dir / "saved.txt"), f.Expected(false));
}

TEST(ComparisonReport, AFailedMoveToTheEndDropsTheReport) {
    const struct {
        const char* name;
        const char* logPath;  // relative to the fixture folder
        bool dump;
    } cases[] = {
        {"appended log", "quillstead.log", false},
        {"dump file", "missing/quillstead.log", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f(FileSystemKind::Faulty);
        f.settings.AppendLog = 1;
        f.settings.LogPath = c.logPath;
        f.dir.WriteFile("quillstead.log", "old log");
        f.dir.WriteFile("qs_dump.txt", "old dump");
        const std::string failing = c.dump ? f.DumpPath() : std::string(c.logPath);
        f.faultFs.FailCall(FsOp::SeekToEnd, f.InFolder(failing), 1, ERROR_IO_DEVICE);
        f.Log();
        EXPECT_EQ(f.Contents(f.dir / "quillstead.log"), "old log");
        EXPECT_EQ(f.Contents(f.DumpPath()), "old dump");
        const std::string error = f.ErrorFile();
        EXPECT_EQ(error.substr(error.size() - failing.size() - 29),
                  " Unable to set file pointer: " + failing);
        EXPECT_EQ(f.faultFs.Calls(FsOp::Write, f.InFolder(failing)), 0);
    }
}

TEST(ComparisonReport, ALongLogIsWrittenInLargePiecesAndCommittedOnce) {
    ReportFixture f(FileSystemKind::Faulty);
    for (int i = 2; i < 20000; ++i) {
        f.store.StoreInsert(i, "/dst/some/folder/file" + std::to_string(i), " Size Different",
                            i + 1, 0, 0, nullptr, nullptr);
    }
    f.stats.messagesWritten = 20000;
    f.Log();
    const std::string expected = f.Expected(false);
    EXPECT_EQ(f.Contents(f.dir / "quillstead.log"), expected);
    EXPECT_LE(f.faultFs.Calls(FsOp::Write, f.InFolder("quillstead.log")),
              static_cast<int>(expected.size() / (60 * 1024)) + 1);
    EXPECT_EQ(f.faultFs.Calls(FsOp::Commit, f.InFolder("quillstead.log")), 1);
}

TEST(ComparisonReport, TheOutcomeSaysWhereTheReportWent) {
    ReportFixture f;
    std::string name = "summary.txt";
    EXPECT_EQ(f.Report(name, true, MessageScope::NoMessages, false), ReportOutcome::NothingToWrite);
    EXPECT_EQ(f.Log(), ReportOutcome::Written);
    f.settings.LogPath = "missing/quillstead.log";
    EXPECT_EQ(f.Log(), ReportOutcome::WrittenToDumpFile);
    EXPECT_EQ(f.Log(), ReportOutcome::Written);  // the log path names the dump file now
    f.settings.LogPath = "missing/quillstead.log";
    ASSERT_TRUE(std::filesystem::remove(f.DumpPath()));
    f.dir.MakeDir("qs_dump.txt");
    EXPECT_EQ(f.Log(), ReportOutcome::Failed);
}

// A full disk or a failed sync: a replaced file keeps its old contents (or is not made at
// all), an appended one is cut back to what it held before the report, and the error file
// tells which report was lost.
TEST(ComparisonReport, AReportThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
    const struct {
        const char* name;
        int appendLog;
        const char* logPath;
        const char* before;  // null: no file yet
        bool fullDisk;       // else the commit fails
    } cases[] = {
        {"replaced log, disk full", 0, "quillstead.log", "the previous log", true},
        {"replaced log, sync fails", 0, "quillstead.log", "the previous log", false},
        {"new log, disk full", 0, "quillstead.log", nullptr, true},
        {"appended log, disk full", 1, "quillstead.log", "earlier reports", true},
        {"appended log, sync fails", 1, "quillstead.log", "earlier reports", false},
        {"dump file, disk full", 0, "missing/quillstead.log", "earlier dump", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f(FileSystemKind::Faulty);
        for (int i = 2; i < 2000; ++i) {
            f.store.StoreInsert(i, "/dst/file" + std::to_string(i), " Size Different", i + 1, 0, 0,
                                nullptr, nullptr);
        }
        f.settings.AppendLog = c.appendLog;
        f.settings.LogPath = c.logPath;
        const bool dump = std::string(c.logPath) != "quillstead.log";
        const std::string written = dump ? f.DumpPath() : std::string("quillstead.log");
        const std::string onDisk = dump ? f.DumpPath() : f.dir / "quillstead.log";
        const std::string name = dump ? "qs_dump.txt" : "quillstead.log";
        if (c.before != nullptr) {
            f.dir.WriteFile(name, c.before);
        }
        if (c.fullDisk) {
            f.faultFs.FillDiskAfter(f.InFolder(written), 20000);
        } else {
            f.faultFs.FailCall(FsOp::Commit, f.InFolder(written), 1, ERROR_IO_DEVICE);
        }
        EXPECT_EQ(f.Log(), ReportOutcome::Failed);
        // Compared as a truth value: a failure must not print a whole report.
        EXPECT_TRUE(f.Contents(onDisk) == (c.before != nullptr ? c.before : "<missing>"));
        const std::string error = f.ErrorFile();
        const std::string entry = " Unable to write comparison info to file: " + written;
        ASSERT_GE(error.size(), entry.size());
        EXPECT_EQ(error.substr(error.size() - entry.size()), entry);
        std::set<std::string> names{"qs_error.txt"};
        if (c.before != nullptr) {
            names.insert(name);
        }
        EXPECT_EQ(f.Names(), names) << "no temporary file stays behind";
    }
}

// A FIFO where a report or the dump file goes is never opened for writing: with a reader
// it would be fed the report, without one the open would wait for ever.
TEST(ComparisonReport, AFifoIsNoReportFile) {
    for (int appendLog : {0, 1}) {
        SCOPED_TRACE(appendLog);
        ReportFixture f;
        f.settings.AppendLog = appendLog;
        f.dir.MakeFifo("quillstead.log");
        const UniqueFd reader(
            ::open((f.dir / "quillstead.log").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(reader.Valid());
        EXPECT_EQ(f.Log(), ReportOutcome::WrittenToDumpFile);
        char byte = 0;
        EXPECT_LT(::read(reader.Get(), &byte, 1), 1) << "nothing was written into the FIFO";
        EXPECT_EQ(f.Contents(f.DumpPath()), f.Expected(true));
        EXPECT_EQ(f.ErrorFile(),
                  ResultsFixture::Entry(" Unable to open requested file: ", "quillstead.log") +
                      ResultsFixture::Entry(" Attempting to save comparison info in dump file: ",
                                            f.DumpPath()));
    }
    ReportFixture f;
    f.dir.MakeFifo("qs_dump.txt");  // no reader: an open that waited would never return
    f.settings.LogPath = "missing/quillstead.log";
    EXPECT_EQ(f.Log(), ReportOutcome::Failed);
    const std::string error = f.ErrorFile();
    const std::string entry = " Unable to open dump file: " + f.DumpPath();
    EXPECT_EQ(error.substr(error.size() - entry.size()), entry);
}

// The folder the program was started in may be one that others write to: another user's
// link at the log's relative path or at the dump file's is refused like a file that cannot
// be opened, and the file it names stays as it was. The user's own link there, and any
// link at a path the user gave in full, lead where they point.
TEST(ComparisonReport, AnotherUsersLinkInTheStartFolderLeadsNoReportAstray) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a link another owner";
    }
    const uid_t other = 65534;
    const struct {
        const char* name;
        uid_t logLinkOwner;
        bool fullPath;
        int appendLog;
        ReportOutcome outcome;
    } cases[] = {
        {"another user's link, replacing", other, false, 0, ReportOutcome::WrittenToDumpFile},
        {"another user's link, appending", other, false, 1, ReportOutcome::WrittenToDumpFile},
        {"the user's own link", ::geteuid(), false, 0, ReportOutcome::Written},
        {"a path given in full", other, true, 1, ReportOutcome::Written},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir elsewhere;
        elsewhere.WriteFile("victim", "mine");
        ReportFixture f;
        f.settings.AppendLog = c.appendLog;
        f.dir.Symlink(elsewhere / "victim", "quillstead.log");
        ASSERT_EQ(::lchown((f.dir / "quillstead.log").c_str(), c.logLinkOwner, c.logLinkOwner), 0);
        if (c.fullPath) {
            f.settings.LogPath = f.dir / "quillstead.log";
        }
        EXPECT_EQ(f.Log(), c.outcome);
        if (c.outcome == ReportOutcome::Written) {
            EXPECT_EQ(f.Contents(elsewhere / "victim"),
                      (c.appendLog != 0 ? "mine" : "") + f.Expected(c.appendLog != 0));
            continue;
        }
        EXPECT_EQ(f.Contents(elsewhere / "victim"), "mine");
        EXPECT_EQ(f.Contents(f.DumpPath()), f.Expected(true));
        EXPECT_EQ(f.ErrorFile(),
                  ResultsFixture::Entry(" Unable to open requested file: ", "quillstead.log") +
                      ResultsFixture::Entry(" Attempting to save comparison info in dump file: ",
                                            f.DumpPath()));
    }

    // The dump file too: the report is lost, not written into the file the link names.
    TempDir elsewhere;
    elsewhere.WriteFile("victim", "mine");
    ReportFixture f;
    f.settings.LogPath = "missing/quillstead.log";
    f.dir.Symlink(elsewhere / "victim", "qs_dump.txt");
    ASSERT_EQ(::lchown(f.DumpPath().c_str(), other, other), 0);
    EXPECT_EQ(f.Log(), ReportOutcome::Failed);
    EXPECT_EQ(f.Contents(elsewhere / "victim"), "mine");
    const std::string error = f.ErrorFile();
    const std::string entry = " Unable to open dump file: " + f.DumpPath();
    EXPECT_EQ(error.substr(error.size() - entry.size()), entry);
}

// A save to a file the user named: a failure comes back with its code for the caller to
// show, and nothing else is written: no dump file, no error file entry, no temporary file,
// and an existing file keeps its contents.
TEST(ComparisonReport, AFailedSaveReportsItsCodeAndWritesNothingElse) {
    const struct {
        const char* name;
        const char* fileName;
        const char* before;  // null: no file yet
        int fault;           // 0: none (the path fails by itself), 1: disk full, 2: sync fails
        ErrorCode code;
    } cases[] = {
        {"folder missing", "missing/list.txt", nullptr, 0, ERROR_FILE_NOT_FOUND},
        {"under a regular file", "plain/list.txt", nullptr, 0, ERROR_PATH_NOT_FOUND},
        {"disk full", "list.txt", "the old list", 1, ERROR_DISK_FULL},
        {"sync fails", "list.txt", "the old list", 2, ERROR_IO_DEVICE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f(FileSystemKind::Faulty);
        f.dir.WriteFile("plain", "a file");
        if (c.before != nullptr) {
            f.dir.WriteFile(c.fileName, c.before);
        }
        if (c.fault == 1) {
            f.faultFs.FillDiskAfter(f.InFolder(c.fileName), 100);
        } else if (c.fault == 2) {
            f.faultFs.FailCall(FsOp::Commit, f.InFolder(c.fileName), 1, ERROR_IO_DEVICE);
        }
        ErrorCode failure = ERROR_SUCCESS;
        ReportRequest request{&kCommandLine, nullptr, true};
        request.callerReportsFailure = true;
        request.failure = &failure;
        std::string name = c.fileName;
        EXPECT_EQ(WriteComparisonReport(f.ctx, name, MessageScope::AllMessages, true, request),
                  ReportOutcome::Failed);
        EXPECT_EQ(failure, c.code);
        EXPECT_EQ(name, c.fileName);
        std::set<std::string> names{"plain"};
        if (c.before != nullptr) {
            names.insert(c.fileName);
            EXPECT_EQ(f.Contents(f.dir / c.fileName), c.before);
        }
        EXPECT_EQ(f.Names(), names);
    }
}

}  // namespace
}  // namespace qs
