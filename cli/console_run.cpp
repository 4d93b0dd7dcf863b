// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "cli/console_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>

#include "cli/baseline_run.h"
#include "config/command_line.h"
#include "config/command_text.h"
#include "config/ini_persistence.h"
#include "config/settings_window.h"
#include "engine/comparison_runner.h"
#include "engine/event_flags.h"
#include "engine/headless_host.h"
#include "engine/session.h"
#include "platform/visible_name.h"
#include "results/csv_writer.h"
#include "results/finish_run.h"
#include "results/json_lines_writer.h"
#include "results/report_text.h"
#include "settings/settings.h"

namespace qs {

namespace {

// The console has no main window: its steps stay inert.
class ConsoleWindow final : public SettingsWindow {};

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

int ExitCodeFor(int messagesWritten) {
    return std::min(messagesWritten + 1, kExitCodeCap);
}

// The first message that ended the run: an error that was not skipped (a refused input,
// or a system error, which ends an unattended run).
const MessageRecord* StoppingError(const MessageStore& store) {
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const MessageRecord* record = store.At(i);
        if (record != nullptr && (record->eventFlags & EF_SYSTEM_ERROR) != 0 &&
            (record->eventFlags & EF_SKIPPED) == 0) {
            return record;
        }
    }
    return nullptr;
}

struct RunEnding {
    bool early = false;
    std::string why;
    std::optional<int> limit;  // the message limit that ended the run
};

RunEnding HowTheRunEnded(const Session& session) {
    if (const MessageRecord* error = StoppingError(session.store)) {
        std::string message = error->message;
        message.erase(0, message.find_first_not_of(' '));
        message.erase(message.find_last_not_of(' ') + 1);
        return {true, VisibleName(error->path, VisibleFor::Text) + ": " + message, {}};
    }
    if (session.flags.listLimited) {
        const int limit = session.stats.messageLimit;
        return {true, "", limit < 0 ? -limit : limit};
    }
    if (session.stats.cancelled != 0) {
        return {true, "the comparison was stopped", {}};
    }
    return {};
}

// A run that compared no source entry verified nothing: an empty source, a disk not
// mounted at its mount point, a filter or an exclude that chooses nothing.
bool ComparedNothing(const ComparisonStats& stats) {
    return stats.sourceDirsFound + stats.sourceFilesFound == 0;
}

// 0 no message, 1 only differences, 2 an error or refusal, a run that ended early, or one
// that compared nothing (a script's check must not pass on an unmounted disk).
int DiffExitStatus(const Session& session, bool endedEarly) {
    const ComparisonStats& stats = session.stats;
    bool error =
        endedEarly || ComparedNothing(stats) || stats.systemErrors > 0 || stats.fileErrors > 0;
    for (std::size_t i = 0; !error && i < session.store.Count(); ++i) {
        const MessageRecord* record = session.store.At(i);
        error = record != nullptr && (record->eventFlags & EF_ERROR_GROUP) != 0;
    }
    if (error) {
        return kExitTrouble;
    }
    return stats.messagesWritten > 0 ? kExitDifferences : kExitNoDifference;
}

// What the run did that its user may not expect, one line each on standard error: names
// passed over for their leading "." (the rule stands unless asked otherwise), and reads
// that could not go past the page cache.
void SayWhatWasPassedOver(const ComparisonStats& stats) {
    const int dotNames = stats.dotNamesPassedOver;
    if (dotNames > 0 && stats.careful.IncludeDotNames == 0) {
        std::cerr << "quillstead-cli: " << dotNames
                  << (dotNames == 1 ? " name beginning with \".\" was passed over; --dot-names "
                                      "compares it\n"
                                    : " names beginning with \".\" were passed over; --dot-names "
                                      "compares them\n");
    }
    if (stats.careful.ReadFromDisk != 0 && stats.directReadsRefused != 0) {
        std::cerr << "quillstead-cli: the file system refused reads past the page cache; "
                     "ordinary reads were used\n";
    }
}

// A copy made here keeps no creation time, and reading a file to copy it may set its access
// time: with the default checks an exact copy reports every entry for these alone. When
// that is all the run found, the user learns why and which checks leave it out.
void SayWhyOnlyTimesDiffer(const MessageStore& store) {
    constexpr uint32_t kTimesOnly = EF_CREATION_TIME | EF_ACCESS_TIME;
    uint32_t seen = 0;
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const MessageRecord* record = store.At(i);
        if (record == nullptr) {
            continue;
        }
        const uint32_t found = record->eventFlags;
        if (found == 0 || (found & ~kTimesOnly) != 0) {
            return;
        }
        seen |= found;
    }
    if ((seen & EF_CREATION_TIME) != 0) {
        std::cerr << "quillstead-cli: copies on this system never keep a file's creation time; "
                     "/D: without E and C leaves it out\n";
    }
    if ((seen & EF_ACCESS_TIME) != 0) {
        std::cerr << "quillstead-cli: reading a file to copy it may set its access time; "
                     "/D: without L and T leaves it out\n";
    }
}

