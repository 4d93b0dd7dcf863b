// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The members of one archive, from one pass over its headers: for each its kind, size,
// mode, times, link text and place in the archive, never its contents. Folders that the
// archive leaves implicit (a member "a/b/c" without "a/b/") are added, with no times and a
// mode that their data says is not recorded. Where the archive
// cannot be read further, the index keeps what came before and says where and why.
// Built once, then read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/error_codes.h"
#include "platform/file_system.h"
#include "platform/find_data.h"

namespace qs {

struct ArchiveMember {
    // Below the archive, without a leading or final "/"; "" the top. Held by the index, for
    // as long as it lives.
    std::string_view path;
    EntryKind kind = EntryKind::Folder;
    uint32_t mode = 0755;  // permission bits; assumed for a folder no header names
    uint64_t size = 0;
    FileTime modified = 0;
    FileTime accessed = 0;  // 0: not recorded
    FileTime created = 0;   // 0: not recorded
    std::string linkText;
    // The header that holds the data (a hard link's is its target's); kImplicit for a
    // folder that no header names.
    static constexpr uint32_t kImplicit = UINT32_MAX;
    uint32_t header = kImplicit;
    // Why the member's data cannot be read (an encrypted member, a method the library
    // does not know), or 0.
    ErrorCode damage = ERROR_SUCCESS;
    std::vector<uint32_t> children;  // indexes of a folder's members, in archive order

    [[nodiscard]] EntryData Data() const;
};

enum class IndexOutcome { Built, NotAnArchive, Failed };

class ArchiveReader;

// Reads the data of each file member while the index is built, so that the archive is
// read once.
class ArchiveDataVisitor {
  public:
    virtual ~ArchiveDataVisitor() = default;
    // `reader` stands at the data of the member at index `member`; reads it as far as it
    // needs. False when the archive cannot be read past it, or no further read is wanted.
    virtual bool Visit(ArchiveReader& reader, uint32_t member, const ArchiveMember& data) = 0;
};

class ArchiveIndex {
  public:
    // Reads every header of `path`, and with a `visitor` the data of every file member.
    // NotAnArchive when the library recognises no archive in it (a plain file); Failed
    // when the file cannot be read at all (`code`).
    [[nodiscard]] IndexOutcome Build(const std::string& path, ErrorCode& code,
                                     ArchiveDataVisitor* visitor = nullptr);

    // The member at `relative` ("" for the top), or null.
    [[nodiscard]] const ArchiveMember* Find(std::string_view relative) const;
    [[nodiscard]] const ArchiveMember& At(uint32_t index) const { return members_[index]; }
    [[nodiscard]] std::size_t Size() const { return members_.size(); }
    // The member whose data the header `header` holds, or null.
    [[nodiscard]] const ArchiveMember* ByHeader(uint32_t header) const;

    // Where the archive could not be read further: 0 when it was read to its end.
    [[nodiscard]] ErrorCode CutCode() const { return cutCode_; }
    [[nodiscard]] const std::string& CutText() const { return cutText_; }
    // The library's text for why the data of the member at index `member` could not be
    // read; empty when it was read, or the library gave no words.
    [[nodiscard]] std::string DamageText(uint32_t member) const;
    // The step of the modification times the format records, in 100 ns ticks.
    [[nodiscard]] uint64_t TimeTicks() const { return timeTicks_; }

  private:
    // `path` kept for the life of the index.
    std::string_view Keep(std::string_view path);
    uint32_t FolderAt(std::string_view path);
    // Adds a member whose path (one Keep gave) the index does not hold yet.
    uint32_t Add(ArchiveMember member);

    std::vector<ArchiveMember> members_;
    // The paths of the members, one after the other in blocks that never move, so that a
    // member costs no allocation of its own for its path.
    std::vector<std::unique_ptr<char[]>> pathBlocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
    std::unordered_map<std::string_view, uint32_t> byPath_;
    // The folder of the member added last: an archive holds a folder's members together.
    std::string_view lastParent_;
    uint32_t lastParentIndex_ = 0;
    std::vector<uint32_t> byHeader_;  // member index per header
    ErrorCode cutCode_ = ERROR_SUCCESS;
    std::string cutText_;
    // Only the few damaged members have a text.
    std::unordered_map<uint32_t, std::string> damageTexts_;
    uint64_t timeTicks_ = 1;
};

}  // namespace qs
