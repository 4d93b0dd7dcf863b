// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "cli/baseline_run.h"

#include <chrono>
#include <iostream>
#include <vector>

#include "baseline/sums_file.h"
#include "engine/compare_entry.h"
#include "platform/archive_reader.h"
#include "platform/visible_name.h"

namespace qs {
namespace {

// A path that begins with "/" is used as it is; one such as "sums.txt" is joined to
// startDirectory.
std::string Absolute(const std::string& startDirectory, const std::string& path) {
    return path.starts_with('/') ? path : JoinPath(startDirectory, path);
}

std::string Shown(const std::string& path) {
    return VisibleName(path, VisibleFor::Text);
}

int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A baseline fits a target when the target is of the root's kind and, for a folder,
// holds at least one of the baseline's top-level entries: a target that holds none of
// them is another folder (a parent, a sibling, an unmounted disk), and verifying it would
// only report everything missing.
std::string FitProblem(FileSystem& fs, const std::string& file, const BaselineInfo& info,
                       const std::vector<std::string>& topNames, const std::string& target) {
    // Returns an empty string when the baseline fits, otherwise the text of the refusal. The kinds
    // are compared first, and only two folders go on to the search by name.
    uint32_t attributes = 0;
    if (fs.GetAttributes(target, attributes) != ERROR_SUCCESS) {
        return {};  // the run reports a target it cannot find as it always does
    }
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A file that holds an archive is the folder it was made from (with --archive; without
    // it the run refuses a folder against a file as always). Its members are known only
    // once it is read, so it fits by its kind alone.
    if (!isFolder && info.rootIsFolder && HoldsArchive(target)) {
        return {};
    }
    // The message names the root the baseline was recorded for, falling back to the source root
    // when no target root was recorded.
    const std::string recorded = "the baseline " + Shown(file) + " was recorded for " +
                                 Shown(info.targetRoot.empty() ? info.sourceRoot : info.targetRoot);
    if (isFolder != info.rootIsFolder) {
        return recorded + (info.rootIsFolder ? ", a folder; " : ", a file; ") + Shown(target) +
               (isFolder ? " is a folder" : " is not a folder");
    }
    // For a single file the matching kind is enough. A baseline without top-level entries gives
    // nothing to look for, so it fits whichever folder is named.
    if (!isFolder || topNames.empty()) {
        return {};
    }
    // One entry found is enough. With "a", "b" and "c" recorded and only "c" present, the target
    // fits, and the absence of "a" and "b" is left to the comparison to report.
    for (const std::string& name : topNames) {
        FindData data;
        if (fs.Lookup(JoinPath(target, name), data) == ERROR_SUCCESS) {
            return {};
        }
    }
    return recorded + ", and " + Shown(target) + " holds none of its entries";
}

// Keeps the paths without a "/": "notes.txt" is kept and "sub/notes.txt" is not. The folder "sub"
// counts only if it has an entry of its own.
std::vector<std::string> TopNames(const std::vector<BaselineEntry>& entries) {
    std::vector<std::string> names;
    for (const BaselineEntry& entry : entries) {
        if (entry.path.find('/') == std::string::npos) {
            names.push_back(entry.path);
        }
    }
    return names;
}

// Reads the latest recording of the baseline back from its file and writes its sums. Returns an
// empty string on success, otherwise the problem. A baseline that has just been recorded must
// therefore be committed before this is called.
std::string WriteSums(FileSystem& fs, const std::string& baseline, const std::string& sums) {
    BaselineReader reader;
    BaselineInfo info;
    std::vector<BaselineEntry> entries;
    if (BaselineOutcome opened = reader.Open(baseline); !opened.Ok()) {
        return opened.Text(baseline);
    }
    if (BaselineOutcome read = reader.Latest(info, entries); !read.Ok()) {
        return read.Text(baseline);
    }
    std::size_t left = 0;
    const std::string text = SumsText(entries, left);
    // The whole text is ready before the sums file is touched, so a baseline that cannot be read
    // leaves existing sums as they were.
    if (const ErrorCode code = fs.ReplaceFile(sums, text); code != ERROR_SUCCESS) {
        return "the sums could not be written to " + Shown(sums) + " (error " +
               std::to_string(code) + ")";
    }
    // Files without a digest bring only a warning: the sums have been written, and the result
    // still counts as success.
    if (left > 0) {
        std::cerr << "quillstead-cli: " << left
                  << (left == 1 ? " file of the baseline has" : " files of the baseline have")
                  << " no digest (it could not be read) and is not listed in " << Shown(sums)
                  << '\n';
    }
    return {};
}

// Prints the line and hands back the exit code, so that a caller can refuse in one return
// statement.
int Refused(const std::string& line) {
    std::cerr << "quillstead-cli: " << line << '\n';
    return 255;
}

}  // namespace

// The result has three states: a text is the problem to report, an empty string accepts the
// arguments as one of the baseline forms, and nullopt means that none of these forms applies and
// nothing was decided here.
std::optional<std::string> BaselineArgumentsProblem(const ConsoleOptions& options, bool hasSource,
                                                    bool hasTarget) {
    if (options.fromSums) {
        // RunBaselineCommand dereferences recordFile without testing it, so --from-sums must have
        // passed this check first.
        if (!options.recordFile) {
            return "--from-sums needs --record=FILE, the baseline it begins";
        }
        if (!hasSource || hasTarget || options.baselineFile) {
            return "--from-sums takes the folder its files lie in as the Source alone "
                   "(/S:folder), and no --baseline";
        }
        return std::string();
    }
    if (options.exportSums && !options.baselineFile && !options.recordFile) {
        return "--export-sums needs --baseline=FILE or --record=FILE";
    }
    // With --record given as well, this form does not apply: the run compares, and Finish takes
    // the sums from the new recording instead of the old baseline.
    if (options.exportSums && options.baselineFile && !options.recordFile) {
        if (hasSource || hasTarget) {
            return "--export-sums with --baseline writes the sums and compares nothing: it "
                   "takes no Source or Target";
        }
        return std::string();
    }
    if (options.baselineFile && !hasSource && hasTarget) {
        if (options.recordFile) {
            return "--record needs a Source: a target verified against a baseline alone "
                   "records nothing";
        }
        return std::string();
    }
    return std::nullopt;
}

// True for the two forms that finish without a comparison. Verifying a target against a baseline
// alone is not one of them, since that goes through BaselineRun.
bool IsBaselineCommand(const ConsoleOptions& options, bool hasSource, bool hasTarget) {
    return options.fromSums.has_value() || (options.exportSums && options.baselineFile &&
                                            !options.recordFile && !hasSource && !hasTarget);
}

// Expects arguments that BaselineArgumentsProblem accepted and IsBaselineCommand recognised,
// because the optional paths are dereferenced unchecked. Returns 0 or 255.
int RunBaselineCommand(const ConsoleOptions& options, FileSystem& fs,
                       const std::string& startDirectory,
                       const std::optional<std::string>& source) {
    if (!options.fromSums) {
        const std::string problem = WriteSums(fs, Absolute(startDirectory, *options.baselineFile),
                                              Absolute(startDirectory, *options.exportSums));
        return problem.empty() ? 0 : Refused(problem);
    }
    const std::string sumsPath = Absolute(startDirectory, *options.fromSums);
    const std::string record = Absolute(startDirectory, *options.recordFile);
    std::string folder = Absolute(startDirectory, source.value_or(std::string()));
    // "/data/" is recorded as "/data"; the size test keeps "/" itself from becoming empty.
    while (folder.size() > 1 && folder.ends_with('/')) {
        folder.pop_back();
    }
    std::string text;
    if (const ErrorCode code = fs.ReadWholeFile(sumsPath, text); code != ERROR_SUCCESS) {
        return Refused("the sums " + Shown(sumsPath) + " cannot be read (error " +
                       std::to_string(code) + ")");
    }
    // The sums are parsed and the folder is checked before the writer begins, so a bad list or a
    // wrong folder is refused without starting a recording.
    std::vector<SumsLine> lines;
    std::string problem;
    if (!ParseSums(text, lines, problem)) {
        return Refused(Shown(sumsPath) + ": " + problem);
    }
    uint32_t attributes = 0;
    if (fs.GetAttributes(folder, attributes) != ERROR_SUCCESS ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Refused(Shown(folder) + " is not a folder");
    }
    // Sums describe a single tree, so the same folder stands as both source and target root.
    BaselineInfo info;
    info.recordedAt = SecondsNow();
    info.sourceRoot = folder;
    info.targetRoot = folder;
    info.filter = "*";
    BaselineWriter writer;
    if (BaselineOutcome begun = writer.Begin(record, info); !begun.Ok()) {
        return Refused(begun.Text(record));
    }
    BaselineOutcome outcome;
    // Two kinds of failure come back: a filled problem concerns the sums file, otherwise outcome
    // tells what went wrong with the baseline. Either way Commit is not reached.
    if (!RecordSums(fs, folder, lines, writer, outcome, problem)) {
        return Refused(problem.empty() ? outcome.Text(record) : Shown(sumsPath) + ": " + problem);
    }
    if (BaselineOutcome committed = writer.Commit(info); !committed.Ok()) {
        return Refused(committed.Text(record));
    }
    // WriteSums reads the record from disk, so this has to follow Commit. If it fails, the exit
    // code is 255 although the baseline is already committed.
    if (options.exportSums) {
        if (const std::string written =
                WriteSums(fs, record, Absolute(startDirectory, *options.exportSums));
            !written.empty()) {
            return Refused(written);
        }
    }
    return 0;
}

// Sets up the run before the comparison and returns an empty string, or the problem that prevents
// it. Without a Source the latest recording takes its place; with one, the merged entries go to
// the judge.
std::string BaselineRun::Prepare(const ConsoleOptions& options, FileSystem& fs,
                                 const std::string& startDirectory, bool hasSource,
                                 const std::optional<std::string>& target) {
    const std::string targetPath = Absolute(startDirectory, target.value_or(std::string()));
    if (options.baselineFile) {
        const std::string file = Absolute(startDirectory, *options.baselineFile);
        BaselineReader reader;
        if (BaselineOutcome opened = reader.Open(file); !opened.Ok()) {
            return opened.Text(file);
        }
        BaselineInfo info;
        std::vector<BaselineEntry> latest;
        if (BaselineOutcome read = reader.Latest(info, latest); !read.Ok()) {
            return read.Text(file);
        }
        if (!hasSource) {
            if (!info.rootIsFolder) {
                return "the baseline " + Shown(file) +
                       " is of one file, which is verified with its Source or with "
                       "--export-sums and sha256sum -c";
            }
            if (std::string problem = FitProblem(fs, file, info, TopNames(latest), targetPath);
                !problem.empty()) {
                return problem;
            }
            // The baseline file's own path serves as the root of the file system that presents the
            // recorded entries.
            root_ = file;
            files_ = std::make_unique<BaselineFileSystem>(fs, root_, latest);
            judge_ = std::make_unique<BaselineJudge>(
                std::unordered_map<std::string, BaselineEntry>{}, true);
        } else {
            std::unordered_map<std::string, BaselineEntry> merged;
            if (BaselineOutcome read = reader.Merged(merged); !read.Ok()) {
                return read.Text(file);
            }
            // Follows the same rule as TopNames, but over the merged map. Its order is arbitrary,
            // which does no harm because FitProblem needs just one match. The names must be
            // gathered before the map is moved into the judge.
            std::vector<std::string> names;
            for (const auto& [path, entry] : merged) {
                if (path.find('/') == std::string::npos) {
                    names.push_back(path);
                }
            }
            if (std::string problem = FitProblem(fs, file, info, names, targetPath);
                !problem.empty()) {
                return problem;
            }
            judge_ = std::make_unique<BaselineJudge>(std::move(merged), false);
        }
    }
    // Comes after the baseline part because Begin is given the judge, which is null without
    // --baseline, and because a baseline that does not fit should not start a recording.
    if (options.recordFile) {
        recordPath_ = Absolute(startDirectory, *options.recordFile);
        if (std::string problem = recording_.Begin(fs, recordPath_, judge_.get());
            !problem.empty()) {
            return problem;
        }
    }
    // Only remembered here; the sums are written in Finish, once the recording is complete.
    if (options.exportSums) {
        sumsPath_ = Absolute(startDirectory, *options.exportSums);
    }
    return {};
}

// A recorder takes precedence, having received the judge in Begin. Without a recording the judge
// observes directly, and the result is null when there is no baseline either.
EntryObserver* BaselineRun::Observer() {
    if (EntryObserver* recorder = recording_.Observer()) {
        return recorder;
    }
    return judge_.get();
}

std::string BaselineRun::Finish(const ComparisonStats& stats, bool endedEarly, FileSystem& fs) {
    if (recordPath_.empty()) {
        return {};
    }
    // The recording is finished first because WriteSums reads it back from its file; a problem
    // here leaves the sums unwritten.
    if (std::string problem = recording_.Finish(stats, endedEarly); !problem.empty()) {
        return problem;
    }
    if (!sumsPath_.empty()) {
        return WriteSums(fs, recordPath_, sumsPath_);
    }
    return {};
}

}  // namespace qs