// A save that was meant to happen and failed: the console asks nothing, so standard error
// is where the user learns of it. (An empty problem is a save not asked for.)
void SaySettingsNotSaved(const std::string& problem) {
    if (!problem.empty()) {
        std::cerr << "quillstead-cli: " << problem << '\n';
    }
}

// The settings file only when the run asks for one, so that a command gives the same
// result in every folder; the file read (or that none was) is said, so that a run that
// took its checks from a file says so. A file that is not the user's own is passed over,
// and said too.
void ReadSettingsIfAsked(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes,
                         const std::optional<std::string>& settingsFile) {
    if (!settingsFile) {
        UseDefaultSettings(ctx, window, boxes);
        return;
    }
    std::string notice;
    std::string readFrom;
    LoadSettings(ctx, window, boxes, &notice, &readFrom);
    if (!notice.empty()) {
        std::cerr << "quillstead-cli: " << notice << '\n';
    } else if (!readFrom.empty()) {
        std::cerr << "quillstead-cli: settings read from "
                  << VisibleName(readFrom, VisibleFor::Text) << '\n';
    } else {
        std::cerr << "quillstead-cli: no settings file "
                  << VisibleName(DefaultIniName(ctx.switches), VisibleFor::Text)
                  << " was found; the defaults are used\n";
    }
}

// Runs the comparison and, while it goes on, draws the progress line from the status.
bool CompareWithProgress(Session& session, Host& host, Clock& clock, ProgressLine* progress) {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    ComparisonRunner runner(session, host);
    const uint32_t startTick = clock.TickCount();
    const auto finished = [&](RunEnd) {
        std::lock_guard guard(lock);
        done = true;
        ended.notify_all();
    };
    if (runner.Start(finished) != StartOutcome::Started) {
        return false;
    }
    if (progress != nullptr) {
        std::unique_lock guard(lock);
        while (!ended.wait_for(guard, kProgressInterval, [&] { return done; })) {
            guard.unlock();
            const RunStatusSnapshot status = session.status.Snapshot();
            progress->Draw(status.entriesChecked, status.bytesCompared,
                           clock.TickCount() - startTick, status.sourcePath);
            guard.lock();
        }
        progress->Clear();
    }
    runner.Join();
    return true;
}

}  // namespace

