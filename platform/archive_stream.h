// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The decompressed stream of a compressed archive, made on a thread of its own: one
// libarchive reader with every filter and the raw format undoes the compression and hands
// the bytes through a few buffers, so that the reader of the members parses headers and
// copies data while the next bytes are decompressed (as a decompressor in a process of its
// own would). Only for a file with a filter: Start says when the file is not compressed.
//
// Threads: Start and the destructor on the thread that reads the members, Next on that
// thread alone.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_codes.h"

struct archive;

namespace qs {

class ArchiveStream {
  public:
    enum class Opening { Started, NotCompressed };

    ~ArchiveStream();
    ArchiveStream(const ArchiveStream&) = delete;
    ArchiveStream& operator=(const ArchiveStream&) = delete;

    // Opens `path` and starts decompressing it when it has a filter. NotCompressed, with
    // nothing started, for a file without one, for one whose stream the raw reader cannot
    // begin, and where no thread can be had: the caller reads the file directly, and meets
    // there whatever failure stopped this.
    [[nodiscard]] static Opening Start(const std::string& path,
                                       std::unique_ptr<ArchiveStream>& stream);

    // The next bytes of the stream, valid until the next call: a size, 0 at the end, or
    // -1 when the stream failed (`FailureText`, `FailureNumber`).
    [[nodiscard]] long Next(const void*& bytes);
    [[nodiscard]] const std::string& FailureText() const { return failure_; }
    [[nodiscard]] int FailureNumber() const { return failureNumber_; }

  private:
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        long size = 0;  // as Next gives it
    };
    explicit ArchiveStream(struct archive* outer) : outer_(outer) {}
    void Run();

    struct archive* outer_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Buffer> full_;                     // decompressed, in stream order
    std::vector<std::unique_ptr<char[]>> spare_;  // buffers to fill again
    bool stopping_ = false;
    Buffer current_;  // the reading thread's own: what the last Next gave
    std::string failure_;
    int failureNumber_ = 0;
    std::thread thread_;
};

}  // namespace qs
