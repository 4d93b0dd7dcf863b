// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_index.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/archive_reader.h"
#include "platform/clock.h"
#include "platform/entry_stat.h"

namespace qs {
namespace {

// The member's path below the archive: no leading "/" or "./", no final "/", no empty
// or "." parts. False for a path that climbs out with "..", which no folder holds.
bool CleanPath(const char* raw, std::string& path) {
    path.clear();
    std::string_view rest = raw != nullptr ? raw : "";
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            return false;
        }
        if (!path.empty()) {
            path.push_back('/');
        }
        path.append(part);
    }
    return true;
}

std::string_view NameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

EntryKind KindOf(mode_t type) {
    switch (type) {
        case AE_IFREG:
            return EntryKind::File;
        case AE_IFDIR:
            return EntryKind::Folder;
        case AE_IFLNK:
            return EntryKind::Link;
        default:
            return EntryKind::Other;
    }
}

mode_t TypeBits(EntryKind kind) {
    switch (kind) {
        case EntryKind::File:
            return S_IFREG;
        case EntryKind::Folder:
            return S_IFDIR;
        case EntryKind::Link:
            return S_IFLNK;
        case EntryKind::Other:
            return S_IFIFO;
    }
    return S_IFREG;
}

// The member's own data from its header, all but its path.
ArchiveMember MemberOf(archive_entry* entry, uint32_t header) {
    ArchiveMember member;
    member.header = header;
    member.kind = KindOf(archive_entry_filetype(entry));
    member.mode = static_cast<uint32_t>(archive_entry_perm(entry)) & 07777;
    member.size = member.kind == EntryKind::File && archive_entry_size_is_set(entry) != 0
                      ? static_cast<uint64_t>(archive_entry_size(entry))
                      : 0;
    if (archive_entry_mtime_is_set(entry) != 0) {
        member.modified = FileTimeFromUnixNanoseconds(
            archive_entry_mtime(entry), static_cast<uint32_t>(archive_entry_mtime_nsec(entry)));
    }
    if (archive_entry_atime_is_set(entry) != 0) {
        member.accessed = FileTimeFromUnixNanoseconds(
            archive_entry_atime(entry), static_cast<uint32_t>(archive_entry_atime_nsec(entry)));
    }
    if (archive_entry_birthtime_is_set(entry) != 0) {
        member.created =
            FileTimeFromUnixNanoseconds(archive_entry_birthtime(entry),
                                        static_cast<uint32_t>(archive_entry_birthtime_nsec(entry)));
    }
    if (member.kind == EntryKind::Link) {
        const char* text = archive_entry_symlink(entry);
        member.linkText = text != nullptr ? text : "";
        member.size = member.linkText.size();
    }
    if (archive_entry_is_encrypted(entry) != 0) {
        member.damage = ERROR_FILE_CORRUPT;
    }
    return member;
}

}  // namespace

EntryData ArchiveMember::Data() const {
    EntryData data;
    data.attributes = AttributeWord(TypeBits(kind) | mode, NameOf(path));
    // No header names the folder: its mode is the usual one, not the one it had.
    if (header == kImplicit) {
        data.attributes |= FILE_ATTRIBUTE_MODE_UNKNOWN;
    }
    data.creationTime = created;
    data.accessTime = accessed;
    data.writeTime = modified;
    data.size = kind == EntryKind::Folder ? 0 : size;
    return data;
}

