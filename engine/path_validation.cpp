// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/path_validation.h"

#include "engine/add_message.h"
#include "engine/event_flags.h"
#include "engine/message_texts.h"
#include "engine/system_error.h"

namespace qs {
namespace {

// Reads the path and filter texts, trims them, checks them and turns each refusal into a prompt, a
// stored message, a count and a selected box. ValidatePath goes through length, trimming,
// emptiness and file attributes in that order, and the attributes decide between folder and file.
// ValidatePathQuiet takes the same steps with no context to report to. ValidateFilter judges the
// text alone and does not touch the file system. The cleaned text ends up in the caller's buffer,
// while box texts, statistics and status texts are changed through the shared context.
constexpr const char* kNullEntry = "<Null Entry>";
constexpr const char* kFilterNotValid = "The File Filter is not valid.";

Box SideBox(PathSide side) {
    return side == PathSide::Source ? Box::Source : Box::Target;
}

bool IsTrailingWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Removes trailing white space, then leading spaces; true when the text changed.
bool TrimText(std::string& text) {
    // Characters are only ever removed, so comparing sizes is enough to detect a change. "  /data
    // \t" has 9 characters, is cut to 7 at the end and then to "/data" with 5, giving true. Only
    // spaces are removed at the front, so a leading tab stays.
    const std::size_t before = text.size();
    std::size_t end = text.size();
    while (end > 0 && IsTrailingWhiteSpace(text[end - 1])) {
        --end;
    }
    text.resize(end);
    const std::size_t start = text.find_first_not_of(' ');
    // A text of nothing but white space is already empty here; find_first_not_of then gives npos,
    // and erasing 0 characters is harmless.
    text.erase(0, start == std::string::npos ? text.size() : start);
    return text.size() != before;
}

PathKind KindOf(uint32_t attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

// During a run the status window exists and owns the run's error prompts.
PromptOwner ErrorOwner(ComparisonContext& ctx) {
    return ctx.flags.IsRunActive() ? PromptOwner::StatusWindow : PromptOwner::MainWindow;
}

void SelectForRetyping(ComparisonContext& ctx, Box box) {
    ctx.host.SelectBoxText(box);
    ctx.status.SetFocusAfterRun(box);
}

// Quiet mode drops only the prompt; the callers still record, count and select as usual.
void ShowCompareError(ComparisonContext& ctx, const std::string& text, const std::string* details,
                      int buttons) {
    if (ctx.switches.QuietMode == 0) {
        ctx.host.ShowPrompt(text, details, PromptOwner::MainWindow, buttons, kCompareErrorCaption);
    }
}

// The message is stored under the whole over-long text, not a shortened one.
void RefuseTooLongPath(ComparisonContext& ctx, const std::string& text, std::size_t maximumLength,
                       PathSide side) {
    const std::string message = PathTooLongText(side == PathSide::Source, maximumLength);
    ShowCompareError(ctx, message, nullptr, PromptOk);
    AddMessage(ctx, text, message, true, EF_SYSTEM_ERROR);
    ++ctx.stats.systemErrors;
    SelectForRetyping(ctx, SideBox(side));
}

// ReportBadPath prompts and selects the box but neither records nor counts, so both are done here.
// With no path text to store, the message goes under kNullEntry.
void RefuseEmptyPath(ComparisonContext& ctx, PathSide side) {
    const bool sourceSide = side == PathSide::Source;
    ReportBadPath(ctx, side,
                  sourceSide ? "You have not specified a source path."
                             : "You have not specified a target path.");
    AddMessage(ctx, kNullEntry, sourceSide ? kNoSourcePath : kNoTargetPath, true, EF_SYSTEM_ERROR);
    ++ctx.stats.systemErrors;
}

// The path check with Retry offered for as long as the user wants; false when the path
// cannot be reached (already recorded when reporting).
bool LookUpAttributes(ComparisonContext& ctx, const std::string& text, bool report,
                      uint32_t& attributes) {
    for (;;) {
        // Asked before every attempt, so that a run can also end between retries. This way out
        // stores no message here.
        if (report && !ctx.flags.RunCheck()) {
            return false;
        }
        const ErrorCode code = ctx.fs.GetAttributes(text, attributes);
        if (code == ERROR_SUCCESS) {
            return true;
        }
        if (!report) {
            return false;
        }
        const int answer = PromptSystemError(ctx, code, &text, false, ErrorOwner(ctx));
        // Only Retry goes round again; every other answer records the error and gives up on the
        // path.
        if (answer != PromptRetry) {
            RecordSystemError(ctx, code, text, true, false);
            return false;
        }
    }
}

// The conditional yields the field itself, so the assignment writes to the chosen side's
// statistic.
void SetSideIsFile(ComparisonContext& ctx, PathSide side, bool isFile) {
    (side == PathSide::Source ? ctx.stats.sourceIsFile : ctx.stats.targetIsFile) = isFile ? 1 : 0;
}

// The filter must not be empty, since front() on an empty string is undefined; ValidateFilter
// refuses empty text first. "*.txt" passes because '*' is not in the set and the dot is not in
// front, while ".txt" and "a/b" fail.
bool IsValidFilterText(const std::string& filter) {
    return filter.front() != '.' && filter.find_first_of("\\/<>|:\"") == std::string::npos;
}

// Refuses the filter: selects the box, records the message, counts it.
bool RefuseFilter(ComparisonContext& ctx, const std::string& path, const std::string& message) {
    SelectForRetyping(ctx, Box::Filter);
    AddMessage(ctx, path, message, false, EF_SYSTEM_ERROR);
    ++ctx.stats.systemErrors;
    // The result is false in every case, so that a caller can refuse and return in one statement.
    return false;
}

}  // namespace

PathKind ValidatePath(ComparisonContext& ctx, std::string& buffer, std::size_t maximumLength,
                      PathCheck check) {
    const Box box = SideBox(check.side);
    const bool fromBox = check.fromBox;
    // A text that did not come from the box is checked without prompts or messages, whatever the
    // caller asked for.
    const bool report = check.report && fromBox;
    // The whole box text is read: a text cut to the buffer's size could name another
    // folder, so an over-long text is refused instead.
    if (fromBox) {
        buffer = ctx.host.ReadBoxText(box);
    }
    // The length is measured before trimming, so blanks count: with a maximum of 10, eight
    // characters followed by three spaces are refused.
    if (buffer.size() > maximumLength) {
        if (report) {
            RefuseTooLongPath(ctx, buffer, maximumLength, check.side);
        }
        return PathKind::Invalid;
    }
    const bool changed = TrimText(buffer);
    if (buffer.empty()) {
        if (report) {
            RefuseEmptyPath(ctx, check.side);
        }
        return PathKind::Invalid;
    }
    // The box is rewritten only when trimming changed something, and before the lookup, so it
    // shows the cleaned text even if the path cannot be reached.
    if (fromBox && changed) {
        ctx.host.WriteBoxText(box, buffer);
    }
    if (report && buffer.starts_with("//")) {
        ctx.status.SetStatusBarText(StatusPart::State, "Looking for network path...");
    }
    uint32_t attributes = 0;
    if (!LookUpAttributes(ctx, buffer, report, attributes)) {
        return PathKind::Invalid;
    }
    const PathKind kind = KindOf(attributes);
    if (fromBox) {
        // For the folder "/data" the box shows "/data/" while the buffer keeps "/data". A text
        // that already ends in "/" is not given a second one.
        if (kind == PathKind::Folder && !buffer.ends_with('/')) {
            ctx.host.WriteBoxText(box, buffer + "/");
        }
        SetSideIsFile(ctx, check.side, kind == PathKind::File);
    }
    if (report) {
        ctx.status.SetStatusBarText(StatusPart::State, "Comparing...");
    }
    return kind;
}

// Makes a single attempt at the lookup, and any error code gives Invalid. The buffer is trimmed in
// place even when the path then proves invalid.
PathKind ValidatePathQuiet(FileSystem& fs, std::string& buffer, std::size_t maximumLength) {
    if (buffer.size() > maximumLength) {
        return PathKind::Invalid;
    }
    TrimText(buffer);
    if (buffer.empty()) {
        return PathKind::Invalid;
    }
    uint32_t attributes = 0;
    if (fs.GetAttributes(buffer, attributes) != ERROR_SUCCESS) {
        return PathKind::Invalid;
    }
    return KindOf(attributes);
}

bool ValidateFilter(ComparisonContext& ctx, std::string& buffer, std::size_t maximumLength) {
    buffer = ctx.host.ReadBoxText(Box::Filter);
    if (buffer.empty()) {
        ShowCompareError(ctx, kFilterNotValid, nullptr, PromptOk);
        return RefuseFilter(ctx, kNullEntry, kNoFilter);
    }
    // Trimmed in place: no working copy is needed, so this step cannot fail.
    const bool changed = TrimText(buffer);
    // A second test is needed because a filter of blanks is not empty until it has been trimmed,
    // and the character check relies on a first character.
    if (buffer.empty()) {
        ShowCompareError(ctx, kFilterNotValid, nullptr, PromptOk);
        return RefuseFilter(ctx, kNullEntry, kNoFilter);
    }
    if (changed) {
        ctx.host.WriteBoxText(Box::Filter, buffer);
    }
    // Unlike a path, the filter is measured after trimming, so surrounding blanks do not count
    // towards the maximum.
    if (buffer.size() > maximumLength) {
        const std::string message = FilterTooLongText(maximumLength);
        ShowCompareError(ctx, message, &buffer, PromptOk | PromptDetails);
        return RefuseFilter(ctx, buffer, message);
    }
    if (IsValidFilterText(buffer)) {
        return true;
    }
    // The prompt gets the full rules as its details, while the stored message is the short fixed
    // text under the filter itself.
    const std::string rules = FilterRuleText(buffer);
    ShowCompareError(ctx, kFilterNotValid, &rules, PromptOk | PromptDetails);
    return RefuseFilter(ctx, buffer, kFilterNotValidMessage);
}

// Leaves recording and counting to the caller. The box is selected in quiet mode too.
void ReportBadPath(ComparisonContext& ctx, PathSide side, const std::string& details) {
    ShowCompareError(ctx,
                     side == PathSide::Source ? "The Source Path is not valid."
                                              : "The Target Path is not valid.",
                     &details, PromptOk | PromptDetails);
    SelectForRetyping(ctx, SideBox(side));
}

// The refused filter is appended unchanged as the last part of the text.
std::string FilterRuleText(const std::string& filter) {
    return "The File Filter may not begin with a '.' character, and it must not contain any of "
           "the following characters:\r\n\r\n \\ / < > | : \"\r\n\r\nYou have attempted to use "
           "the following File Filter:\r\n\r\n " +
           filter;
}

}  // namespace qs
