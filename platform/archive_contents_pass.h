// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The contents comparison of every file member of an archive with the file of the other
// side at the same place, in the archive's own order, in one read of the archive from
// front to back on a thread of its own: a compressed archive can be read no other way
// without reading it again for each member. Each member's verdict (equal, where it first
// differs, the library's failure) is kept, a few bytes each, for the walk to take in its
// own order; the walk waits for a member the pass has not reached. A member the pass could
// not judge (the other side's file missing or unreadable, a hard link) has no verdict, and
// the walk reads it as it reads any file.
//
// Threads: Start begins the pass; Verdict may be called from any thread; the destructor
// stops and joins the pass.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/archive_index.h"
#include "platform/file_system.h"

namespace qs {

class ArchiveContentsPass {
  public:
    // `otherRoot` is the folder the archive is compared with; `archiveIsSource` tells which
    // side the archive is.
    ArchiveContentsPass(FileSystem& files, std::string archivePath, const ArchiveIndex& index,
                        std::string otherRoot, bool archiveIsSource);
    ~ArchiveContentsPass();
    ArchiveContentsPass(const ArchiveContentsPass&) = delete;
    ArchiveContentsPass& operator=(const ArchiveContentsPass&) = delete;

    // Whether the pass compares the member at `relative` with the file at `otherPath`.
    [[nodiscard]] bool Pairs(const std::string& relative, const std::string& otherPath) const {
        return otherPath == otherRoot_ + "/" + relative;
    }
    // Begins the pass unless it runs already.
    void Start();
    // The verdict for the member at index `member`, waiting for the pass to reach it;
    // false when the pass has none.
    [[nodiscard]] bool Verdict(uint32_t member, KnownContents& known);

  private:
    enum class State : uint8_t { Pending, Known, None };
    struct Finding {
        State state = State::Pending;
        KnownContents::Kind kind = KnownContents::Kind::Equal;
        ErrorCode code = ERROR_SUCCESS;
        uint64_t offset = 0;
    };

    void Run();
    Finding Compare(class ArchiveReader& reader, const ArchiveMember& member, bool& readable);
    void Publish(uint32_t member, const Finding& finding);

    FileSystem& files_;
    const std::string archivePath_;
    const ArchiveIndex& index_;
    const std::string otherRoot_;
    const bool archiveIsSource_;

    std::mutex lock_;
    std::condition_variable published_;
    std::vector<Finding> findings_;  // one per member
    bool finished_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace qs
