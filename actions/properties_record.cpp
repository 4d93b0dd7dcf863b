// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "actions/properties_record.h"

#include <utility>

#include "actions/action_paths.h"
#include "engine/event_flags.h"
#include "platform/archive_file_system.h"
#include "platform/clock.h"
#include "platform/date_time_text.h"
#include "platform/path_parts.h"

namespace qs {
namespace {

constexpr const char* kSkippedText = "This file was skipped.";
constexpr const char* kUnknownTime = "Unknown";

std::string TimeText(FileTime time) {
    // A creation time of 0 is one the file system does not record, not 1 January 1601.
    if (time == 0) {
        return kUnknownTime;
    }
    return FormatDateTimeText(FileTimeToLocalCalendar(time));
}

// The platform's error texts end their sentences with "\r\n"; the dialog draws "\n".
std::string WithPlainLineEnds(const std::string& text) {
    // Drops every "\r", whether or not a "\n" follows, and keeps each "\n": "a\r\nb\r\n" becomes
    // "a\nb\n". The result is never longer than the input, so one reservation is enough.
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text) {
        if (c != '\r') {
            plain.push_back(c);
        }
    }
    return plain;
}

// Fills everything of a side but its path, which the callers set themselves, before or after this
// call.
void ShowEntry(SideProperties& side, const EntryData& data) {
    side.present = true;
    side.attributes = data.attributes;
    side.created = TimeText(data.creationTime);
    side.accessed = TimeText(data.accessTime);
    side.modified = TimeText(data.writeTime);
    // IsFolder reads `attributes`, so the size must come after the attributes are set; earlier it
    // would judge by the side's old data.
    side.size = side.IsFolder() ? std::string() : FormatSizeText(data.size) + " bytes";
}

// Clears each text as well as the flag, since a side can be looked up again and would otherwise
// keep showing data of an entry that is gone. The path stays, to name what is missing. With the
// attributes at 0, IsFolder answers false.
void ShowMissing(SideProperties& side) {
    side.present = false;
    side.attributes = 0;
    side.created.clear();
    side.accessed.clear();
    side.modified.clear();
    side.size.clear();
}

void LookUpSide(FileSystem& fs, SideProperties& side) {
    std::string path = side.path;
    // On POSIX systems a trailing "/" makes a lookup resolve a final link, so it is dropped for
    // the lookup. Only this copy changes; the side keeps its path as it was, and "/" alone stays
    // whole.
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    FindData found;
    // An empty path, as for a source outside the run's root, counts as missing without a lookup.
    // Every lookup error is shown as missing too, not only "not found".
    if (path.empty() || fs.Lookup(path, found) != ERROR_SUCCESS) {
        ShowMissing(side);
        return;
    }
    ShowEntry(side, found.data);
}

// Removes one "/" at most and leaves "/" itself alone, so a path that is not empty never becomes
// empty.
std::string WithoutTrailingSeparator(std::string path) {
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// One folder among the message and the two sides is enough. A missing side has no attributes and
// cannot tell by itself, yet its path needs the same treatment as the other side's.
bool NamesFolder(const FileProperties& recorded) {
    return recorded.folder || recorded.source.IsFolder() || recorded.target.IsFolder();
}

}  // namespace

bool SideProperties::IsFolder() const {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

PropertiesKind FillProperties(const MessageRecord& record, const ComparisonStats& run,
                              FileSystem& fs, FileProperties& recorded, FileProperties& current) {
    // Errors are handled first and return early: they carry no entry data to show, and `current`
    // is left untouched. Resetting `recorded` drops whatever an earlier message put there.
    if ((record.eventFlags & EF_ERROR_GROUP) != 0) {
        recorded = FileProperties{};
        std::string message = WithPlainLineEnds(record.message);
        // Trailing line ends go, so that exactly one blank line stands before the skip note. The
        // "\r" are gone by now, so looking for "\n" is enough.
        while (!message.empty() && message.back() == '\n') {
            message.pop_back();
        }
        recorded.errorText = record.path + "\n\n" + message;
        if ((record.eventFlags & EF_SKIPPED) != 0) {
            recorded.errorText += "\n\n";
            recorded.errorText += kSkippedText;
        }
        return PropertiesKind::ErrorMessage;
    }
    recorded = FileProperties{};
    recorded.message = WithPlainLineEnds(record.message);
    recorded.folder = record.IsFolder();
    recorded.damage = record.Damage();
    recorded.verdict = record.verdict;
    // An entry that only the target holds has no recorded source.
    if ((record.eventFlags & EF_SOURCE_NOT_FOUND_GROUP) != 0) {
        ShowMissing(recorded.source);
    } else {
        ShowEntry(recorded.source, record.source);
    }
    if ((record.eventFlags & EF_NOT_FOUND_GROUP) != 0) {
        ShowMissing(recorded.target);
    } else {
        ShowEntry(recorded.target, record.target);
    }
    // The message names the target; the source lies at the same place under the source
    // root of the run that made it. A path outside that root gives no source path.
    recorded.source.path = SourcePathOf(record.path, run);
    // Kept as the message has it, a folder's trailing "/" included; the lookup, copy and delete
    // paths each drop it on a copy of their own.
    recorded.target.path = record.path;

    // Only the message, the folder mark and the two paths carry over. Damage and verdict keep
    // their defaults, as they belong to the recorded comparison.
    current = FileProperties{};
    current.message = recorded.message;
    current.folder = recorded.folder;
    current.source.path = recorded.source.path;
    current.target.path = recorded.target.path;
    // A side the run read from an archive is looked at in the archive again: its member
    // shows the data the archive records.
    if (run.sourceIsArchive != 0 || run.targetIsArchive != 0) {
        // Lives only to the end of this block, so the lookups must happen inside it. Both sides go
        // through it, even when only one of them is an archive.
        ArchiveFileSystem archives(fs);
        for (const auto& [isArchive, root] : {std::pair{run.sourceIsArchive, &run.sourcePath},
                                              std::pair{run.targetIsArchive, &run.targetPath}}) {
            std::string full;
            ErrorCode code = ERROR_SUCCESS;
            // An archive that no longer opens shows its members as missing.
            if (isArchive != 0 && fs.FullPath(*root, full) == ERROR_SUCCESS) {
                static_cast<void>(archives.Open(*root, full, code));
            }
        }
        ReadCurrentProperties(archives, current);
    } else {
        ReadCurrentProperties(fs, current);
    }
    return PropertiesKind::Entry;
}

// Takes only the two paths from `current` and overwrites the rest of both sides; message and
// folder mark stay. It can be called again on the same record to refresh it.
void ReadCurrentProperties(FileSystem& fs, FileProperties& current) {
    LookUpSide(fs, current.source);
    LookUpSide(fs, current.target);
}

std::string PermissionText(uint32_t attributes) {
    // Twelve bits of the attribute word, above PERMISSION_SHIFT, hold the mode: nine permission
    // bits and the three special ones over them.
    const uint32_t mode = (attributes >> PERMISSION_SHIFT) & 07777;
    std::string text = "---------";
    constexpr char kLetters[] = "rwx";
    // Walks from the owner's read bit, 0400, down to the others' execute bit, 0001; the letter
    // repeats every three places. Mode 0754 gives "rwxr-xr--".
    for (int bit = 0; bit < 9; ++bit) {
        if ((mode & (0400u >> bit)) != 0) {
            text[static_cast<std::size_t>(bit)] = kLetters[bit % 3];
        }
    }
    // The set-user-id, set-group-id and sticky bits take the place of an execute letter.
    const struct {
        uint32_t bit;
        std::size_t at;
        char withExecute;
        char withoutExecute;
    } specials[] = {{04000, 2, 's', 'S'}, {02000, 5, 's', 'S'}, {01000, 8, 't', 'T'}};
    // Must run after the loop above, because it reads whether the execute letter was set: lower
    // case if so, upper case if not. Mode 04754 gives "rwsr-xr--", and 01666 gives "rw-rw-rwT".
    for (const auto& special : specials) {
        if ((mode & special.bit) != 0) {
            text[special.at] =
                text[special.at] == 'x' ? special.withExecute : special.withoutExecute;
        }
    }
    return text;
}

std::string VerdictText(BaselineVerdict verdict) {
    switch (verdict) {
        case BaselineVerdict::None:
            return {};
        case BaselineVerdict::SourceChanged:
            return "Baseline: the source changed since it was recorded";
        case BaselineVerdict::TargetChanged:
            return "Baseline: the target changed since it was recorded (damaged or altered)";
        case BaselineVerdict::BothChanged:
            return "Baseline: both sides changed since it was recorded";
        case BaselineVerdict::NotInBaseline:
            return "Baseline: the entry is not in the baseline";
    }
    return {};
}

// The offset is a position for Differs, but for the other two kinds it is the length of the
// shorter file.
std::string DamageText(const ContentsDamage& damage) {
    switch (damage.kind) {
        case DamageKind::None:
            return {};
        case DamageKind::Differs:
            return "First difference at byte offset " + FormatSizeText(damage.offset);
        case DamageKind::TargetEndsEarly:
            return "Target ends after " + FormatSizeText(damage.offset) +
                   " bytes; the source goes on";
        case DamageKind::TargetRunsOn:
            return "Target runs on after the source's " + FormatSizeText(damage.offset) + " bytes";
    }
    return {};
}

std::optional<CopyOrMovePaths> PropertiesCopyOrMove(const FileProperties& recorded,
                                                    const ComparisonStats& run, bool fromSource) {
    CopyOrMovePaths paths;
    // In a comparison of two files the names may differ, so the paths come from the run and the
    // file keeps its own name. From the source side, "/a/x.txt" against "/b/y.txt" goes to
    // "/b/x.txt", not onto "/b/y.txt".
    if (run.sourceIsFile != 0) {
        const std::string& acting = fromSource ? run.sourcePath : run.targetPath;
        const std::string& other = fromSource ? run.targetPath : run.sourcePath;
        paths.from = acting;
        paths.to = FolderPart(other) + NamePart(acting);
    } else {
        const SideProperties& acting = fromSource ? recorded.source : recorded.target;
        const SideProperties& other = fromSource ? recorded.target : recorded.source;
        paths.from = acting.path;
        paths.to = other.path;
        // Both paths are trimmed together, even if only one side is known as a folder. A "/" left
        // on `from` would make its name part empty, and the test below would turn the pair away.
        if (NamesFolder(recorded)) {
            paths.from = WithoutTrailingSeparator(paths.from);
            paths.to = WithoutTrailingSeparator(paths.to);
        }
    }
    if (paths.from.empty() || paths.to.empty() || NamePart(paths.from).empty()) {
        return std::nullopt;
    }
    return paths;
}

// Empty when that side has no path, which the caller has to expect for a source outside the run's
// root.
std::string PropertiesDeletePath(const FileProperties& recorded, bool source) {
    const std::string& path = source ? recorded.source.path : recorded.target.path;
    return NamesFolder(recorded) ? WithoutTrailingSeparator(path) : path;
}

}  // namespace qs
