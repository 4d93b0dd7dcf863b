// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/operation_texts.h"

#include <algorithm>

#include "platform/date_time_text.h"
#include "platform/visible_name.h"

namespace qs {

namespace {

// The bytes an entry counts for on the progress bar, so that a folder of many small files
// moves the bar as a large file does.
constexpr double kEntryCost = 64.0 * 1024;

// Exactly 1 picks `one`, and zero takes `many`, as in "0 files". The callers pass whole phrases
// with their verb, such as "file or folder was" and "files and folders were", so that number and
// verb agree.
std::string Count(uint64_t count, const char* one, const char* many) {
    return FormatSizeText(count) + " " + (count == 1 ? one : many);
}

std::string Shown(const std::string& path) {
    return VisibleName(path, VisibleFor::Screen);
}

// ", 2 of them newer than the copied files, 1 read-only"
std::string AmongThem(uint64_t newer, uint64_t readOnly, const std::string& verb) {
    // Empty when both counts are 0, so the callers append it without a test. A file that is both
    // newer and read-only counts in both numbers; they must not be added up.
    std::string text;
    if (newer != 0) {
        text += ", " + FormatSizeText(newer) + " of them newer than the " + verb + " files";
    }
    if (readOnly != 0) {
        text += ", " + FormatSizeText(readOnly) + " read-only";
    }
    return text;
}

// " (read-only, newer than the copied item)" or " (a folder, merged: 3 files replaced, ...)"
std::string Notes(const ReplaceItem& item, const std::string& verb) {
    // The notes are gathered first and joined afterwards, because which of them comes first
    // depends on the item. A folder always has its merge note; the read-only and newer notes after
    // it speak of the folder itself, not of the files in it.
    std::vector<std::string> notes;
    if (item.kind == EntryKind::Folder) {
        notes.push_back("a folder, merged: " + Count(item.files, "file", "files") + " replaced" +
                        AmongThem(item.newerFiles, item.readOnlyFiles, verb));
    }
    if (item.readOnly) {
        notes.emplace_back("read-only");
    }
    if (item.newer) {
        notes.push_back("newer than the " + verb + " item");
    }
    std::string text;
    for (const std::string& note : notes) {
        // An empty `text` marks the first note, which opens the bracket; later notes follow a
        // comma. With no note at all the text stays empty and the closing bracket below is left
        // off too.
        text += (text.empty() ? " (" : ", ") + note;
    }
    return text.empty() ? text : text + ")";
}

// Delete leaves the switch for the return below it, so every path returns a word and the switch
// still names each kind. Participle is built the same way.
std::string Gerund(ActionKind kind) {
    switch (kind) {
        case ActionKind::Copy:
            return "Copying";
        case ActionKind::Move:
            return "Moving";
        case ActionKind::Delete:
            break;
    }
    return "Deleting";
}

std::string Participle(ActionKind kind) {
    switch (kind) {
        case ActionKind::Copy:
            return "copied";
        case ActionKind::Move:
            return "moved";
        case ActionKind::Delete:
            break;
    }
    return "deleted";
}

}  // namespace

// The details get a line for each destination in either case. The question itself has two forms:
// one destination is named with its own notes, while a batch is summed up in totals and leaves the
// paths to the details.
ReplaceQuestion MakeReplaceQuestion(FileOperation operation,
                                    const std::vector<ReplaceItem>& destinations) {
    const std::string verb = operation == FileOperation::Copy ? "copied" : "moved";
    ReplaceQuestion question;
    for (const ReplaceItem& item : destinations) {
        // The line break goes in front of each line but the first, so the details do not end with
        // an empty line.
        question.details +=
            (question.details.empty() ? "" : "\r\n") + Shown(item.path) + Notes(item, verb);
    }
    if (destinations.size() == 1) {
        const ReplaceItem& item = destinations.front();
        // A folder is asked about as a merge: `files` counts only what the merge replaces, so 0
        // gets its own wording instead of "0 files in it will be replaced".
        if (item.kind == EntryKind::Folder) {
            question.text =
                "The destination folder already exists:\r\n" + Shown(item.path) +
                "\r\nThe two folders are merged: " +
                (item.files == 0 ? std::string("no file in it is replaced")
                                 : Count(item.files, "file", "files") + " in it will be replaced" +
                                       AmongThem(item.newerFiles, item.readOnlyFiles, verb)) +
                ".\r\n" + (item.readOnly ? "The folder is read-only.\r\n" : "") + "Merge the " +
                verb + " folder into it?";
            return question;
        }
        question.text = "The destination already exists:\r\n" + Shown(item.path) + "\r\n" +
                        (item.readOnly ? "It is read-only.\r\n" : "") +
                        (item.newer ? "It is newer than the " + verb + " item.\r\n" : "") +
                        "Replace it with the " + verb + " item?";
        return question;
    }
    uint64_t folders = 0;
    uint64_t files = 0;
    uint64_t newer = 0;
    uint64_t readOnly = 0;
    // A folder adds the files replaced inside it, not itself; anything else counts as one file. A
    // folder with 3 replaced files, 1 of them newer, and one newer plain file give folders 1,
    // files 4 and newer 2. A folder's own read-only and newer marks stay out of these totals and
    // appear in the details only.
    for (const ReplaceItem& item : destinations) {
        if (item.kind == EntryKind::Folder) {
            ++folders;
            files += item.files;
            newer += item.newerFiles;
            readOnly += item.readOnlyFiles;
        } else {
            ++files;
            newer += item.newer ? 1 : 0;
            readOnly += item.readOnly ? 1 : 0;
        }
    }
    question.text =
        Count(destinations.size(), "destination", "destinations") + " already exist.\r\n";
    // Left out when no folder is among them. One folder reads "1 of them is a folder, which is
    // merged with the copied one.", two read "2 of them are folders, which are merged with the
    // copied ones."
    if (folders != 0) {
        question.text +=
            Count(folders, "of them is a folder, which is", "of them are folders, which are") +
            " merged with the " + verb + " one" + (folders == 1 ? "" : "s") + ".\r\n";
    }
    question.text += "In all " + Count(files, "file", "files") + " will be replaced" +
                     AmongThem(newer, readOnly, verb) + ".\r\nReplace them with the " + verb +
                     " items?";
    return question;
}

int ProgressPerMille(const OperationProgress& progress) {
    double share = 0;
    // Each entry weighs 64 KiB on top of its bytes. With 1 MiB in 16 entries the work is 2 MiB;
    // 512 KiB and 8 entries done make 1 MiB, half of it, so 500. Where no bytes were counted, the
    // entries alone move the bar.
    const double work = static_cast<double>(progress.bytesTotal) +
                        static_cast<double>(progress.entriesTotal) * kEntryCost;
    // Nothing counted would divide by zero; the share then stays 0 unless the items below raise
    // it.
    if (work > 0) {
        share = (static_cast<double>(progress.bytesDone) +
                 static_cast<double>(progress.entriesDone) * kEntryCost) /
                work;
    }
    if (progress.itemsTotal != 0) {
        // The larger share wins: 1 of 4 items handled gives at least 250, even when no byte was
        // copied.
        share = std::max(share, static_cast<double>(progress.itemsDone) /
                                    static_cast<double>(progress.itemsTotal));
    }
    // The clamp keeps the result in range when more was done than was counted beforehand. The cast
    // cuts off the fraction, so 0.9996 gives 999, not 1000.
    return static_cast<int>(std::clamp(share, 0.0, 1.0) * 1000);
}

std::string CancelledText(ActionKind kind, const OperationProgress& progress) {
    const std::string participle = Participle(kind);
    std::string text = Gerund(kind) + " was cancelled: ";
    if (progress.entriesDone == 0) {
        text += "nothing was " + participle;
    } else {
        text += Count(progress.entriesDone, "file or folder was", "files and folders were") + " " +
                participle;
        // Bytes are given for a copy or a move only; a delete reports just its entries.
        if (kind != ActionKind::Delete) {
            text += " (" + Count(progress.bytesDone, "byte", "bytes") + ")";
        }
    }
    // The counts are unsigned: without the min, more items done than the total would wrap round to
    // a huge number left. Failed and left-out items count as handled, so they are not among those
    // left.
    const std::size_t left =
        progress.itemsTotal - std::min(progress.itemsDone, progress.itemsTotal);
    if (left == 0) {
        return text + "; no item was left undone.";
    }
    text += "; " + FormatSizeText(left) + " of " + FormatSizeText(progress.itemsTotal) +
            (progress.itemsTotal == 1 ? " item was" : " items were") + " left undone";
    // Reached only while items are left; with none left the text has ended above and names no item
    // in part.
    if (!progress.stoppedInPart.empty()) {
        text += ", " + Shown(progress.stoppedInPart) + " in part";
    }
    return text + ".";
}

}  // namespace qs
