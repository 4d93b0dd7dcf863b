// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The run's read buffers and the contents comparison of two open files, block by block.
//
// The 16 KiB block (BLOCK_SIZE) is the unit of every rule a caller can observe:
// bytesCompared, the end-of-file checks, the first differing block and the position that a
// Retry goes back to. Beneath the blocks each side reads larger pieces into buffers that
// are obtained once per run; a short read past the listed size is the end of the file, so
// no extra read is spent to see the 0. For two large files the target's pieces are read
// ahead on a helper thread while the comparison thread reads and compares the source. A
// read error met ahead is reported only when the comparison reaches that block, source
// before target, so every outcome is the one that plain 16 KiB reads would give.
//
// Errors: nothing is thrown. Create returns nullptr when the buffers cannot be obtained.
// Compare asks Abort/Retry/Skip for a failed read or position call (PromptSystemError) and
// returns the outcome; the caller records it.
//
// Threads: used by the comparison thread only. The helper thread is started at the first
// pair of large files and joined by the destructor; it only reads the target file it is
// handed and never touches the store, the status, the host or the settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/entry_context.h"
#include "engine/message_record.h"
#include "engine/message_texts.h"
#include "platform/error_codes.h"
#include "platform/file_system.h"
#include "platform/sha256.h"

namespace qs {

struct ContentsOptions {
    // Bytes per read beneath the blocks; rounded up to a multiple of BLOCK_SIZE. Pieces
    // of 1 MiB halve the hand-overs between the threads of 256 KiB ones, and larger ones
    // gain nothing more (bench/README.md).
    std::size_t readSize = 1024 * 1024;
    // Read the target of two large files ahead on a helper thread.
    bool readAhead = true;
    // Files are large (read ahead) when both listed sizes are above this.
    uint64_t readAheadMinimum = 1024 * 1024;
};

// The two open files of one comparison, with the sizes their listings gave.
struct ContentsPair {
    InputFile& source;
    InputFile& target;
    const std::string& sourcePath;
    const std::string& targetPath;
    uint64_t sourceSize = 0;
    uint64_t targetSize = 0;
    // The files to be read to their end and hashed, also past a difference (which is
    // still found where it is).
    bool hashSource = false;
    bool hashTarget = false;
    // The source is known by its SHA-256 alone (a baseline): only the target is read and
    // hashed, and its digest and size decide.
    const Sha256Digest* recordedSource = nullptr;
};

enum class ContentsVerdict {
    Equal,
    Different,    // EF_CONTENTS
    FileError,    // the data read disagrees with a listed size
    SystemError,  // a read or position call failed and was not retried
    Interrupted,  // a run check found the run no longer active
};

struct ContentsResult {
    ContentsVerdict verdict = ContentsVerdict::Equal;
    const char* fileErrorText = nullptr;     // FileError
    const std::string* errorPath = nullptr;  // FileError and SystemError
    ErrorCode errorCode = ERROR_SUCCESS;     // SystemError
    int answer = 0;                          // SystemError: the prompt's answer
    ContentsDamage damage;                   // Different: where the contents first differ
    // Each side's SHA-256 asked for (or recorded), where it was read to its end.
    bool sourceDigestKnown = false;
    bool targetDigestKnown = false;
    Sha256Digest sourceDigest{};
    Sha256Digest targetDigest{};
};

class ContentsComparer {
  public:
    // Obtains the run's buffers; nullptr when they cannot be had.
    static std::unique_ptr<ContentsComparer> Create(const ContentsOptions& options = {});
    ~ContentsComparer();
    ContentsComparer(const ContentsComparer&) = delete;
    ContentsComparer& operator=(const ContentsComparer&) = delete;

    // Compares the two files from their start. Adds the source bytes of every block to
    // ctx.stats.bytesCompared, steps the progress bar per equal block and, with
    // `showCheckedBytes`, shows the source total in the "Checked:" text. A Different
    // verdict says where the contents first differ; one against a recorded digest says so
    // only where the sizes differ. Bytes read past a difference only for the digests are
    // not counted, and a read that fails there leaves that digest unknown, unasked.
    ContentsResult Compare(EntryContext& ctx, const ContentsPair& pair, bool showCheckedBytes);

  private:
    class Impl;
    explicit ContentsComparer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace qs