std::string_view ArchiveIndex::Keep(std::string_view path) {
    // Blocks of 64 KiB hold a few thousand paths; a longer path has a block of its own.
    constexpr std::size_t kBlockSize = 64 * 1024;
    if (path.empty()) {
        return {};
    }
    if (pathBlocks_.empty() || blockSize_ - blockUsed_ < path.size()) {
        blockSize_ = std::max(kBlockSize, path.size());
        pathBlocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    char* kept = pathBlocks_.back().get() + blockUsed_;
    std::copy(path.begin(), path.end(), kept);
    blockUsed_ += path.size();
    return {kept, path.size()};
}

uint32_t ArchiveIndex::Add(ArchiveMember member) {
    const auto index = static_cast<uint32_t>(members_.size());
    byPath_.emplace(member.path, index);
    const std::string_view path = member.path;
    members_.push_back(std::move(member));
    if (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string_view parent =
            slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
        if (parent != lastParent_) {
            lastParentIndex_ = FolderAt(parent);
            lastParent_ = parent;
        }
        members_[lastParentIndex_].children.push_back(index);
    }
    return index;
}

uint32_t ArchiveIndex::FolderAt(std::string_view path) {
    if (const auto found = byPath_.find(path); found != byPath_.end()) {
        return found->second;
    }
    ArchiveMember folder;
    folder.path = path;
    return Add(std::move(folder));
}

IndexOutcome ArchiveIndex::Build(const std::string& path, ErrorCode& code,
                                 ArchiveDataVisitor* visitor) {
    members_.clear();
    byPath_.clear();
    pathBlocks_.clear();
    blockUsed_ = 0;
    blockSize_ = 0;
    lastParent_ = {};
    lastParentIndex_ = 0;
    byHeader_.clear();
    damageTexts_.clear();
    ArchiveReader reader;
    code = reader.Open(path);
    if (code != ERROR_SUCCESS) {
        return code == ERROR_FILE_CORRUPT ? IndexOutcome::NotAnArchive : IndexOutcome::Failed;
    }
    ArchiveMember top;
    Add(std::move(top));
    std::string memberPath;
    for (;;) {
        archive_entry* entry = nullptr;
        const HeaderStep step = reader.Next(entry);
        if (step == HeaderStep::End) {
            break;
        }
        if (step == HeaderStep::Failed) {
            if (reader.HeadersRead() == 0) {
                return IndexOutcome::NotAnArchive;
            }
            cutCode_ = ERROR_FILE_CORRUPT;
            cutText_ = reader.FailureText();
            break;
        }
        // A pax archive holds plain tar headers where nothing needs more: the finest
        // step any header records is the archive's.
        timeTicks_ = reader.HeadersRead() == 1 ? reader.TimeTicks()
                                               : std::min(timeTicks_, reader.TimeTicks());
        const uint32_t header = reader.HeadersRead() - 1;
        byHeader_.push_back(ArchiveMember::kImplicit);
        // The name as the archive holds it; a name the locale cannot convert, in UTF-8.
        const char* name = archive_entry_pathname(entry);
        if (name == nullptr) {
            name = archive_entry_pathname_utf8(entry);
        }
        if (name == nullptr || !CleanPath(name, memberPath)) {
            continue;
        }
        ArchiveMember member = MemberOf(entry, header);
        // Only a folder can stand for the top ("./"): it gives the top its own data.
        if (memberPath.empty() && member.kind != EntryKind::Folder) {
            continue;
        }
        // A hard link shares its target's data, which an earlier header holds.
        if (const char* linked = archive_entry_hardlink(entry); linked != nullptr) {
            std::string targetPath;
            const ArchiveMember* target =
                CleanPath(linked, targetPath) ? Find(targetPath) : nullptr;
            if (target != nullptr && target->kind == EntryKind::File) {
                member.kind = EntryKind::File;
                member.size = target->size;
                member.header = target->header;
                member.damage = target->damage;
            }
        }
        if (const auto found = byPath_.find(memberPath); found != byPath_.end()) {
            // A later header for the same path wins, as an unpacking would leave it; a
            // folder keeps the members found below it.
            ArchiveMember& earlier = members_[found->second];
            member.path = earlier.path;
            member.children = std::move(earlier.children);
            earlier = std::move(member);
            byHeader_[header] = found->second;
        } else {
            member.path = Keep(memberPath);
            byHeader_[header] = Add(std::move(member));
        }
        const uint32_t index = byHeader_[header];
        const ArchiveMember& added = members_[index];
        const uint32_t failures = reader.Failures();
        if (added.damage != ERROR_SUCCESS && added.kind == EntryKind::File &&
            added.header == header) {
            // Known from the header alone (an encrypted member): a first read gets the
            // library's words for it.
            char probe = 0;
            std::size_t got = 0;
            static_cast<void>(reader.Read(&probe, 1, got));
        }
        if (visitor != nullptr && added.kind == EntryKind::File && added.header == header) {
            if (!visitor->Visit(reader, index, added) || !reader.CanGoOn()) {
                // The data of this member cannot be read, nor anything after it (or the
                // run that asked ended).
                members_[index].damage = ERROR_FILE_CORRUPT;
                cutCode_ = ERROR_FILE_CORRUPT;
                cutText_ = reader.FailureText();
                break;
            }
        } else if (const ErrorCode skipped = reader.Skip(); skipped != ERROR_SUCCESS) {
            members_[index].damage = skipped;
            if (reader.CanGoOn()) {
                damageTexts_[index] = reader.FailureText();
                continue;
            }
            cutCode_ = skipped;
            cutText_ = reader.FailureText();
            break;
        }
        if (reader.Failures() != failures) {
            damageTexts_[index] = reader.FailureText();
        }
    }
    if (!reader.HoldsMembers() && reader.HeadersRead() == 0) {
        return IndexOutcome::NotAnArchive;
    }
    return IndexOutcome::Built;
}

const ArchiveMember* ArchiveIndex::Find(std::string_view relative) const {
    const auto found = byPath_.find(relative);
    return found == byPath_.end() ? nullptr : &members_[found->second];
}

std::string ArchiveIndex::DamageText(uint32_t member) const {
    const auto found = damageTexts_.find(member);
    return found == damageTexts_.end() ? std::string() : found->second;
}

const ArchiveMember* ArchiveIndex::ByHeader(uint32_t header) const {
    if (header >= byHeader_.size() || byHeader_[header] == ArchiveMember::kImplicit) {
        return nullptr;
    }
    return &members_[byHeader_[header]];
}

}  // namespace qs
