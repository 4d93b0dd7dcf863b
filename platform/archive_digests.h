// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The SHA-256 and length of every file member's data, taken during the one read of an
// archive that builds its index, for when the other side is an archive too: a member that
// the other archive's read reaches out of this one's order is judged equal by its digest
// instead of by reading this archive again from its start. 40 bytes a member. Built on the
// reading thread, then read from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/archive_index.h"
#include "platform/sha256.h"

namespace qs {

class ArchiveDigests final : public ArchiveDataVisitor {
  public:
    // `keepGoing` is asked before each member (false: the run ended).
    explicit ArchiveDigests(std::function<bool()> keepGoing) : keepGoing_(std::move(keepGoing)) {}

    bool Visit(ArchiveReader& reader, uint32_t member, const ArchiveMember& data) override;

    // The digest and length of the data of the member at index `member`; false when its
    // data could not be read to its end.
    [[nodiscard]] bool Of(uint32_t member, Sha256Digest& digest, uint64_t& size) const;

  private:
    struct Entry {
        Sha256Digest digest{};
        uint64_t size = 0;
        bool known = false;
    };
    std::function<bool()> keepGoing_;
    Sha256 hash_;
    std::vector<char> buffer_ = std::vector<char>(256 * 1024);
    std::vector<Entry> entries_;  // by member index
};

}  // namespace qs
