// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The contents comparison of every file member of an archive with the file of the other
// side at the same place, in the archive's own order, during the one read of the archive
// that builds its index: a compressed archive can be read no other way without reading it
// again for each member. Each member's verdict (equal, where it first differs, the
// library's failure) is kept, a few bytes each, for the walk to take in its own order. A
// member the pass could not judge (the other side's file missing or unreadable, a hard
// link) has no verdict, and the walk reads it as it reads any file.
//
// Threads: filled on the thread that builds the index; Verdict then from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/archive_index.h"
#include "platform/file_system.h"

namespace qs {

class ArchiveContentsPass final : public ArchiveDataVisitor {
  public:
    // `otherRoot` is the folder the archive is compared with; `archiveIsSource` tells which
    // side the archive is; `keepGoing` is asked before each member (false: the run ended).
    ArchiveContentsPass(FileSystem& files, std::string otherRoot, bool archiveIsSource,
                        std::function<bool()> keepGoing);

    // Compares the member whose data `reader` stands at and reads that data to its end.
    bool Visit(ArchiveReader& reader, uint32_t member, const ArchiveMember& data) override;

    // Whether the pass compares the member at `relative` with the file at `otherPath`.
    [[nodiscard]] bool Pairs(const std::string& relative, const std::string& otherPath) const {
        return otherPath == otherRoot_ + "/" + relative;
    }
    // The verdict for the member at index `member`; false when the pass has none. Given
    // once: a Retry after a failure reads the member itself.
    [[nodiscard]] bool Verdict(uint32_t member, KnownContents& known);

  private:
    enum class State : uint8_t { None, Known };
    struct Finding {
        State state = State::None;
        KnownContents::Kind kind = KnownContents::Kind::Equal;
        ErrorCode code = ERROR_SUCCESS;
        uint64_t offset = 0;
    };

    Finding Compare(ArchiveReader& reader, const std::string& path, bool& readable);

    FileSystem& files_;
    const std::string otherRoot_;
    const bool archiveIsSource_;
    const std::function<bool()> keepGoing_;
    std::mutex lock_;
    std::vector<Finding> findings_;  // by member index
    std::vector<char> inArchive_;
    std::vector<char> onDisk_;
};

}  // namespace qs
