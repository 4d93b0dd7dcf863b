// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/selected_actions.h"

#include "actions/action_paths.h"
#include "engine/host.h"

namespace qs {

namespace {

const char* CaptionOf(ActionKind kind) {
    switch (kind) {
        case ActionKind::Copy:
            return "Quillstead - Copy";
        case ActionKind::Move:
            return "Quillstead - Move";
        case ActionKind::Delete:
            return "Quillstead - Delete";
    }
    return "Quillstead";
}

// The text that refuses an action on a side that was read from an archive, or empty: a
// copy or move reads one side and writes the other, a delete acts on its side alone.
std::string ArchiveRefusal(const ComparisonStats& run, ActionKind kind, bool fromSource) {
    // Deleting on the target touches only the target, so a source read from an archive does not
    // stop it; a copy or move in either direction is stopped by an archive on either side.
    const bool touchesSource = kind != ActionKind::Delete || fromSource;
    const bool touchesTarget = kind != ActionKind::Delete || !fromSource;
    // The source is tested first, so when both sides are archives a copy or move names the Source.
    if (touchesSource && run.sourceIsArchive != 0) {
        return "The Source is an archive: files in it cannot be changed.";
    }
    if (touchesTarget && run.targetIsArchive != 0) {
        return "The Target is an archive: files in it cannot be changed.";
    }
    return {};
}

// Collects the paths and asks about the refusals; false when nothing is to be done.
bool Prepare(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
             const ComparisonStats& run, ActionKind kind, bool fromSource, const AskPrompt& ask,
             ActionPaths& paths, ActionOutcome& outcome) {
    // Tested before any path is collected: an archive refuses the whole action, not single
    // entries. The prompt only informs, so its answer is not used.
    if (const std::string refusal = ArchiveRefusal(run, kind, fromSource); !refusal.empty()) {
        ask(refusal, {}, PromptOk, CaptionOf(kind));
        outcome = ActionOutcome::Stopped;
        return false;
    }
    paths = CollectActionPaths(fs, selected, run, kind, fromSource);
    // Asked only when something was refused. Going on means acting on what is left in
    // `paths.from`; the refused entries are not tried again.
    if (!paths.refusals.empty()) {
        const RefusalQuestion question = MakeRefusalQuestion(kind, paths);
        if (!AnswerGoesOn(
                ask(question.text, question.details, question.buttons, question.caption))) {
            outcome = ActionOutcome::Stopped;
            return false;
        }
    }
    // Set even when true is returned, as the caller then takes its outcome from the batch. It
    // counts when `from` is empty, which can also happen after the user chose to go on.
    outcome = ActionOutcome::NothingToDo;
    return !paths.from.empty();
}

}  // namespace

ActionOutcome DeleteSelected(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
                             const ComparisonStats& run, bool fromSource, const AskPrompt& ask,
                             FileOperationUi& ui) {
    // Filled by Prepare; on false, `outcome` already holds what to return and no batch is started.
    ActionPaths paths;
    ActionOutcome outcome = ActionOutcome::NothingToDo;
    if (!Prepare(fs, selected, run, ActionKind::Delete, fromSource, ask, paths, outcome)) {
        return outcome;
    }
    // A delete has no destination, so only `paths.from` is handed on. False from the batch becomes
    // Incomplete, whatever the cause; the details are not in the return value.
    return ShellDelete(fs, RootsOfRun(run), paths.from, ui) ? ActionOutcome::Done
                                                            : ActionOutcome::Incomplete;
}

ActionOutcome CopyOrMoveSelected(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
                                 const ComparisonStats& run, FileOperation operation,
                                 bool fromSource, const AskPrompt& ask, FileOperationUi& ui) {
    ActionPaths paths;
    ActionOutcome outcome = ActionOutcome::NothingToDo;
    // The kind picks the texts and the path collection, while `operation` itself goes to the
    // batch; both must name the same action.
    const ActionKind kind = operation == FileOperation::Copy ? ActionKind::Copy : ActionKind::Move;
    if (!Prepare(fs, selected, run, kind, fromSource, ask, paths, outcome)) {
        return outcome;
    }
    return ShellCopyOrMove(fs, RootsOfRun(run), operation, paths.from, paths.to, ui)
               ? ActionOutcome::Done
               : ActionOutcome::Incomplete;
}

}  // namespace qs