int RunConsole(const std::vector<std::string>& arguments, const LongOptionsResult& given,
               FileSystem& fs, Clock& clock, ReportSink& out, ProgressLine* progress) {
    const ConsoleOptions& options = given.options;
    std::string startDirectory;
    if (PrepareProcess(fs, startDirectory) != ProcessStart::Ready) {
        return kExitFailedStart;
    }
    // The baseline files are opened and checked before anything is compared.
    CommandLineResult named;
    {
        Settings settings;
        RunSwitches switches;
        ParseCommandLine(given.remaining, settings, switches, named, {});
    }
    if (IsBaselineCommand(options, named.source.has_value(), named.target.has_value())) {
        return RunBaselineCommand(options, fs, startDirectory, named.source);
    }
    BaselineRun baseline;
    if (const std::string problem =
            baseline.Prepare(options, fs, startDirectory, named.source.has_value(), named.target);
        !problem.empty()) {
        std::cerr << "quillstead-cli: " << problem << '\n';
        return kExitFailedStart;
    }
    Session session(baseline.Files(fs), clock, startDirectory);
    session.observer = baseline.Observer();
    HeadlessHost host(session.settings);
    ComparisonContext ctx = session.Context(host);
    ConsoleWindow window;
    const MruBoxes boxes{host.BoxModel(Box::Source), host.BoxModel(Box::Target),
                         host.BoxModel(Box::Filter)};

    // Nobody is there to answer: the console runs as /R /X /Q from the first step on.
    session.switches.QuietMode = 1;
    session.switches.SkipOnError = options.skipOnError ? 1 : 0;
    if (options.settingsFile) {
        session.switches.SettingsFile = *options.settingsFile;
    }
    ReadSettingsIfAsked(ctx, window, boxes, options.settingsFile);

    // The report's header shows every argument, the long options too: they change what a
    // run reports, so the record of the run names them.
    const std::string commandLine = JoinArguments(arguments);
    CommandLineResult accepted;
    std::function<void()> saveProgramSettings;
    if (options.settingsFile) {
        saveProgramSettings = [&] {
            std::string problem;
            if (!SaveProgramSettings(ctx, window, &problem)) {
                SaySettingsNotSaved(problem);
            }
        };
    }
    ParseCommandLine(given.remaining, session.settings, session.switches, accepted,
                     saveProgramSettings);
    session.switches.StartOnLaunch = 1;
    session.switches.ExitWhenDone = 1;
    if (accepted.source) {
        host.WriteBoxText(Box::Source, *accepted.source);
    }
    if (accepted.target) {
        host.WriteBoxText(Box::Target, *accepted.target);
    }
    if (accepted.filter) {
        host.WriteBoxText(Box::Filter, *accepted.filter);
    }
    // Applied after the command line's save: a console option counts for this run only.
    for (const auto& change : options.settingChanges) {
        change(session.settings);
    }
    if (baseline.VerifiesAlone()) {
        // The baseline is the Source; it holds no creation or access times to compare.
        host.WriteBoxText(Box::Source, baseline.SourceRoot());
        ReportFlags& report = session.settings.report;
        report.CheckFileCreationTime = 0;
        report.CheckFileAccessTime = 0;
        report.CheckDirCreationTime = 0;
        report.CheckDirAccessTime = 0;
    }

    const CalendarTime startTime = clock.LocalTime();
    if (!CompareWithProgress(session, host, clock, progress)) {
        return kExitFailedStart;
    }

    const std::string logPath = session.settings.LogPath;
    const ReportOutcome log = FinishRun(ctx, &commandLine).log;
    if (log == ReportOutcome::Failed) {
        std::cerr << "The log could not be written: "
                  << VisibleName(session.settings.LogPath, VisibleFor::Text) << '\n';
    } else if (log == ReportOutcome::WrittenToDumpFile) {
        // A script reads the log it named: it must learn that this report is elsewhere.
        std::cerr << "quillstead-cli: the log could not be opened: "
                  << VisibleName(logPath, VisibleFor::Text)
                  << "; the report was appended to the dump file: "
                  << VisibleName(session.settings.LogPath, VisibleFor::Text) << '\n';
    }
    SayWhatWasPassedOver(session.stats);
    SayWhyOnlyTimesDiffer(session.store);
    const RunEnding ending = HowTheRunEnded(session);
    const std::string baselineProblem = baseline.Finish(session.stats, ending.early, fs);
    if (ending.limit) {
        // The limit is on by default: a user who did not set it learns how to lift it.
        std::cerr << "quillstead-cli: the message limit of " << *ending.limit
                  << " ended the run early; /A:0 switches it off\n";
    } else if (ending.early) {
        std::cerr << "quillstead-cli: the comparison ended early: " << ending.why << '\n';
    } else if (ComparedNothing(session.stats)) {
        std::cerr << "quillstead-cli: nothing was compared: the source holds no entry that the "
                     "filter and the excludes choose\n";
    }

    switch (options.format) {
        case OutputFormat::Report: {
            const ReportInput input{session.stats, session.store, session.settings.AppendLog,
                                    &commandLine,  nullptr,       clock};
            WriteReportText(out, MessageScope::AllMessages, true, false, input);
            break;
        }
        case OutputFormat::Json: {
            const MachineOutputInput input{session.stats,
                                           session.store,
                                           commandLine,
                                           options.given,
                                           startTime,
                                           session.status.Snapshot().bytesCompared,
                                           session.flags.listLimited,
                                           ending.early,
                                           baseline.Judged()};
            WriteJsonLines(out, input);
            break;
        }
        case OutputFormat::Csv:
            WriteCsv(out, session.store, ending.limit, baseline.Judged());
            break;
    }

    if (std::string problem;
        options.settingsFile && !SaveSessionState(ctx, window, boxes, &problem)) {
        SaySettingsNotSaved(problem);
    }
    if (!baselineProblem.empty()) {
        // A baseline that was asked for and not written is no silent loss.
        std::cerr << "quillstead-cli: " << baselineProblem << '\n';
        return kExitFailedStart;
    }
    if (options.diffExitStatus) {
        return DiffExitStatus(session, ending.early);
    }
    return ExitCodeFor(session.stats.messagesWritten);
}

}  // namespace qs
