// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_digests.h"

#include "platform/archive_reader.h"

namespace qs {

bool ArchiveDigests::Visit(ArchiveReader& reader, uint32_t member, const ArchiveMember& data) {
    if (!keepGoing_()) {
        return false;
    }
    // A damaged member gets no entry. Its data is passed over, so that the reading goes on with
    // the next member where the reader still can.
    if (data.damage != ERROR_SUCCESS) {
        return reader.Skip() == ERROR_SUCCESS || reader.CanGoOn();
    }
    hash_.Reset();
    uint64_t size = 0;
    for (;;) {
        std::size_t got = 0;
        if (reader.Read(buffer_.data(), buffer_.size(), got) != ERROR_SUCCESS) {
            // A member whose data breaks off leaves no entry, so its partial digest is never given
            // out by Of.
            return reader.CanGoOn();
        }
        if (got == 0) {
            break;
        }
        hash_.Add(buffer_.data(), got);
        size += got;
    }
    Entry entry;
    entry.size = size;
    entry.known = hash_.Finish(entry.digest);
    // Members passed over in between get default entries, `known` false: a first visit to member 5
    // makes six, 0 to 4 unknown.
    if (entries_.size() <= member) {
        entries_.resize(member + 1);
    }
    entries_[member] = entry;
    return true;
}

bool ArchiveDigests::Of(uint32_t member, Sha256Digest& digest, uint64_t& size) const {
    if (member >= entries_.size() || !entries_[member].known) {
        return false;
    }
    digest = entries_[member].digest;
    size = entries_[member].size;
    return true;
}

}  // namespace qs
