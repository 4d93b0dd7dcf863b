// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/action_paths.h"

#include "engine/event_flags.h"
#include "engine/host.h"
#include "platform/path_parts.h"

namespace qs {

namespace {

// What the prompts return when a dialog ends without one of its buttons.
constexpr int kClosedWithoutButton = 1;

// Turns the selected messages of one run into pairs of source and target paths, and words the
// question about those that were refused. A message's path names the target side; the source side
// is rebuilt by putting the source root in place of the target root. RefusedKind and then the root
// checks sort the messages, and the refusals text that CollectActionPaths gathers becomes the
// details of MakeRefusalQuestion. Folder roots get a final "/" here, so that the prefix tests
// match whole folder names: "/t/" does not match "/table/a".
std::string RootFolder(const std::string& path, bool isFile) {
    if (isFile) {
        return FolderPart(path);
    }
    return !path.empty() && path.back() != '/' ? path + "/" : path;
}

// Why a message of this kind gives nothing to act on; null when it does.
const char* RefusedKind(uint32_t flags, bool fromSource) {
    if ((flags & EF_ERROR_GROUP) != 0) {
        return "The message reports an error, not a difference.";
    }
    // A target not found has nothing on the target side; an entry only the target holds
    // has nothing on the source side.
    if (fromSource && (flags & EF_SOURCE_NOT_FOUND_GROUP) != 0) {
        return "The source does not exist.";
    }
    if (!fromSource && (flags & EF_NOT_FOUND_GROUP) != 0) {
        return "The target does not exist.";
    }
    // An entry missing only on the other side passes: a target not found can still be copied from
    // the source.
    return nullptr;
}

const char* Gerund(ActionKind kind) {
    switch (kind) {
        case ActionKind::Copy:
            return "copying";
        case ActionKind::Move:
            return "moving";
        case ActionKind::Delete:
            break;
    }
    return "deleting";
}

// The source and target of one message, or why it has none inside the run's roots.
RootCheck PathsOf(FileSystem& fs, const MessageRecord& record, const ComparisonStats& run,
                  const ActionRoots& roots, std::string& sourceSide, std::string& targetSide) {
    std::string path = record.path;
    // With the target root "/t/", a message for the root itself is cut from "/t/" to "/t", which
    // no longer begins with the root. It is refused below, so a whole root is not acted on.
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    if (run.sourceIsFile != 0) {
        // Two files make a single pair, so the target file's own path is the only one accepted.
        if (path != run.targetPath) {
            return RootCheck::NotBelowRoot;
        }
        sourceSide = run.sourcePath;
        targetSide = run.targetPath;
    } else {
        if (!path.starts_with(roots.target)) {
            return RootCheck::NotBelowRoot;
        }
        targetSide = path;
        // With the roots "/s/" and "/t/", "/t/a/b" leaves "a/b" and gives "/s/a/b".
        sourceSide = roots.source + path.substr(roots.target.size());
    }
    // Both sides must pass, even for a delete that touches one of them; when both fail, the
    // source's result is the one reported.
    const RootCheck source = CheckInsideRoot(fs, roots.source, sourceSide);
    return source != RootCheck::Inside ? source : CheckInsideRoot(fs, roots.target, targetSide);
}

}  // namespace

ActionRoots RootsOfRun(const ComparisonStats& run) {
    // The source's kind decides for both sides.
    const bool files = run.sourceIsFile != 0;
    return ActionRoots{RootFolder(run.sourcePath, files), RootFolder(run.targetPath, files)};
}

// Works on the text alone: unlike PathsOf, it does not look for links on the way.
std::string SourcePathOf(const std::string& path, const ComparisonStats& run) {
    if (run.sourceIsFile != 0) {
        return path == run.targetPath ? run.sourcePath : std::string();
    }
    const ActionRoots roots = RootsOfRun(run);
    if (path.starts_with(roots.target)) {
        return roots.source + path.substr(roots.target.size());
    }
    // The target root itself, named without its "/".
    return path + "/" == roots.target ? roots.source : std::string();
}

ActionPaths CollectActionPaths(FileSystem& fs, const std::vector<const MessageRecord*>& selected,
                               const ComparisonStats& run, ActionKind kind, bool fromSource) {
    ActionPaths paths;
    const ActionRoots roots = RootsOfRun(run);
    for (const MessageRecord* record : selected) {
        std::string sourceSide;
        std::string targetSide;
        const char* reason = RefusedKind(record->eventFlags, fromSource);
        // The file system is looked at only for messages whose kind passed.
        if (reason == nullptr) {
            const RootCheck check = PathsOf(fs, *record, run, roots, sourceSide, targetSide);
            reason = check == RootCheck::Inside ? nullptr : RootCheckReason(check);
        }
        if (reason != nullptr) {
            paths.refusals +=
                "\r\n\r\n" + record->path + "\r\n" + record->message + "\r\n" + reason;
            continue;
        }
        const std::string& actedOn = fromSource ? sourceSide : targetSide;
        if (kind == ActionKind::Delete) {
            paths.from.push_back(actedOn);
            continue;
        }
        std::string destination = fromSource ? targetSide : sourceSide;
        if (run.sourceIsFile != 0) {
            // The file keeps its own name, in the other file's folder.
            destination = FolderPart(destination) + NamePart(actedOn);
        }
        paths.from.push_back(actedOn);
        // Added together with the entry in `from`, so that the same index names one pair in both
        // lists.
        paths.to.push_back(std::move(destination));
    }
    return paths;
}

// The refusals are not tested for being empty: the caller has to do that before asking.
RefusalQuestion MakeRefusalQuestion(ActionKind kind, const ActionPaths& paths) {
    RefusalQuestion question;
    const std::string gerund = Gerund(kind);
    // A delete needs two forms, "File deletion is not possible" and "Continue deleting?"; the
    // other kinds use one word for both.
    const std::string noun = kind == ActionKind::Delete ? "deletion" : gerund;
    switch (kind) {
        case ActionKind::Copy:
            question.caption = "Quillstead - Copy";
            break;
        case ActionKind::Move:
            question.caption = "Quillstead - Move";
            break;
        case ActionKind::Delete:
            question.caption = "Quillstead - Delete";
            break;
    }
    question.details =
        "File " + noun + " is not possible for the following events:" + paths.refusals;
    // With no path left there is nothing to continue, so no Yes or No is offered.
    if (paths.from.empty()) {
        question.text = "File " + noun + " is not possible for any selected events.";
        question.buttons = PromptOk | PromptDetails;
    } else {
        question.text = "File " + noun + " is not possible for some selected events.\r\nContinue " +
                        gerund + "?";
        question.buttons = PromptYes | PromptNo | PromptDetails;
    }
    return question;
}

bool AnswerGoesOn(int answer) {
    // Every other answer goes on, so a further button that should stop the action must be added
    // here.
    return answer != PromptNo && answer != kClosedWithoutButton;
}

}  // namespace qs
