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
// Threads: the thread that builds the index reads the archive and hands the members' data
// to the comparing threads of the pass, which read the other side's files and compare, so
// that the reads go on at once (a few pieces of 256 KiB between them, never a whole
// member). The members are dealt out in turn, each member's pieces to one thread, so that
// the files of the other side are read by several threads at once while each file is read
// from its start to its end. Where no thread can be had, the comparisons are made on the
// reading thread. Finish waits for the last verdict; Verdict then from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/archive_index.h"
#include "platform/file_system.h"
#include "platform/sha256.h"

namespace qs {

// The other side when it is an archive read before this one: what that read left of its
// members, by their paths below it.
class ArchivePeer {
  public:
    virtual ~ArchivePeer() = default;
    // Whether the member at `relative` opens without reading its archive again from the
    // start (its read has not passed it yet).
    [[nodiscard]] virtual bool OpensAhead(std::string_view relative) = 0;
    // The SHA-256 and length of the data of the member at `relative`; false when unknown.
    [[nodiscard]] virtual bool Digest(std::string_view relative, Sha256Digest& digest,
                                      uint64_t& size) = 0;
};

class ArchiveContentsPass final : public ArchiveDataVisitor {
  public:
    // `otherRoot` is the folder the archive is compared with; `archiveIsSource` tells which
    // side the archive is; `keepGoing` is asked before each member (false: the run ended).
    // With a `peer` the other side is an archive, whose members are read in this archive's
    // order by one comparing thread: a member its read has passed is judged by the digests
    // (equal, or no verdict), never by reading that archive again. With `digests` both
    // sides are read to their ends and each verdict has their SHA-256 (for a baseline), a
    // difference still found where it lies.
    ArchiveContentsPass(FileSystem& files, std::string otherRoot, bool archiveIsSource,
                        std::function<bool()> keepGoing, ArchivePeer* peer = nullptr,
                        bool digests = false);
    ~ArchiveContentsPass() override;
    ArchiveContentsPass(const ArchiveContentsPass&) = delete;
    ArchiveContentsPass& operator=(const ArchiveContentsPass&) = delete;

    // Compares the member whose data `reader` stands at and reads that data to its end.
    bool Visit(ArchiveReader& reader, uint32_t member, const ArchiveMember& data) override;

    // Waits until every member handed over has its verdict.
    void Finish();

    // Whether the pass compares the member at `relative` with the file at `otherPath`.
    [[nodiscard]] bool Pairs(std::string_view relative, std::string_view otherPath) const {
        return otherPath.size() == otherRoot_.size() + 1 + relative.size() &&
               otherPath.starts_with(otherRoot_) && otherPath[otherRoot_.size()] == '/' &&
               otherPath.ends_with(relative);
    }
    // The verdict for the member at index `member`; false when the pass has none. Given
    // once: a Retry after a failure reads the member itself. Only after Finish.
    [[nodiscard]] bool Verdict(uint32_t member, KnownContents& known);

  private:
    enum class State : uint8_t { None, Known };
    struct Finding {
        State state = State::None;
        KnownContents::Kind kind = KnownContents::Kind::Equal;
        ErrorCode code = ERROR_SUCCESS;
        uint64_t offset = 0;
    };
    struct Digests {
        Sha256Digest archive{};
        Sha256Digest other{};
    };

    // A piece of one member's data on its way to the comparing thread.
    struct Piece {
        uint64_t visit = 0;  // which member's data, counted in the archive's order
        uint32_t member = 0;
        bool first = false;
        bool last = false;
        ErrorCode error = ERROR_SUCCESS;  // the member's data could not be read
        std::unique_ptr<char[]> bytes;    // kPieceSize bytes, `size` of them used
        std::size_t size = 0;
        std::string_view path;  // the member's, on its first piece (the index holds it)
    };
    // The comparison of the member whose pieces arrive.
    struct Current {
        uint64_t visit = 0;
        uint32_t member = 0;
        bool decided = true;
        uint64_t offset = 0;
        std::unique_ptr<InputFile> other;
        // Judged by digest: the other side's, and the length of its data.
        bool hashing = false;
        Sha256Digest wanted{};
        uint64_t wantedSize = 0;
        bool anySize = false;  // the digest alone decides (one a baseline recorded)
        // With digests: the verdict found before the ends (`pending`), and whether the
        // other side's file was read to its end.
        bool pending = false;
        Finding finding;
        bool otherAtEnd = false;
    };

    // The other side's folders last opened for the members' files: an archive holds a
    // folder's files together, with its subfolders' in between, so that a few of them serve
    // almost every member without a lookup of the whole path.
    struct OpenFolder {
        std::string relative;  // below the other root, "" the root itself
        std::unique_ptr<LookupFolder> folder;
    };
    // One comparing thread and what it alone uses, but for its pieces, which lock_ guards.
    struct Worker {
        std::condition_variable piecesCame;
        std::deque<Piece> pieces;
        Current current;
        std::vector<char> onDisk;
        std::vector<OpenFolder> folders;  // the one used last first
        std::string name;                 // the last file's name, kept for its room
        Sha256 hash;                      // the member's
        Sha256 otherHash;                 // the other side's file's
        std::thread thread;
    };

    void Hand(Piece piece);
    // Opens the other side's file for the member at `relative`, relative to its folder.
    ErrorCode OpenOther(Worker& worker, std::string_view relative,
                        std::unique_ptr<InputFile>& file);
    void Consume(Worker& worker, Piece& piece);
    void Decide(Worker& worker, const Finding& finding, const Digests* digests = nullptr);
    void Settle(Worker& worker, const Finding& finding, bool last);
    void FinishDigests(Worker& worker);
    void ConsumeHashing(Worker& worker, const Piece& piece);
    void Run(Worker& worker);

    FileSystem& files_;
    const std::string otherRoot_;
    const bool archiveIsSource_;
    const std::function<bool()> keepGoing_;
    ArchivePeer* const peer_;
    const bool digests_;

    std::mutex lock_;
    std::condition_variable roomMade_;            // a worker took its pieces
    std::vector<std::unique_ptr<char[]>> spare_;  // buffers that came back
    bool finishing_ = false;
    uint64_t visits_ = 0;  // the reading thread's own
    // The latest visit with its verdict: the reading thread is at the latest visit, and only
    // its worker decides it.
    std::atomic<uint64_t> decided_{0};
    std::vector<Finding> findings_;   // by member index
    std::vector<Digests> digestsOf_;  // by member index, with digests_
    // At least one; without a thread of its own the first is the reading thread's.
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace qs
