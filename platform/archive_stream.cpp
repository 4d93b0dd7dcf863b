// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_stream.h"

#include <archive.h>
#include <archive_entry.h>

#include <system_error>

namespace qs {
namespace {

// Decompresses a file on a second thread while the caller works on bytes already produced. Start
// opens the file through libarchive's raw format, makes the buffers and launches Run, which takes
// a spare buffer, fills it and queues it in full_. Next hands out the front of that queue and
// gives the buffer from the call before back to the spares. One lock guards both lists and the
// stop flag, and one condition variable wakes either side.
constexpr std::size_t kBlockSize = 256 * 1024;
constexpr std::size_t kBufferSize = 256 * 1024;
// Enough for the decompressor to run ahead of a run of small members, and no more.
constexpr std::size_t kBuffers = 8;

}  // namespace

ArchiveStream::Opening ArchiveStream::Start(const std::string& path,
                                            std::unique_ptr<ArchiveStream>& stream) {
    stream.reset();
    struct archive* outer = archive_read_new();
    if (outer == nullptr) {
        return Opening::NotCompressed;
    }
    archive_read_support_filter_all(outer);
    archive_read_support_format_raw(outer);
    archive_entry* entry = nullptr;
    // Filters are recognised from the file's first bytes, so the filter code means something only
    // after the open. Filter 0 is the one nearest the format reader; NONE there means nothing is
    // compressed.
    if (archive_read_open_filename(outer, path.c_str(), kBlockSize) != ARCHIVE_OK ||
        archive_filter_code(outer, 0) == ARCHIVE_FILTER_NONE ||
        archive_read_next_header(outer, &entry) != ARCHIVE_OK) {
        archive_read_free(outer);
        return Opening::NotCompressed;
    }
    // From here `started` owns `outer`: if the thread cannot start, its destructor skips the join
    // and frees the reader.
    std::unique_ptr<ArchiveStream> started(new ArchiveStream(outer));
    for (std::size_t i = 0; i < kBuffers; ++i) {
        started->spare_.push_back(std::make_unique<char[]>(kBufferSize));
    }
    try {
        started->thread_ = std::thread([self = started.get()] { self->Run(); });
    } catch (const std::system_error&) {
        return Opening::NotCompressed;
    }
    stream = std::move(started);
    return Opening::Started;
}

ArchiveStream::~ArchiveStream() {
    if (thread_.joinable()) {
        {
            const std::lock_guard guard(lock_);
            // Set under the lock, or Run could test the flag, miss the change and then sleep
            // through the wake-up.
            stopping_ = true;
        }
        changed_.notify_all();
        // Run may still be inside a read of outer_, so the reader is freed only after the join.
        thread_.join();
    }
    archive_read_free(outer_);
}

void ArchiveStream::Run() {
    for (;;) {
        std::unique_ptr<char[]> bytes;
        {
            std::unique_lock guard(lock_);
            changed_.wait(guard, [&] { return stopping_ || !spare_.empty(); });
            if (stopping_) {
                return;
            }
            bytes = std::move(spare_.back());
            spare_.pop_back();
        }
        // Done without the lock, so that Next can take full buffers during a slow decompression.
        const la_ssize_t count = archive_read_data(outer_, bytes.get(), kBufferSize);
        std::string failure;
        int number = 0;
        if (count < 0) {
            const char* text = archive_error_string(outer_);
            failure = text != nullptr ? text : "The archive cannot be read.";
            number = archive_errno(outer_);
        }
        {
            const std::lock_guard guard(lock_);
            // The failure's text is stored before its -1 buffer is queued, so whoever gets -1 from
            // Next finds the text complete.
            if (count < 0) {
                failure_ = std::move(failure);
                failureNumber_ = number;
            }
            full_.push_back({std::move(bytes), count < 0 ? -1L : static_cast<long>(count)});
        }
        changed_.notify_all();
        if (count <= 0) {
            return;
        }
    }
}

long ArchiveStream::Next(const void*& bytes) {
    std::unique_lock guard(lock_);
    // The last buffer goes back only now, which keeps its bytes valid between two calls.
    if (current_.bytes != nullptr) {
        spare_.push_back(std::move(current_.bytes));
        changed_.notify_all();
    }
    changed_.wait(guard, [&] { return !full_.empty(); });
    current_ = std::move(full_.front());
    full_.pop_front();
    if (current_.size <= 0) {
        // The end, or the failure, stays where it is for every later call.
        full_.push_front({nullptr, current_.size});
    }
    bytes = current_.bytes.get();
    return current_.size;
}

}  // namespace qs
