// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/selected_actions.h"

#include "actions/action_paths.h"

namespace qs {

namespace {

// Collects the paths and asks about the refusals; false when nothing is to be done.
bool Prepare(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
             const ComparisonStats& run, ActionKind kind, bool fromSource, const AskPrompt& ask,
             ActionPaths& paths, ActionOutcome& outcome) {
    paths = CollectActionPaths(fs, selected, run, kind, fromSource);
    if (!paths.refusals.empty()) {
        const RefusalQuestion question = MakeRefusalQuestion(kind, paths);
        if (!AnswerGoesOn(
                ask(question.text, question.details, question.buttons, question.caption))) {
            outcome = ActionOutcome::Stopped;
            return false;
        }
    }
    outcome = ActionOutcome::NothingToDo;
    return !paths.from.empty();
}

}  // namespace

ActionOutcome DeleteSelected(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
                             const ComparisonStats& run, bool fromSource, const AskPrompt& ask,
                             FileOperationUi& ui) {
    ActionPaths paths;
    ActionOutcome outcome = ActionOutcome::NothingToDo;
    if (!Prepare(fs, selected, run, ActionKind::Delete, fromSource, ask, paths, outcome)) {
        return outcome;
    }
    return ShellDelete(fs, RootsOfRun(run), paths.from, ui) ? ActionOutcome::Done
                                                            : ActionOutcome::Incomplete;
}

ActionOutcome CopyOrMoveSelected(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
                                 const ComparisonStats& run, FileOperation operation,
                                 bool fromSource, const AskPrompt& ask, FileOperationUi& ui) {
    ActionPaths paths;
    ActionOutcome outcome = ActionOutcome::NothingToDo;
    const ActionKind kind = operation == FileOperation::Copy ? ActionKind::Copy : ActionKind::Move;
    if (!Prepare(fs, selected, run, kind, fromSource, ask, paths, outcome)) {
        return outcome;
    }
    return ShellCopyOrMove(fs, RootsOfRun(run), operation, paths.from, paths.to, ui)
               ? ActionOutcome::Done
               : ActionOutcome::Incomplete;
}

}  // namespace qs
